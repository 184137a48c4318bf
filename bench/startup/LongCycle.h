// SPDX-License-Identifier: MIT
#pragma once
// The remembered cycle the start-up benchmarks use: Team Deathmatch, 32 maps
// (the catalogue's team maps in turn), eight bots a side on every map, the
// blue ones at level 3.
#include <string>
#include <vector>

#include "ini/IniFile.h"

// Writes the cycle into `ini`, showing map `shown` (from 1); false when the
// catalogue has no team map or fewer than 16 bots.
inline bool addLongCycle(IniFile& ini, int shown) {
  // The maps offered in Team Deathmatch (the teams flag after the title).
  std::vector<std::string> maps;
  for (const std::string& key : ini.keys("Maps")) {
    const std::string value = ini.value("Maps", key).value_or(std::string());
    const std::size_t comma = value.rfind("\",");
    if (comma != std::string::npos && value.compare(comma + 2, 1, "1") == 0) maps.push_back(key);
  }
  const std::vector<std::string> bots = ini.keys("Bots");
  if (maps.empty() || bots.size() < 16) return false;
  ini.setValue("Options", "lastRules", "2");
  ini.setValue("Options", "nMaps", "10");
  ini.setValue("Cycle", "maps", "32");
  ini.setValue("Cycle", "shown", std::to_string(shown));
  for (std::size_t s = 0; s < 32; ++s) {
    const std::string k = std::to_string(s + 1);
    ini.setValue("Cycle", "map" + k, maps[s % maps.size()]);
    std::string red, blue;
    for (std::size_t j = 0; j < 8; ++j) {
      red += (j ? "," : "") + bots[(s * 16 + j) % bots.size()];
      blue += (j ? "," : "") + bots[(s * 16 + 8 + j) % bots.size()] + " 3";
    }
    ini.setValue("Cycle", "red" + k, red);
    ini.setValue("Cycle", "blue" + k, blue);
  }
  return true;
}
