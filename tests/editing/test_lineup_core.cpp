// SPDX-License-Identifier: MIT
// The line-up of one bot list against sequences of ticks and unticks: the
// order of ticking, the oldest pick dropped over the limit, the -1 behind the
// picks, and the count.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "editing/Lineup.h"

namespace {

// One bot list with its row, driven the way the window drives it: the user
// changes one tick, then the list's handler runs.
struct List {
  explicit List(int items, Lineup::Kind listKind)
      : ticked(std::size_t(items), false), kind(listKind) {
    Lineup::clear(row());
  }
  Lineup::Row row() { return Lineup::Row{picks, last, count}; }
  Lineup::SyncResult set(int item, bool on) {
    ticked[std::size_t(item)] = on;
    Lineup::SyncResult result = Lineup::sync(row(), ticked, kind);
    for (int dropped : result.untick) ticked[std::size_t(dropped)] = false;
    return result;
  }
  std::vector<int> rowVector() const { return std::vector<int>(picks, picks + Lineup::kRowSize); }

  int picks[Lineup::kRowSize];
  int last = 0;
  int count = 0;
  std::vector<bool> ticked;
  Lineup::Kind kind;
};

// A step: +i ticks item i, -i unticks it (items are 1-based in the table so
// that item 0 can be told apart from its untick: +1 is item 0).
struct Case {
  std::string name;
  Lineup::Kind kind;
  std::vector<int> steps;
  std::vector<int> picks;      // the used places of the row afterwards
  std::vector<int> unticked;   // items dropped over the limit, in order
};

std::vector<int> range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

std::vector<int> concat(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<int> ticksOf(const std::vector<int>& items) {
  std::vector<int> steps;
  for (int i : items) steps.push_back(i + 1);
  return steps;
}

}  // namespace

TEST(LineupSync, SequencesOfTicksAndUnticks) {
  const std::vector<Case> cases = {
      {"tick order, not list order", Lineup::red(16), ticksOf({7, 2, 11, 0}), {7, 2, 11, 0}, {}},
      {"Free for all holds 16", Lineup::red(16), ticksOf(range(0, 15)), range(0, 15), {}},
      {"a 17th tick drops the first", Lineup::red(16), ticksOf(range(0, 16)), range(1, 16), {0}},
      {"17th and 18th drop the two oldest", Lineup::red(16), ticksOf(concat({19, 18}, range(0, 15))),
       range(0, 15), {19, 18}},
      {"untick one of 16", Lineup::red(16), concat(ticksOf(range(0, 15)), {-(9 + 1)}),
       concat(range(0, 8), range(10, 15)), {}},
      {"Tournament: a new tick replaces the old", Lineup::red(1), ticksOf({3, 7}), {7}, {3}},
      {"Tournament: untick the one", Lineup::red(1), {3 + 1, -(3 + 1)}, {}, {}},
      {"team red: 9th drops the oldest", Lineup::red(8), ticksOf({5, 0, 1, 2, 3, 4, 6, 7, 8}),
       {0, 1, 2, 3, 4, 6, 7, 8}, {5}},
      {"blue: 9th drops the oldest", Lineup::blue(), ticksOf(range(10, 18)), range(11, 18), {10}},
      {"untick the 3rd of 5", Lineup::red(16), concat(ticksOf({4, 2, 9, 0, 7}), {-(9 + 1)}),
       {4, 2, 0, 7}, {}},
      {"untick the oldest and the newest", Lineup::red(8),
       concat(ticksOf({4, 2, 9, 0, 7}), {-(4 + 1), -(7 + 1)}), {2, 9, 0}, {}},
      {"ticked again goes to the end", Lineup::red(16), concat(ticksOf({1, 2, 3}), {-2, 2}),
       {2, 3, 1}, {}},
      {"untick after the limit dropped one", Lineup::blue(),
       concat(ticksOf(range(0, 8)), {-(4 + 1), 0 + 1}), {1, 2, 3, 5, 6, 7, 8, 0}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    List list(20, c.kind);
    std::vector<int> unticked;
    for (int step : c.steps) {
      const std::vector<int> before(list.picks, list.picks + list.count);
      const Lineup::SyncResult r = list.set(std::abs(step) - 1, step > 0);
      unticked.insert(unticked.end(), r.untick.begin(), r.untick.end());
      EXPECT_EQ(r.draw, std::vector<int>(list.picks, list.picks + list.count));
      // What the run took out of the line-up, and nothing else, loses its level.
      std::vector<int> gone;
      for (int item : before)
        if (std::find(r.draw.begin(), r.draw.end(), item) == r.draw.end()) gone.push_back(item);
      EXPECT_EQ(r.dropped, gone) << "step " << step;
    }
    std::vector<int> expected = c.picks;
    expected.resize(Lineup::kRowSize, -1);
    EXPECT_EQ(list.rowVector(), expected);
    EXPECT_EQ(list.count, int(c.picks.size()));
    EXPECT_EQ(list.last, int(c.picks.size()) - 1);
    EXPECT_EQ(unticked, c.unticked);
    for (int i = 0; i < 20; ++i)
      EXPECT_EQ(list.ticked[std::size_t(i)],
                std::find(c.picks.begin(), c.picks.end(), i) != c.picks.end())
          << "item " << i;
  }
}

// Random tick and untick sequences against the plain rule: the picks are
// the ticked items in the order ticked, and the oldest goes over the limit.
TEST(LineupSync, FollowsTheTickOrderOverLongSequences) {
  std::mt19937 random(20260);
  for (const Lineup::Kind kind : {Lineup::red(16), Lineup::red(1), Lineup::red(8), Lineup::blue()}) {
    List list(24, kind);
    std::deque<int> order;
    for (int step = 0; step < 3000; ++step) {
      const int item = int(random() % 24);
      const bool on = !list.ticked[std::size_t(item)];
      list.set(item, on);
      if (on) {
        order.push_back(item);
        if (int(order.size()) > kind.limit) order.pop_front();
      } else {
        order.erase(std::find(order.begin(), order.end(), item));
      }
      std::vector<int> expected(order.begin(), order.end());
      expected.resize(Lineup::kRowSize, -1);
      ASSERT_EQ(list.rowVector(), expected) << "limit " << kind.limit << ", step " << step;
      ASSERT_EQ(list.count, int(order.size()));
      ASSERT_EQ(list.last, int(order.size()) - 1);
    }
  }
}

// The generator writes picks from place 0 and ticks them; the handler then
// takes the row as it is and recomputes the last place and the count.
TEST(LineupSync, TakesARowWrittenByCode) {
  List list(10, Lineup::red(8));
  const int written[] = {5, 1, 3};
  for (int p = 0; p < 3; ++p) list.picks[p] = written[p];
  for (int item : written) list.ticked[std::size_t(item)] = true;
  list.last = 7;
  list.count = 0;
  const Lineup::SyncResult r = Lineup::sync(list.row(), list.ticked, list.kind);
  EXPECT_EQ(r.draw, (std::vector<int>{5, 1, 3}));
  EXPECT_TRUE(r.untick.empty());
  EXPECT_EQ(list.last, 2);
  EXPECT_EQ(list.count, 3);
}

// A limit outside 1..16 (none applied yet) never writes outside the row.
TEST(LineupSync, LimitOutsideTheRowStaysInside) {
  for (int limit : {0, -3, 40}) {
    SCOPED_TRACE(limit);
    List list(20, Lineup::red(limit));
    for (int i = 0; i < 20; ++i) list.set(i, true);
    EXPECT_EQ(list.picks[16], -1);
    EXPECT_EQ(list.count, list.last + 1);
  }
}
