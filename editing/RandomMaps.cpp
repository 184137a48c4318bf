// SPDX-License-Identifier: MIT
#include "editing/RandomMaps.h"

#include <algorithm>

namespace RandomMaps {

int evenly(int count, const std::function<int()>& next) {
  if (count <= 1) return 0;
  constexpr int kValues = 32768;
  // The largest multiple of count that the generator reaches: values from
  // there up would make the low results likelier, so they are drawn again.
  const int limit = kValues - kValues % count;
  for (;;) {
    const int r = next();
    if (r >= 0 && r < limit) return r % count;
  }
}

namespace {

// The first position of each different name.
std::vector<int> firstPositions(const std::vector<std::string>& offered) {
  std::vector<int> distinct;
  for (std::size_t i = 0; i < offered.size(); ++i)
    if (std::find(offered.begin(), offered.begin() + std::ptrdiff_t(i), offered[i]) ==
        offered.begin() + std::ptrdiff_t(i))
      distinct.push_back(int(i));
  return distinct;
}

}  // namespace

int distinctMaps(const std::vector<std::string>& offered) {
  return int(firstPositions(offered).size());
}

std::vector<int> draw(const std::vector<std::string>& offered, int slots,
                      const std::function<int()>& next) {
  const std::vector<int> distinct = firstPositions(offered);
  std::vector<int> picks;
  if (distinct.empty() || slots <= 0) return picks;
  std::vector<int> left;
  while (int(picks.size()) < slots) {
    // A new round: every map once more.
    if (left.empty()) left = distinct;
    int k = evenly(int(left.size()), next);
    // The last map of a round does not open the next one.
    if (!picks.empty() && left[std::size_t(k)] == picks.back() && left.size() > 1)
      k = (k + 1 + evenly(int(left.size()) - 1, next)) % int(left.size());
    picks.push_back(left[std::size_t(k)]);
    left.erase(left.begin() + k);
  }
  return picks;
}

void drawMaps(Cycle& cycle, const std::vector<std::string>& offered,
              const std::function<int()>& next) {
  std::vector<std::string> names;
  for (int pick : draw(offered, cycle.mapCount(), next)) names.push_back(offered[std::size_t(pick)]);
  cycle.setMaps(names);
}

}  // namespace RandomMaps
