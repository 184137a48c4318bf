// SPDX-License-Identifier: MIT
#pragma once
// What each rules mode (cycle/RulesMode.h) changes in the window. The modes
// come as the "Rules" group's item index; an index outside the modes is "no
// rules selected". Free for all and Tournament are the individual modes (one
// bot list per map, every bot for itself), the others the team modes.
#include <string>
#include <vector>

#include "catalogue/Catalogue.h"
#include "cycle/RulesMode.h"

namespace Rules {

constexpr int kModes = kRulesModes;
// Applied when no rules entry is selected (a damaged stored index).
constexpr int kFallback = rulesIndex(RulesMode::TeamDeathmatch);

bool isValid(int rules);
bool isTeam(int rules);
bool sameGroup(int a, int b);

// Whether a map is offered under a rules mode.
bool admits(int rules, const TMapEntry& map);
// The names of the maps a rules mode offers, in catalogue order.
std::vector<std::string> mapNames(int rules, const std::vector<TMapEntry>& maps);

// The most bots the red list of a map may hold (the only list in the
// individual modes): 16, 1, or 8 in a team mode (the cycle's lineupLimit; an
// index outside the modes counts as kFallback's, here and in plan).
int maxPicks(int rules);
// The generator's players spinner once the limit applies: lowered to the
// limit when above it, else unchanged.
int generatorPosition(int rules, int position);
// The caption above the red lists; empty for the team modes, where the
// two-team layout sets "RED bots:".
std::string redCaption(int rules);
// The caption beside the generator's spinner.
std::string playersCaption(bool individual);

// What applying a rules mode does, coming from the one applied last (the
// cycle's rulesChange).
struct Switch {
  bool refillMaps;      // the map lists of every slot are filled anew
  bool resetLineups;    // limit applied, every tick and line-up cleared
  bool rebuildLayout;   // the other group's layout and player model list
};
Switch plan(int previous, int next);

// The player model list: every bot in the individual modes, the team-capable
// ones in the team modes; names in catalogue order.
std::vector<std::string> modelNames(bool team, const std::vector<TBotEntry>& bots);
// The catalogue bots whose portrait goes with a player model selection:
// in the individual modes the selected index is a catalogue index (none
// when it lies outside the catalogue); in the team modes every bot with the
// selected name.
std::vector<int> modelBots(bool team, int selectedIndex, const std::string& selectedName,
                           const std::vector<TBotEntry>& bots);

}  // namespace Rules
