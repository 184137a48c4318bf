// SPDX-License-Identifier: MIT
#pragma once
// The maps and bots the installed game offers, read from its info files as
// the game reads them, and the rules a name must pass to enter the catalogue.
#include <string>
#include <string_view>
#include <vector>

class GameFiles;

namespace Import {

// ---- Names and texts ------------------------------------------------------------

// Why a map or bot name from the game cannot go into the catalogue, or empty
// when it can: it is empty or longer than 63 bytes, holds a byte outside
// printable ASCII (a control character, or a byte from 128 up, at which the
// game's console splits a word: "addbot Zo\xC3\xAB" looks for the bot "Zo"),
// a blank, '=', ';', '"', '\' or '/', or starts with '['. Such a name would
// break the INI file or the rotation script.
[[nodiscard]] std::string nameProblem(std::string_view name);
// The same for a bot's model as the game names it ("sarge", "sarge/classic"):
// one '/' may stand between model and skin, both of which must be there;
// neither may hold '_' (the catalogue's own separator), ',' (the catalogue's
// item separator) or '+' (which starts a command on the game's command line);
// the catalogue text must pass the rules of names.
[[nodiscard]] std::string modelProblem(std::string_view model);
// The catalogue's model text: '/' becomes '_', and a model without a skin gets
// "_default" ("sarge" gives "sarge_default", "sarge/classic" "sarge_classic").
std::string catalogueModel(std::string_view model);

// A title without control characters, cut to 127 bytes (at a character
// boundary when it is UTF-8).
std::string cleanTitle(std::string_view title);
// The title as the first item of a [Maps] value, so that the item splitter
// gives it back unchanged: in double quotes, with inner double quotes doubled,
// when it holds a blank, a comma or a double quote.
std::string titleItem(std::string_view title);

// The rules a map offers, from the words of its arena's "type", read as the
// game's server menu reads them: the game's words on the value's first line
// (blanks separate, a comma does not, "//" ends the line), letters compared
// without regard to case. "ffa", "single" (which the menu offers under Free
// for all) or "team" offer it for Free for all and the team rules, "ctf" for
// Capture the Flag, "tourney" for Tournament.
struct Flags {
  bool teams = false, ctf = false, tourney = false;
  bool any() const { return teams || ctf || tourney; }
};
Flags flagsOfType(std::string_view type);

// A name as messages show it: printable text kept, other bytes as \xNN.
std::string shown(std::string_view bytes);

// ---- What the game offers ---------------------------------------------------------

struct Map {
  std::string name, title;  // title as it goes into the catalogue
  Flags flags;
};
struct Bot {
  std::string name;
  std::string gameModel;  // "sarge/classic"
  std::string model;      // "sarge_classic"
};
struct Found {
  std::vector<Map> maps;
  std::vector<Bot> bots;
  int mapsRefused = 0, botsRefused = 0;  // blocks refused or not added, each with a line
};

// Everything a run says besides its summary.
class Output {
 public:
  virtual ~Output() = default;
  virtual void print(const std::string& line) = 0;    // what was or would be done
  virtual void problem(const std::string& line) = 0;  // skips and errors, naming the file
  // The progress line; an empty text takes it away.
  virtual void progress(const std::string&) {}
};

// Reads the maps and bots the game knows, from the files it reads:
// scripts/arenas.txt, then the files scripts/*.arena that the game's server
// menu lists (in a buffer of 4096 bytes), and scripts/bots.txt, then the files
// scripts/*.bot that the game lists (in a buffer of 1024 bytes); files past
// the end of the game's list are not read, nor are files of 8192 bytes or more
// (which the game refuses), each with a line. A listed name takes its length
// and one byte; the game keeps a name while the names kept, with that one and
// one byte more, stay below the buffer's size. Each file is the one the engine
// opens (see GameFiles), each block holds what the game holds (see
// InfoBlocks), and at most 1024 blocks of each kind count.
//
// Of a map or bot named in several blocks (letters without regard to case)
// the first in that order counts, as in the game. A map needs maps/<map>.bsp
// (the game cannot load it otherwise), within the 63 bytes the game's buffer
// holds, and maps/<map>.aas (bots cannot move in it otherwise); a bot needs an
// aifile (the game cannot add it otherwise).
// Every map or bot refused, and every file that is not or cannot be read,
// gives a line and counts in `skipped`.
Found readGameCatalogue(GameFiles& files, Output& out, int& skipped);

// Whether a path inside the game (as gamePath gives it) is one the import
// reads: its script files, the maps' .bsp and .aas files (only whether they
// are there), levelshots and player icons.
bool isWanted(std::string_view path);

}  // namespace Import
