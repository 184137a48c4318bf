#pragma once
// Adding the game's maps and bots to the catalogue's INI text.
#include <string>
#include <vector>

#include "gamedata/GameCatalogue.h"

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

}  // namespace Import
