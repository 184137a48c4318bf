// SPDX-License-Identifier: MIT
#pragma once
// Adding the game's maps and bots to the catalogue's INI text.
#include <string>
#include <vector>

#include "gamedata/GameCatalogue.h"

class IniFile;

namespace Import {

// ---- Merging into the INI file ------------------------------------------------------

struct Entry {
  std::string key, value;
};
// The INI file's bytes with the entries added after the last entry of their
// section, as the settings are added, in the line end most of the file uses;
// a missing section is added at the end of the file. Every other byte stays.
std::string addEntries(const std::string& ini, const std::vector<Entry>& maps,
                       const std::vector<Entry>& bots);
Entry mapEntry(const Map& map);
Entry botEntry(const Bot& bot);

// The maps and bots found that the catalogue does not have yet. The program
// reads keys without regard to letter case, so a name that differs from a key
// of the file only in case is not added either (it would be listed twice and
// read the old entry's values); each such name gives a line in `notes`.
struct Additions {
  std::vector<Entry> maps, bots;
  std::vector<std::string> notes;
};
Additions newEntries(const IniFile& ini, const Found& found);

}  // namespace Import
