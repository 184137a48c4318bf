// SPDX-License-Identifier: MIT
#pragma once
// The game's info files (scripts/arenas.txt, scripts/*.arena, scripts/bots.txt,
// scripts/*.bot): blocks in braces of "key value" pairs, read the way the
// game's code reads them, so that each block holds what the game holds.
//
// Words (GameWords): bytes up to 32 and bytes from 128 up are gaps, as they are
// to the game, whose characters are signed: "Zo\xC3\xABx" unquoted is the word
// "Zo" and then the word "x". A NUL byte outside quotes ends the text. "//"
// starts a comment that runs to the end of its line, "/*" one that runs to the
// next "*/" (and does not end the line it starts on). A word that starts with
// a double quote runs to the next double quote, a NUL byte or the end of the
// text, and may hold blanks, line ends and any byte; any other word runs to the
// next gap. A word keeps its first 1023 bytes.
//
// Blocks: each starts with a "{" word; any other word where a block should
// start ends the reading, as an empty quoted word does. Inside a block a key
// is followed by its value on the same line; a value that is missing or empty
// reads "<NULL>", as in the game. "}" ends the block; a block that the text
// ends inside still counts. Each block is kept as the game keeps it, an info
// string ("\key\value" pairs, newest first) of at most 1023 bytes:
// - a key or value holding '\', ';' or '"' is refused, and the key keeps its
//   earlier value;
// - otherwise the earlier pair of exactly that key (letter case counting) is
//   removed, and the new pair goes in front, unless the string would reach
//   1024 bytes: then the new pair is dropped (and the earlier one stays gone);
// - a value is looked up without regard to the key's letter case, the first
//   pair found counting.
#include <string>
#include <string_view>
#include <vector>

// The game's words of a text, one at a time.
class GameWords {
 public:
  explicit GameWords(std::string_view text) : FText(text) {}
  // The next word. It is empty at the end of the text, for an empty quoted
  // word, and, when lineBreaks is false, before a line end (which is then left
  // unread).
  std::string next(bool lineBreaks);

 private:
  std::string_view FText;
  std::size_t FPos = 0;
  bool FEnd = false;
};

struct InfoBlock {
  std::string info;  // the game's info string
  // The value of the key as the game finds it; empty when there is none.
  std::string value(std::string_view key) const;
};

struct InfoFile {
  std::vector<InfoBlock> blocks;
  // What the game would complain about, in file order: the text in our own
  // words, and the key it concerns (bytes from the file; empty for none).
  struct Note {
    std::string text, key;
    std::string value;  // the refused value or word, when there is one
  };
  std::vector<Note> notes;
};

// Reads at most `most` blocks, as the game stops at its limit of bots or arenas.
InfoFile parseInfoBlocks(std::string_view text, std::size_t most = 1024);
