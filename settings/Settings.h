// SPDX-License-Identifier: MIT
#pragma once
// The stored options: sections [Options], [TeamMod] and [Server] of
// KORVENTA.INI.
//
// Values holds every setting as it is read from or written to the file; the
// window puts them into its controls and takes them back. Reading turns the
// file's texts into values by the rules below; writing replaces each key in
// place, or adds it, and leaves every other line of the file as it was.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cycle/MapSlots.h"

class IniFile;

namespace Settings {

// The map slots that [Options] keeps: nMaps counts at most this many, and
// lastMap1 .. lastMap10 hold their maps, as an older program reads them. A
// longer cycle lives in the cycle's own section alone.
inline constexpr int kOptionMapSlots = 10;

enum class Type { Integer, Bool, String };

struct Key {
  std::string_view section;
  std::string_view name;
  Type type;
};

// Every setting, named after its key.
struct Values {
  // [Options]
  int singleModel = 0;
  int teamModel = 0;
  int teamMember = 0;
  int lastRules = 2;
  int whattorand = 1;
  int botskill = 3;
  std::string servername = "My(copyright MS) Server";
  std::string message = "Tarvenol rules!";
  std::string playername = "Marvok";
  std::string baseq3dir;  // the platform's usual game folder
  std::string scriptname = "bu-hu";
  int fraglimit = 10;
  int timelimit = 15;
  int capturelimit = 20;
  int warmup = 35;
  int quadfactor = 3;
  int playersperteam = 4;
  // ioquake3's own default: with 56 OpenArena and bots stop at once ("Hunk_Alloc failed").
  int ram = 128;
  int nSameteam = 0;
  int nOpponents = 0;
  bool samebot = true;
  bool crccheck = false;
  bool friendlyfire = true;
  bool doWarmup = false;
  bool bot_nochat = true;
  // The player's game records every map (cl_autoRecordDemo 1). A file
  // written before the key existed reads as unticked, so that its script
  // stays as it was; a new catalogue is ticked by the first start, which
  // writes the key.
  bool recorddemos = false;
  int nMaps = 1;                              // stored as at most kOptionMapSlots
  std::array<int, kOptionMapSlots> lastMap{};  // lastMap1 .. lastMap10
  int startmap = 1;
  std::string gameprogram;  // the platform's game program
  // [TeamMod]
  int dmflags = 0;
  int wpflags = 0;
  bool itemreset = true;
  bool teamreset = true;
  bool weaponstay = true;
  bool playerclip = false;
  bool nightmare = false;
  bool machinegun = true;
  bool shotgun = false;
  bool grenade = false;
  bool rocket = false;
  bool lightning = false;
  bool railgun = false;
  bool plasma = false;
  bool bfg = false;
  std::string fs_game = "freeze";
  bool wp_manual = false;
  bool dm_manual = false;
  // [Server]: where the game runs (0 in the player's game, 1 on the dedicated
  // server) and the dedicated server's set-up.
  int where = 0;
  std::string serverprogram;  // empty: the server of the game program
  int port = 27960;
  std::string password;       // empty: none
  bool internet = false;
  bool join = true;

  bool operator==(const Values&) const = default;
};

// What a first start shows: every key at its default.
Values defaults();

// The keys in the order they are written: [Options] first, "gameprogram"
// last in it, then [TeamMod], then [Server].
const std::vector<Key>& keys();

// Every key of the file, a missing or unreadable one at its default.
Values read(const IniFile& file);
// Writes every key in key order.
void write(IniFile& file, const Values& values);

// ---- Reading a value --------------------------------------------------------
// A signed 32-bit decimal number, or hexadecimal after "0x"/"0X" (a text longer
// than two characters); anything else, a number out of range included, gives
// the fallback.
int readInteger(const std::optional<std::string>& text, int fallback);
// An integer other than 0 is true.
bool readBool(const std::optional<std::string>& text, bool fallback);
// At most 2047 characters, then one pair of matching outer quotes (double or
// single) taken off. Characters are counted as the text is shown: UTF-8
// characters when the bytes are valid UTF-8, else single bytes.
std::string readString(const std::optional<std::string>& text, const std::string& fallback);

// ---- Writing a value --------------------------------------------------------
std::string integerText(int value);
std::string boolText(bool value);

// ---- Putting a value into a control -----------------------------------------
// A radio group's item index: -1 (none) to items - 1.
int radioIndex(int value, int items);
// The map count track bar from nMaps: 1 to kOptionMapSlots.
int trackBarPosition(int value);
// A spinner holds a 16-bit signed position within its range.
int spinnerPosition(int value, int minimum, int maximum);

}  // namespace Settings
