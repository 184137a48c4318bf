// SPDX-License-Identifier: MIT
#pragma once
// A map or bot name as the game's console reads it. The script hands names to
// `map`, `addbot` and `kick` inside console commands; the engine's command
// buffer ends a command at ';' (outside double quotes) and at a line end, and
// its tokenizer ends a word at every byte up to the blank (control characters
// included), at every byte from 128 up (it compares signed chars), at '"'
// (which opens a quoted word), and at "//" and "/*" (which start a comment).
// A name holding any of them would be cut, or run as commands of its own: a
// bot "Evil;quit" would quit the game. The import refuses such names, and so
// does "Create & run Q3A" for a catalogue edited by hand.
#include <string>
#include <string_view>

namespace ConsoleName {

// Why the console would not take `name` as the one word it is ("holds ';'"),
// or empty when it would.
inline std::string problem(std::string_view name) {
  if (name.empty()) return "is empty";
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 32 || c == 127) return "holds a control character";
    if (c >= 128) return "holds a character outside ASCII, where the game's console splits the word";
    switch (c) {
      case ' ':
        return "holds a blank";
      case ';':
        return "holds ';'";
      case '"':
        return "holds '\"'";
      case '/':
        if (i + 1 < name.size() && (name[i + 1] == '/' || name[i + 1] == '*'))
          return std::string("holds \"/") + name[i + 1] + "\", which starts a comment";
        break;
      default:
        break;
    }
  }
  return std::string();
}

}  // namespace ConsoleName
