// SPDX-License-Identifier: MIT
#include "editing/Randomize.h"

#include <algorithm>

#include "editing/RandomMaps.h"
#include "editing/Rules.h"
#include "editing/Skill.h"

// The player's side gives up his own place (team rules only) and those of sameTeam; the other side
// gives up the opponents' places. In team rules with players 4, sameTeam 1, opponents 1 and side
// 0, red gets 4 - 1 - 1 = 2 and blue 4 - 1 = 3; side 1 swaps the two. A negative count makes
// DrawPicks draw nothing.
TLineupCounts LineupCounts(int rules, int side, int players, int sameTeam, int opponents) {
  const int own = Rules::isTeam(rules) ? 1 : 0;
  const int mine = players - sameTeam - own;
  const int theirs = players - opponents;
  if (side == 1) return {theirs, mine};
  return {mine, theirs};
}

std::vector<int> DrawPicks(int count, int itemCount, const std::vector<bool>& excluded,
                           const std::function<int()>& draw) {
  std::vector<int> picks;
  if (itemCount <= 0) return picks;
  std::vector<bool> taken(std::size_t(itemCount), false);
  int acceptable = 0;
  for (int i = 0; i < itemCount; ++i) {
    // A list shorter than itemCount leaves the remaining items acceptable, so an empty one
    // excludes nothing.
    taken[std::size_t(i)] = std::size_t(i) < excluded.size() && excluded[std::size_t(i)];
    if (!taken[std::size_t(i)]) ++acceptable;
  }
  // acceptable counts the items not yet taken; without that test, asking for more than are left
  // would redraw forever.
  while (int(picks.size()) < count && acceptable > 0) {
    // The remainder is used as an index, so draw must not return a negative value.
    const int c = draw() % itemCount;
    if (taken[std::size_t(c)]) continue;
    taken[std::size_t(c)] = true;
    --acceptable;
    picks.push_back(c);
  }
  return picks;
}

namespace {

// Unticks every pick of a line-up: each forgets its level.
void untickAll(Cycle& cycle, int slot, Team team) {
  for (const Pick& pick : cycle.lineup(slot, team)) cycle.untick(slot, team, pick.bot);
}

void drawSide(Cycle& cycle, int slot, Team team, int count, const std::vector<bool>& excluded,
              const TGenerator& generator, const std::vector<std::string>& bots,
              const std::function<int()>& draw) {
  // All picks are drawn before the first level, so switching random levels on does not change
  // which bots this call picks.
  const std::vector<int> picks =
      DrawPicks(std::min(count, cycle.limit(team)), int(bots.size()), excluded, draw);
  for (int c : picks) {
    const std::string& bot = bots[std::size_t(c)];
    cycle.tick(slot, team, bot);
    if (generator.randomSkills)
      cycle.setLevel(slot, team, bot, Skill::drawLevel(generator.group, draw));
  }
}

}  // namespace

void GenerateLineup(Cycle& cycle, int slot, const TGenerator& generator,
                    const std::vector<std::string>& bots, const std::function<int()>& draw) {
  if (slot < 0 || slot >= kMapSlots) return;
  const int rules = rulesIndex(cycle.rules());
  const bool team = isTeamMode(cycle.rules());
  // The human players count in team modes only.
  const TLineupCounts counts = LineupCounts(rules, generator.side, generator.players,
                                            team ? generator.sameTeam : 0,
                                            team ? generator.opponents : 0);
  untickAll(cycle, slot, Team::Red);
  drawSide(cycle, slot, Team::Red, counts.red, {}, generator, bots, draw);
  // Blue is emptied before the mode test, so an individual mode leaves no blue picks behind.
  untickAll(cycle, slot, Team::Blue);
  if (!team) return;
  std::vector<bool> excluded;
  // Built after red is drawn, so it reflects the new red picks; entry i stands for bots[i], the
  // numbering DrawPicks uses.
  if (generator.sameBotOnOneTeam)
    for (const std::string& bot : bots) excluded.push_back(cycle.isPicked(slot, Team::Red, bot));
  drawSide(cycle, slot, Team::Blue, counts.blue, excluded, generator, bots, draw);
}

void GenerateLineups(Cycle& cycle, const TGenerator& generator,
                     const std::vector<std::string>& bots, const std::function<int()>& draw) {
  for (int s = 0; s < cycle.mapCount(); ++s) GenerateLineup(cycle, s, generator, bots, draw);
}

void FillFirstCycle(Cycle& cycle, int maps, const std::vector<std::string>& offered,
                    const TGenerator& generator, const std::vector<std::string>& bots,
                    const std::function<int()>& draw) {
  // Asking for 5 maps when 3 different ones are offered gives a cycle of 3, so no map repeats.
  const int n = std::min({maps, RandomMaps::distinctMaps(offered), kMapSlots});
  if (n < 1) return;
  // The count comes first: drawMaps and GenerateLineups both take the number of slots to fill from
  // it.
  cycle.setMapCount(n);
  RandomMaps::drawMaps(cycle, offered, draw);
  GenerateLineups(cycle, generator, bots, draw);
  cycle.showSlot(0);
}
