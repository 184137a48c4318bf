// SPDX-License-Identifier: MIT
#include "cycle/Cycle.h"

#include <algorithm>

namespace {

// Keeps the whole cycle in a fixed array of slots, each list storing its picks and its levels
// apart so that a bot can have a level without a pick. Slot numbers are tested before the array is
// indexed; a failed test gives an empty value, false or no change. Limits are worked out from the
// rules in force at the moment of a tick, so a change of rules has to settle the line-ups at once.
// Tournament's bot has no level store of its own and goes through the red list's.
bool holds(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// An absent limit stays absent rather than becoming 0, because 0 is a value within the range. 250
// is held at 100 and -5 at 0.
std::optional<int> heldLimit(std::optional<int> value) {
  if (value) return std::clamp(*value, kLimitMinimum, kLimitMaximum);
  return std::nullopt;
}

}  // namespace

// Indexes without a check, so callers test the slot first.
Cycle::List& Cycle::list(int slot, Team team) {
  Slot& s = FSlots[std::size_t(slot)];
  return team == Team::Blue ? s.blue : s.red;
}

const Cycle::List& Cycle::list(int slot, Team team) const {
  const Slot& s = FSlots[std::size_t(slot)];
  return team == Team::Blue ? s.blue : s.red;
}

// ---- Rules ------------------------------------------------------------------

void Cycle::refillMaps(const std::vector<std::string>& offered) {
  for (Slot& slot : FSlots) slot.map = offered.empty() ? std::string() : offered.front();
}

RulesChange Cycle::switchRules(RulesMode next, const std::vector<std::string>& offered) {
  // Must be worked out before FRules is overwritten, as it compares the old mode with the new.
  // Team Deathmatch to Capture the Flag refills the maps and keeps the line-ups; Free for all to
  // itself refills and clears.
  const RulesChange change = rulesChange(FRules, next);
  if (change.mapsRefilled) refillMaps(offered);
  FRules = next;
  if (change.lineupsCleared) clearAllLineups();
  return change;
}

void Cycle::applyRules(RulesMode rules, const std::vector<std::string>& offered) {
  refillMaps(offered);
  FRules = rules;
  clearAllLineups();
}

// ---- Maps -------------------------------------------------------------------

void Cycle::setMapCount(int count) {
  FMapCount = std::clamp(count, 1, kMapSlots);
  // Keeps FShown below FMapCount: with slot 5 on show, a count of 3 brings slot 2 on show.
  if (FShown >= FMapCount) FShown = FMapCount - 1;
}

bool Cycle::showSlot(int slot) {
  if (slot < 0 || slot >= FMapCount) return false;
  FShown = slot;
  return true;
}

const std::string& Cycle::map(int slot) const {
  // A static empty name gives the returned reference something that outlives the call.
  static const std::string none;
  return valid(slot) ? FSlots[std::size_t(slot)].map : none;
}

void Cycle::setMap(int slot, std::string name) {
  if (valid(slot)) FSlots[std::size_t(slot)].map = std::move(name);
}

void Cycle::setMaps(const std::vector<std::string>& names) {
  for (std::size_t s = 0; s < names.size() && s < FSlots.size(); ++s) FSlots[s].map = names[s];
}

const MapLimits& Cycle::limits(int slot) const {
  static const MapLimits none;
  return valid(slot) ? FSlots[std::size_t(slot)].limits : none;
}

void Cycle::setLimits(int slot, const MapLimits& limits) {
  if (!valid(slot)) return;
  // All three limits are replaced together, so one left unset in the argument also loses the value
  // the slot had.
  FSlots[std::size_t(slot)].limits = {heldLimit(limits.frag), heldLimit(limits.time),
                                      heldLimit(limits.capture)};
}

// ---- Line-ups ---------------------------------------------------------------

std::vector<Pick> Cycle::lineup(int slot, Team team) const {
  std::vector<Pick> out;
  if (!valid(slot)) return out;
  for (const std::string& bot : list(slot, team).picks) out.push_back({bot, level(slot, team, bot)});
  return out;
}

bool Cycle::isPicked(int slot, Team team, const std::string& bot) const {
  return valid(slot) && holds(list(slot, team).picks, bot);
}

TickResult Cycle::tick(int slot, Team team, const std::string& bot) {
  TickResult result;
  // A bot already picked keeps its place: a second tick does not make it the newest. Blue in an
  // individual mode has limit 0 and is refused here.
  if (!valid(slot) || bot.empty() || limit(team) < 1 || isPicked(slot, team, bot)) return result;
  List& l = list(slot, team);
  l.picks.push_back(bot);
  result.ticked = true;
  // Dropping one pick is enough, because a list is never more than full before the tick: the
  // line-ups survive only switches between team modes, which share the limit 8. In Tournament,
  // ticking B after A leaves B alone and reports A as dropped.
  if (int(l.picks.size()) > limit(team)) {
    result.dropped = l.picks.front();
    l.picks.erase(l.picks.begin());
    l.levels.erase(*result.dropped);
  }
  return result;
}

bool Cycle::untick(int slot, Team team, const std::string& bot) {
  // Returning here also leaves alone the level of a bot that has one without being picked.
  if (!isPicked(slot, team, bot)) return false;
  List& l = list(slot, team);
  l.picks.erase(std::find(l.picks.begin(), l.picks.end(), bot));
  l.levels.erase(bot);
  return true;
}

void Cycle::clearLineups(int slot) {
  if (!valid(slot)) return;
  Slot& s = FSlots[std::size_t(slot)];
  s.red = List();
  s.blue = List();
}

void Cycle::clearAllLineups() {
  for (int s = 0; s < kMapSlots; ++s) clearLineups(s);
}

// ---- Levels -----------------------------------------------------------------

int Cycle::level(int slot, Team team, const std::string& bot) const {
  if (!valid(slot)) return BotLevel::kAsGroup;
  const std::map<std::string, int>& levels = list(slot, team).levels;
  const auto found = levels.find(bot);
  return found == levels.end() ? BotLevel::kAsGroup : found->second;
}

bool Cycle::setLevel(int slot, Team team, const std::string& bot, int level) {
  if (!valid(slot) || bot.empty()) return false;
  std::map<std::string, int>& levels = list(slot, team).levels;
  // Going back to the group removes the entry instead of storing 0, so a level set and taken back
  // compares equal to one never set.
  if (level == BotLevel::kAsGroup)
    levels.erase(bot);
  else if (BotLevel::isOwn(level))
    levels[bot] = level;
  else
    return false;
  return true;
}

// ---- Tournament -------------------------------------------------------------

Pick Cycle::tourney(int slot) const {
  if (!valid(slot)) return {};
  const std::string& bot = FSlots[std::size_t(slot)].tourney;
  // With no bot the level reads as kAsGroup, since setLevel refuses an empty name and so none is
  // stored under it.
  return {bot, level(slot, Team::Red, bot)};
}

void Cycle::setTourneyBot(int slot, std::string bot) {
  // Levels stay under their bots' names: the former opponent keeps its red level, and the new one
  // brings whatever level it already has there.
  if (valid(slot)) FSlots[std::size_t(slot)].tourney = std::move(bot);
}

bool Cycle::setTourneyLevel(int slot, int level) {
  return valid(slot) && setLevel(slot, Team::Red, FSlots[std::size_t(slot)].tourney, level);
}

// ---- The catalogue ----------------------------------------------------------

void Cycle::followCatalogue(const std::vector<std::string>& maps,
                            const std::vector<std::string>& bots) {
  const std::string firstMap = maps.empty() ? std::string() : maps.front();
  const std::string firstBot = bots.empty() ? std::string() : bots.front();
  for (Slot& slot : FSlots) {
    // Runs over unused slots too, so raising the map count later does not bring back a name that
    // has gone.
    if (!holds(maps, slot.map)) slot.map = firstMap;
    for (List* l : {&slot.red, &slot.blue}) {
      std::erase_if(l->picks, [&](const std::string& bot) { return !holds(bots, bot); });
      // Filtered apart from the picks, because a level may belong to a bot that is not ticked.
      std::erase_if(l->levels, [&](const auto& entry) { return !holds(bots, entry.first); });
    }
    if (!holds(bots, slot.tourney)) slot.tourney = firstBot;
  }
}
