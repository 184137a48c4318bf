#pragma once
// The map and bot catalogue: sections [Maps] and [Bots] of KORVENTA.INI.
#include <string>

struct TMapEntry {
  std::string Name;
  std::string Title;
  bool ForTeams = false;
  bool ForCtf = false;
  bool ForTourney = false;
};

struct TBotEntry {
  std::string Name;
  bool TeamCapable = false;
  std::string Model;
};
