#pragma once
// The game's info files (scripts/arenas.txt, scripts/*.arena, scripts/bots.txt,
// scripts/*.bot): blocks in braces of "key value" pairs, read the way the
// game reads them.
//
// Tokens are separated by bytes 1 to 32 (blanks, control characters, line
// ends); a NUL byte ends the text. "//" starts a comment that runs to the end
// of its line, "/*" one that runs to the next "*/". A token that starts with
// a double quote runs to the next double quote (or the end of the text) and
// may hold blanks and line ends; any other token runs to the next byte 0 to
// 32. Bytes above 127 are ordinary characters.
//
// Each block starts with a "{" token. Any other token where a block should
// start ends the reading, as it does in the game. Inside a block a key is
// followed by its value on the same line; a key alone on its line gets an
// empty value. "}" ends the block; a block that the text ends inside still
// counts. Keys match without regard to letter case, and a key given twice in
// a block keeps its last value; a block keeps its first 256 keys.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct InfoBlock {
  std::vector<std::pair<std::string, std::string>> pairs;  // file order, keys once
  // The value of the key, or nullptr.
  const std::string* find(std::string_view key) const;
};

struct InfoFile {
  std::vector<InfoBlock> blocks;
  // Why reading stopped early or what was cut off; empty for a sound file.
  std::string problem;
};

InfoFile parseInfoBlocks(std::string_view text);
