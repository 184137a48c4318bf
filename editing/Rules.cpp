// SPDX-License-Identifier: MIT
#include "editing/Rules.h"

#include "cycle/Cycle.h"

namespace Rules {

bool isValid(int rules) { return rules >= 0 && rules < kModes; }

// Only the lower bound is tested: an index past the last mode counts as a team mode, a negative
// one does not.
bool isTeam(int rules) { return rules >= rulesIndex(RulesMode::TeamDeathmatch); }

bool sameGroup(int a, int b) { return isTeam(a) == isTeam(b); }

bool admits(int rules, const TMapEntry& map) {
  const std::optional<RulesMode> mode = rulesMode(rules);
  if (!mode) return false;
  switch (*mode) {
    // Free for all also takes the tournament maps, so it offers at least every map that Tournament
    // does.
    case RulesMode::FreeForAll: return map.ForTeams || map.ForTourney;
    case RulesMode::Tournament: return map.ForTourney;
    case RulesMode::TeamDeathmatch: return map.ForTeams;
    case RulesMode::CaptureTheFlag: return map.ForCtf;
    case RulesMode::TeamMod: return map.ForTeams;
  }
  return false;
}

std::vector<std::string> mapNames(int rules, const std::vector<TMapEntry>& maps) {
  std::vector<std::string> names;
  for (const TMapEntry& map : maps)
    if (admits(rules, map)) names.push_back(map.Name);
  return names;
}

int maxPicks(int rules) {
  return lineupLimit(rulesMode(rules).value_or(RulesMode::TeamDeathmatch), Team::Red);
}

// Only the upper end is limited: with a limit of 8, position 12 becomes 8 and 5 stays.
int generatorPosition(int rules, int position) {
  const int limit = maxPicks(rules);
  return position > limit ? limit : position;
}

// An index without a mode equals neither value and so gets the empty caption as well.
std::string redCaption(int rules) {
  if (rulesMode(rules) == RulesMode::FreeForAll) return "Choose bots:";
  if (rulesMode(rules) == RulesMode::Tournament) return "Choose a bot:";
  return std::string();
}

std::string playersCaption(bool individual) {
  return individual ? "Players" : "Players per team";
}

Switch plan(int previous, int next) {
  // Both indexes fall back to Team Deathmatch when they name no mode, so the comparison always has
  // two real modes.
  const auto mode = [](int rules) { return rulesMode(rules).value_or(RulesMode::TeamDeathmatch); };
  const RulesChange change = rulesChange(mode(previous), mode(next));
  return {change.mapsRefilled, change.lineupsCleared, change.layoutChanged};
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
  // Without team rules modelNames lists every bot, so a position in that list is also the
  // catalogue position. The team list leaves bots out, which shifts the positions, so there the
  // name is searched for instead.
  if (!team) {
    if (selectedIndex < int(bots.size())) found.push_back(selectedIndex);
    return found;
  }
  for (int i = 0; i < int(bots.size()); ++i)
    if (bots[std::size_t(i)].Name == selectedName) found.push_back(i);
  return found;
}

}  // namespace Rules
