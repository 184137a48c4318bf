// SPDX-License-Identifier: MIT
#pragma once
// The catalogue as the window shows it: the maps and bots of KORVENTA.INI,
// read once at start and again after an import, with the lookups the pages
// need. Names are the file's bytes.
#include <string>
#include <unordered_map>
#include <vector>

#include "catalogue/Catalogue.h"

class IniFile;

class TWindowCatalogue {
 public:
  // Reads the [Maps] and [Bots] sections; returns one message per line that
  // does not hold enough items, every map line before every bot line.
  std::vector<std::string> load(const IniFile& ini);

  const std::vector<TMapEntry>& maps() const { return FMaps; }
  const std::vector<TBotEntry>& bots() const { return FBots; }
  // The maps the rules offer (0 .. 4), in catalogue order.
  std::vector<std::string> mapsFor(int rules) const;
  // The bots of the line-ups: the team-capable ones, in catalogue order.
  const std::vector<std::string>& lineupBots() const { return FLineupBots; }

  // A map's entry; with a name listed twice, the later one; null for none.
  const TMapEntry* map(const std::string& name) const;
  // A map's title as the script names it: the first entry's; empty for none.
  std::string scriptTitle(const std::string& name) const;
  // The catalogue line ("name=value") of a map or a bot; empty for none.
  std::string mapLine(const std::string& name) const;
  std::string botLine(const std::string& name) const;

  // Pictures, in the program's data folder: a map's preview, and a bot
  // model's portrait ("normal", "red", "blue"); "model" gives the game's
  // model value of a bot name; "0" for any other variant.
  std::string previewPath(const std::string& map) const;
  std::string resolveModel(const std::string& text, const std::string& variant) const;

 private:
  std::vector<TMapEntry> FMaps;
  std::vector<TBotEntry> FBots;
  std::vector<std::string> FMapLines, FBotLines;
  std::unordered_map<std::string, std::size_t> FMapByName;
  std::vector<std::string> FLineupBots;
};
