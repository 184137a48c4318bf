// SPDX-License-Identifier: MIT
// The random line-up generator: counts per side, drawing that always ends,
// and the window's "Generate" over the line-up tables.
#include <gtest/gtest.h>

#include <set>

#include "editing/Random.h"
#include "editing/Randomize.h"

TEST(LineupCounts, FollowRulesSideAndHumans) {
  struct Row {
    int rules, side, players, same, opponents, red, blue;
  } rows[] = {
      {2, 0, 4, 0, 0, 3, 4},  // Team Deathmatch, Red: the player takes a red place
      {2, 1, 4, 0, 0, 4, 3},  // the same on Blue
      {3, 0, 4, 2, 4, 1, 0},  // two humans with me, four against
      {3, 1, 4, 2, 4, 0, 1},
      {4, 0, 0, 0, 0, -1, 0},  // nothing asked: nothing drawn (a negative count picks none)
      {0, 0, 5, 0, 0, 5, 5},   // Free for all: the red count is P; blue is never drawn
      {1, 0, 1, 0, 0, 1, 1},   // Tournament
      {1, 1, 1, 0, 0, 1, 1},
  };
  for (const Row& r : rows) {
    const TLineupCounts c = LineupCounts(r.rules, r.side, r.players, r.same, r.opponents);
    EXPECT_EQ(c.red, r.red) << r.rules << "/" << r.side;
    EXPECT_EQ(c.blue, r.blue) << r.rules << "/" << r.side;
  }
}

TEST(DrawPicks, DistinctItemsInDrawOrder) {
  TRandom::seed(7);
  const std::vector<int> picks = DrawPicks(5, 9, {}, TRandom::next);
  ASSERT_EQ(picks.size(), 5u);
  EXPECT_EQ(std::set<int>(picks.begin(), picks.end()).size(), 5u);
  for (int c : picks) EXPECT_TRUE(c >= 0 && c < 9);
}

TEST(DrawPicks, RedrawsTakenItemsWithoutCountingThem) {
  // The draws 0, 0, 1 give the picks 0 and 1: the second 0 is drawn again.
  std::vector<int> draws = {0, 0, 1};
  std::size_t next = 0;
  const auto picks = DrawPicks(2, 4, {}, [&] { return draws.at(next++); });
  EXPECT_EQ(picks, (std::vector<int>{0, 1}));
  EXPECT_EQ(next, 3u);
}

TEST(DrawPicks, StopsWhenNoAcceptableItemIsLeft) {
  TRandom::seed(1);
  // More asked than the list holds.
  EXPECT_EQ(DrawPicks(8, 3, {}, TRandom::next).size(), 3u);
  // An empty list draws nothing and never calls the generator.
  EXPECT_TRUE(DrawPicks(4, 0, {}, [] { return ADD_FAILURE(), 0; }).empty());
  // Every item excluded by the same-bot rule.
  EXPECT_TRUE(DrawPicks(2, 3, {true, true, true}, TRandom::next).empty());
  // Excluded items are never picked.
  const auto picks = DrawPicks(8, 4, {true, false, true, false}, TRandom::next);
  EXPECT_EQ(std::set<int>(picks.begin(), picks.end()), (std::set<int>{1, 3}));
}

TEST(Random, FixedSeedRepeatsAndStaysInRange) {
  TRandom::setFixedSeed(42);
  TRandom::seedFromClock();
  std::vector<int> first;
  for (int i = 0; i < 1000; ++i) {
    const int v = TRandom::next();
    ASSERT_TRUE(v >= 0 && v <= 32767);
    first.push_back(v);
  }
  TRandom::seedFromClock();
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(TRandom::next(), first[std::size_t(i)]);
  TRandom::setFixedSeed(std::nullopt);
}
