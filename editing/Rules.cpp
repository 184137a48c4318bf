// SPDX-License-Identifier: MIT
#include "editing/Rules.h"

namespace Rules {

bool isValid(int rules) { return rules >= 0 && rules < kModes; }

bool isTeam(int rules) { return rules >= 2; }

bool sameGroup(int a, int b) { return isTeam(a) == isTeam(b); }

bool admits(int rules, const TMapEntry& map) {
  switch (rules) {
    case 0: return map.ForTeams || map.ForTourney;
    case 1: return map.ForTourney;
    case 2: return map.ForTeams;
    case 3: return map.ForCtf;
    case 4: return map.ForTeams;
    default: return false;
  }
}

std::vector<std::string> mapNames(int rules, const std::vector<TMapEntry>& maps) {
  std::vector<std::string> names;
  for (const TMapEntry& map : maps)
    if (admits(rules, map)) names.push_back(map.Name);
  return names;
}

int maxPicks(int rules) {
  switch (rules) {
    case 0: return 16;
    case 1: return 1;
    default: return 8;
  }
}

int generatorPosition(int rules, int position) {
  const int limit = maxPicks(rules);
  return position > limit ? limit : position;
}

std::string redCaption(int rules) {
  switch (rules) {
    case 0: return "Choose bots:";
    case 1: return "Choose a bot:";
    default: return std::string();
  }
}

std::string playersCaption(bool individual) {
  return individual ? "Players" : "Players per team";
}

Switch plan(int previous, int next) {
  Switch change;
  // Team Deathmatch and Team Mod offer the same maps.
  change.refillMaps = !((previous == 2 && next == 4) || (previous == 4 && next == 2));
  // Line-ups survive a change between team modes only.
  change.resetLineups = !(isTeam(previous) && isTeam(next));
  change.rebuildLayout = !sameGroup(previous, next);
  return change;
}

std::vector<std::string> modelNames(bool team, const std::vector<TBotEntry>& bots) {
  std::vector<std::string> names;
  for (const TBotEntry& bot : bots)
    if (!team || bot.TeamCapable) names.push_back(bot.Name);
  return names;
}

std::vector<int> modelBots(bool team, int selectedIndex, const std::string& selectedName,
                           const std::vector<TBotEntry>& bots) {
  std::vector<int> found;
  if (selectedIndex < 0) return found;
  if (!team) {
    if (selectedIndex < int(bots.size())) found.push_back(selectedIndex);
    return found;
  }
  for (int i = 0; i < int(bots.size()); ++i)
    if (bots[std::size_t(i)].Name == selectedName) found.push_back(i);
  return found;
}

}  // namespace Rules
