// SPDX-License-Identifier: MIT
#include "editing/Randomize.h"

#include "editing/Rules.h"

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
    taken[std::size_t(i)] = std::size_t(i) < excluded.size() && excluded[std::size_t(i)];
    if (!taken[std::size_t(i)]) ++acceptable;
  }
  while (int(picks.size()) < count && acceptable > 0) {
    const int c = draw() % itemCount;
    if (taken[std::size_t(c)]) continue;
    taken[std::size_t(c)] = true;
    --acceptable;
    picks.push_back(c);
  }
  return picks;
}
