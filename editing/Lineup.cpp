// SPDX-License-Identifier: MIT
#include "editing/Lineup.h"

#include <algorithm>

namespace Lineup {
namespace {

// A limit that keeps every place inside the row: at least one pick, and the
// last place always left for the -1.
int placesFor(int limit) { return std::clamp(limit, 1, kRowSize - 1); }

bool isTicked(const std::vector<bool>& ticked, int item) {
  return item >= 0 && item < int(ticked.size()) && ticked[std::size_t(item)];
}

int tickedCount(const std::vector<bool>& ticked) {
  return int(std::count(ticked.begin(), ticked.end(), true));
}

}  // namespace

Kind red(int maxPicks) { return Kind{placesFor(maxPicks), kRowSize - 1}; }

Kind blue() { return Kind{kTeamLimit, kTeamLimit}; }

SyncResult sync(Row row, std::vector<bool> ticked, Kind kind) {
  const int limit = placesFor(kind.limit);
  const int searched = std::clamp(kind.searched, 0, kRowSize - 1);
  int* picks = row.picks;
  SyncResult result;
  const std::vector<int> before(picks, picks + limit);

  // 1. The picks held now.
  int n = 0;
  for (int p = 0; p < limit; ++p)
    if (picks[p] != -1) ++n;
  row.last = n - 1;

  // 2. One item unticked: take its pick out and close the gap.
  if (tickedCount(ticked) < n) {
    for (int p = 0; p < n; ++p) {
      if (picks[p] >= 0 && !isTicked(ticked, picks[p])) {
        for (int q = p; q < n; ++q) picks[q] = picks[q + 1];
        --row.last;
        break;
      }
    }
  }

  // 3. New ticks, in list order; over the limit the oldest pick goes.
  for (int i = 0; i < int(ticked.size()); ++i) {
    if (!ticked[std::size_t(i)]) continue;
    if (std::find(picks, picks + searched, i) != picks + searched) continue;
    ++row.last;
    if (row.last > limit - 1) {
      const int oldest = picks[0];
      if (oldest >= 0) {
        if (oldest < int(ticked.size())) ticked[std::size_t(oldest)] = false;
        result.untick.push_back(oldest);
      }
      for (int p = 0; p <= limit - 2; ++p) picks[p] = picks[p + 1];
      row.last = limit - 1;
    }
    picks[row.last] = i;
  }

  // 4. The count of the list as it stands now.
  row.count = tickedCount(ticked);

  for (int p = 0; p < limit; ++p)
    if (picks[p] != -1) result.draw.push_back(picks[p]);
  for (int item : before)
    if (item >= 0 && std::find(result.draw.begin(), result.draw.end(), item) == result.draw.end() &&
        std::find(result.dropped.begin(), result.dropped.end(), item) == result.dropped.end())
      result.dropped.push_back(item);
  return result;
}

void clear(Row row) {
  std::fill(row.picks, row.picks + kRowSize, -1);
  row.last = -1;
  row.count = 0;
}

}  // namespace Lineup
