// SPDX-License-Identifier: MIT
#include "setups/CycleModel.h"

namespace CycleStore {

Cycle stored(const ::Cycle& cycle) {
  Cycle out;
  out.maps = cycle.mapCount();
  // The model counts slots from 0 and the stored form from 1, so slot 0 is stored as shown=1;
  // load() takes the 1 off again.
  out.shown = cycle.shownSlot() + 1;
  out.bySlot.resize(std::size_t(kMapSlots));
  const auto bots = [](const std::vector<Pick>& picks) {
    std::vector<Bot> list;
    for (const Pick& pick : picks) list.push_back({pick.bot, pick.level});
    return list;
  };
  for (int s = 0; s < kMapSlots; ++s) {
    Slot& slot = out.bySlot[std::size_t(s)];
    slot.map = cycle.map(s);
    slot.limits = cycle.limits(s);
    slot.red = bots(cycle.lineup(s, Team::Red));
    slot.blue = bots(cycle.lineup(s, Team::Blue));
    // In the other modes slot.tourney keeps its empty name, which writeBot's caller writeList
    // skips, so the bot key gets an empty value.
    if (cycle.rules() == RulesMode::Tournament) {
      const Pick duel = cycle.tourney(s);
      slot.tourney = {duel.bot, duel.level};
    }
  }
  return out;
}

std::vector<std::string> load(::Cycle& cycle, const Cycle& stored,
                              const std::vector<std::string>& maps,
                              const std::vector<std::string>& bots) {
  // place() does the checking by name: an item or map that is not negative indexes these same two
  // vectors, so the lookups below stay in range.
  const Placement placed =
      place(stored, maps, bots, cycle.limit(Team::Red), cycle.limit(Team::Blue));
  cycle.setMapCount(placed.maps);
  for (int s = 0; s < kMapSlots; ++s) {
    const PlacedSlot& slot = placed.bySlot[std::size_t(s)];
    if (slot.map >= 0) cycle.setMap(s, maps[std::size_t(slot.map)]);
    cycle.setLimits(s, slot.limits);
    // The old line-ups go first, so the ticks below rebuild each list in stored order; place() has
    // already cut it to the limit and removed repeats.
    cycle.clearLineups(s);
    for (const Team team : {Team::Red, Team::Blue})
      for (const PlacedBot& bot : team == Team::Blue ? slot.blue : slot.red) {
        const std::string& name = bots[std::size_t(bot.item)];
        cycle.tick(s, team, name);
        cycle.setLevel(s, team, name, bot.level);
      }
    if (slot.tourney.item >= 0) {
      cycle.setTourneyBot(s, bots[std::size_t(slot.tourney.item)]);
      cycle.setTourneyLevel(s, slot.tourney.level);
    }
  }
  // place() checks shown against kMapSlots, not against the map count, so this slot can lie beyond
  // placed.maps.
  cycle.showSlot(placed.shown - 1);
  return placed.dropped;
}

}  // namespace CycleStore
