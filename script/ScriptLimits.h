// SPDX-License-Identifier: MIT
#pragma once
// What the game's console takes of a script, as ioquake3's engine (and
// OpenArena's, the same) runs it:
// - `exec` puts the whole file into a command buffer of 131072 bytes, after
//   the commands still waiting there and with one line end of its own; a
//   larger file is refused whole ("Cbuf_InsertText overflowed") and nothing
//   of it runs. The program's `+exec` is the last command of the game's
//   command line, so nothing waits behind it: 131071 bytes fit.
// - One console line (up to a line end, or a ';' outside quotes) is cut after
//   1023 bytes; the byte after the cut is lost and the rest of the line runs as
//   commands of its own, a cut `set` value's bots would be added at once.
// - A `set` value has no limit of its own beyond its line's.
#include <cstddef>
#include <string>
#include <vector>

#include "script/ScriptBuilder.h"

inline constexpr std::size_t kLongestConsoleLine = 1023;  // bytes, without the line end
inline constexpr std::size_t kLargestScript = 131071;     // bytes, "\r\n" line ends included

struct ScriptLimitProblem {
  std::string text;  // the sentence for the player; empty when the script fits
  int slot = -1;     // the map's slot (0-based) the problem belongs to, -1 for none
};

// The first place where the script built from `input` passes one of the
// game's limits, naming the map and the limit.
ScriptLimitProblem scriptLimitProblem(const ScriptInput& input, const std::vector<std::string>& lines);

// The first map or bot name of the cycle, in the script's order, that the
// game's console would not read as one word (cycle/ConsoleName.h): it would
// be cut, or run as commands of its own. Only the names the script uses count
// (Tournament's bot, the blue line-up in team rules only).
struct ScriptNameProblem {
  std::string name;  // as the catalogue holds it; empty when every name is fine
  bool bot = false;  // a bot's name, else the map's
  bool blue = false;  // a bot of the blue line-up
  std::string why;   // "holds ';'"
  int slot = -1;     // the map's slot (0-based)
};
ScriptNameProblem scriptNameProblem(const ScriptInput& input);
