// SPDX-License-Identifier: MIT
#pragma once
// Named setups: everything the window holds for a match (the rules, the
// conditions and options, the Team Mod page and the cycle with its line-ups
// and levels), each in one text file of the folder "setups" in the program's
// data folder. A setup file uses the keys of KORVENTA.INI ([Options],
// [TeamMod], [Cycle]) and names itself in [Setup] name=. What belongs to this
// machine is not in it: the base folder, the game program and the catalogue.
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "settings/Settings.h"
#include "setups/CycleStore.h"

namespace Setups {

// The keys of [Options] that belong to the machine, never kept in a setup.
bool isMachineKey(std::string_view name);

// A setup as it is saved and loaded.
struct Setup {
  std::string name;
  Settings::Values values;
  CycleStore::Cycle cycle;
};

// The file's text.
std::string bytesOf(const Setup& setup);
// A setup read from a file's text. `machine` gives the values of the machine
// keys (they are not in the file). Nothing when the text is no setup: it has
// neither [Options] nor [Cycle]. A file without a name takes `fallbackName`.
std::optional<Setup> fromBytes(const std::string& bytes, const Settings::Values& machine,
                               const std::string& fallbackName);

// The folder of the setup files (with its trailing separator), under
// `dataFolder`; empty without a data folder (then there are no setups).
QString folderIn(const QString& dataFolder);
// The longest file name of a setup in bytes, ".ini" left out: with ".ini"
// and the temporary name a save writes beside it, well within the 255 bytes
// of a file name.
inline constexpr int kLongestFileName = 200;
// The file name a setup's name is kept in, a different one for every name:
// the name itself where it can be a file name, letters of other scripts
// included. Written as "_XX" (hex, one for each UTF-8 byte) are '/', '\\',
// '%', control characters, the characters Windows refuses, a leading dot,
// the first letter of a name Windows keeps for a device ("CON", "nul.x",
// "COM1"), bytes of a name that is not UTF-8, and the escape '_' itself where
// two hex digits follow it ("a_2Fb" is "a_5F2Fb", "a/b" is "a_2Fb").
// Ends in ".ini". Empty when the name cannot be a file name, with the reason
// in `why`: an empty name, or one whose file name would pass
// kLongestFileName bytes. On a file system that does not tell capitals from
// small letters, "Duel" and "duel" still meet in one file: the window asks
// before it writes a file that is there.
QString fileNameFor(const std::string& name, QString* why = nullptr);

struct Listed {
  std::string name;  // the name the file holds or, without one, its file name
  QString path;
  QString fileName;
  bool shared = false;  // another file of the list holds the same name
};
// A file of the folder that is no setup file to read: a FIFO, a device or a
// link to one, or a link that leads nowhere.
struct Refused {
  QString fileName;
  QString why;
};
struct Listing {
  std::vector<Listed> setups;
  std::vector<Refused> refused;
};
// The setup files of the folder ("*.ini"; none for an empty folder name),
// sorted by name, each shown by the name it holds or, without one, by its
// file name. A regular file that cannot be read is listed by its file name
// too: choosing it tells why it cannot be loaded. Files that hold the same
// name are each marked `shared`. A file that is not a regular one is never
// opened to wait on: it is refused with the reason.
Listing list(const QString& folder);
// One line naming the refused files and why; empty when there are none.
QString refusedLine(const std::vector<Refused>& refused);
// What is at `path`: nothing when nothing is there, not even a link;
// otherwise the name the setup file there holds or, when it holds none or
// cannot be read, its file name without ".ini".
std::optional<std::string> nameAt(const QString& path);

// The largest setup file read: far more than 32 maps with full line-ups take.
inline constexpr qint64 kLargestFile = 4 << 20;

// Reads a setup file, a regular file of at most kLargestFile bytes. On
// failure returns nothing and sets `why`.
[[nodiscard]] std::optional<Setup> load(const QString& path, const Settings::Values& machine, QString& why);
// Writes a setup file in one step (the old one stays whole on failure),
// making the folder when it is missing. A link is followed: the file it leads
// to is written, a link that leads nowhere makes that file, and the link
// stays. Returns an empty text on success, else the reason.
[[nodiscard]] QString save(const QString& path, const Setup& setup);
// Removes a setup file; an empty text on success, else the reason.
[[nodiscard]] QString remove(const QString& path);

}  // namespace Setups
