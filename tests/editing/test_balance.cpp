// SPDX-License-Identifier: MIT
// "Balance skills": the levels that bring the player's expected place to the
// middle, or the two sides' strengths level, and what it does to the cycle.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editing/Balance.h"

namespace {

using Balance::Bot;

Bot bot(std::array<double, 5> values, int level) {
  Bot b;
  for (std::size_t l = 0; l < 5; ++l) b.value[l + 1] = values[l];
  b.level = level;
  return b;
}

// The best sum any choice of levels reaches, tried in full.
double bestGap(const std::vector<Bot>& bots, double target) {
  double best = std::numeric_limits<double>::infinity();
  std::vector<int> levels(bots.size(), 1);
  for (;;) {
    double sum = 0;
    for (std::size_t b = 0; b < bots.size(); ++b) sum += bots[b].value[std::size_t(levels[b])];
    best = std::min(best, std::abs(sum - target));
    std::size_t b = 0;
    while (b < levels.size() && ++levels[b] > 5) levels[b++] = 1;
    if (b == levels.size()) return best;
  }
}

Cycle inRules(RulesMode rules) {
  Cycle cycle;
  cycle.applyRules(rules, {"alpha", "bravo"});
  return cycle;
}

// Every bot's chance to end ahead of the player rises with its level by its
// own steps; "Weak" never gets ahead below level 3.
Balance::Ratings table() {
  Balance::Ratings ratings;
  ratings.group = 3;
  ratings.chanceAhead = [](const std::string& name, int level) {
    if (name == "Weak") return std::array{0.0, 0.0, 0.0, 0.1, 0.4, 0.7}[std::size_t(level)];
    return std::array{0.0, 0.3, 0.45, 0.7, 0.95, 0.99}[std::size_t(level)];
  };
  ratings.rating = [](const std::string&, int level) { return 1100.0 + 200 * level; };
  return ratings;
}

}  // namespace

TEST(BalanceForPlace, MovesEachBotTowardsTheMiddle) {
  struct Row {
    const char* what;
    std::vector<Bot> bots;
    int group;
    std::vector<int> levels;
  } rows[] = {
      {"a bot the player always beats at level 2 goes up",
       {bot({0, 0, 0.2, 0.45, 0.8}, 2)}, 2, {4}},
      {"a bot that always wins at level 4 goes down",
       {bot({0.3, 0.55, 0.9, 1, 1}, 4)}, 4, {2}},
      {"equal at every level: each keeps its own",
       {bot({0.5, 0.5, 0.5, 0.5, 0.5}, 1), bot({0.5, 0.5, 0.5, 0.5, 0.5}, 5)}, 3, {1, 5}},
      {"equal at every level: one that follows the group takes the group's",
       {bot({0.2, 0.2, 0.2, 0.2, 0.2}, 0)}, 2, {2}},
      {"two levels as near: the one nearer the bot's own",
       {bot({0.1, 0.4, 0.6, 0.8, 0.9}, 5)}, 1, {3}},
      {"as near and as near to its own: the one nearer the group's",
       {bot({0.1, 0.2, 0.4, 0.9, 0.6}, 4)}, 1, {3}},
      {"the same with the group above",
       {bot({0.1, 0.2, 0.4, 0.9, 0.6}, 4)}, 5, {5}},
      {"no bots", {}, 4, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(Balance::forPlace(row.bots, row.group), row.levels);
  }
}

TEST(BalanceForPlace, ReachesTheBestSumOfAnyChoice) {
  // Chances that differ from bot to bot, checked against every choice there is.
  std::uint32_t seed = 7;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return double(seed >> 8) / double(1u << 24);
  };
  for (int round = 0; round < 20; ++round) {
    std::vector<Bot> bots;
    const int count = 1 + round % 6;
    for (int b = 0; b < count; ++b) {
      double chance = 0;
      Bot one;
      one.level = 1 + b % 5;
      for (int l = 1; l <= 5; ++l) one.value[std::size_t(l)] = chance += next() / 5;
      bots.push_back(one);
    }
    const std::vector<int> levels = Balance::forPlace(bots, 3);
    const double middle = (double(count) + 2) / 2;
    // Within the search's step of the best there is.
    EXPECT_NEAR(std::abs(Balance::expectedPlace(bots, levels) - middle),
                bestGap(bots, double(count) / 2), 0.01)
        << "round " << round;
  }
}

TEST(BalanceForTeams, PutsTheStrongerBotsAgainstThePlayersSide) {
  for (const bool playerRed : {true, false}) {
    SCOPED_TRACE(playerRed ? "player on red" : "player on blue");
    Balance::Sides sides;
    const Bot same = bot({1000, 1200, 1400, 1600, 1800}, 0);
    sides.bots = {same, same, same, same};
    sides.red = {true, true, false, false};
    sides.player = 1500;
    sides.playerRed = playerRed;
    const std::vector<int> levels = Balance::forTeams(sides, 3);
    ASSERT_EQ(levels.size(), 4u);
    const int mine = playerRed ? levels[0] + levels[1] : levels[2] + levels[3];
    const int theirs = playerRed ? levels[2] + levels[3] : levels[0] + levels[1];
    EXPECT_LT(mine, theirs);
    const std::array<double, 2> sum = Balance::strengths(sides, levels);
    EXPECT_LT(std::abs(sum[0] - sum[1]) / (sum[0] + sum[1]), 0.1);
  }
}

TEST(BalanceForTeams, SixteenBotsTakeNoTime) {
  // Eight a side, ratings that differ by bot: as even as any choice, quickly.
  Balance::Sides sides;
  for (int b = 0; b < 16; ++b) {
    const double base = 1000 + 37.0 * b;
    sides.bots.push_back(bot({base, base + 150, base + 300, base + 450, base + 600}, 0));
    sides.red.push_back(b % 2 == 0);
  }
  const std::vector<int> levels = Balance::forTeams(sides, 4);
  const std::array<double, 2> sum = Balance::strengths(sides, levels);
  EXPECT_LT(std::abs(sum[0] - sum[1]) / (sum[0] + sum[1]), 0.001);
  EXPECT_EQ(Balance::forTeams(sides, 4), levels);
}

TEST(BalanceCycle, SetsTheLevelsOfTheTickedBots) {
  Cycle cycle = inRules(RulesMode::FreeForAll);
  cycle.tick(0, Team::Red, "Weak");
  cycle.tick(0, Team::Red, "Sharp");
  cycle.setLevel(0, Team::Red, "Sharp", 4);
  cycle.setLevel(0, Team::Red, "Idle", 5);  // not ticked: left alone
  Balance::Ratings ratings = table();
  ratings.group = 2;
  const Balance::Outcome outcome = Balance::balanceSlot(cycle, 0, ratings);
  EXPECT_TRUE(outcome.balanced);
  // Weak (at the group's 2, never ahead) goes up to 5 (0.7) and Sharp down
  // to 1 (0.3): the middle of three, 2, exactly.
  EXPECT_EQ(cycle.level(0, Team::Red, "Weak"), 5);
  EXPECT_EQ(cycle.level(0, Team::Red, "Sharp"), 1);
  EXPECT_EQ(cycle.level(0, Team::Red, "Idle"), 5);
  EXPECT_NEAR(outcome.place, 2.0, 1e-9);
  EXPECT_EQ(outcome.players, 3);
}

TEST(BalanceCycle, TournamentBalancesTheDuelOpponent) {
  Cycle cycle = inRules(RulesMode::Tournament);
  cycle.setTourneyBot(0, "Weak");
  const Balance::Outcome outcome = Balance::balanceSlot(cycle, 0, table());
  EXPECT_EQ(cycle.tourney(0).level, 4);
  EXPECT_NEAR(outcome.place, 1.4, 1e-9);
  EXPECT_EQ(outcome.players, 2);
}

TEST(BalanceCycle, TeamsSetBothSides) {
  Cycle cycle = inRules(RulesMode::TeamDeathmatch);
  cycle.tick(0, Team::Red, "Ally");
  cycle.tick(0, Team::Blue, "Foe");
  Balance::Ratings ratings = table();
  ratings.player = 1500;
  ratings.side = 1;  // the player on blue: red gets the stronger bot
  const Balance::Outcome outcome = Balance::balanceSlot(cycle, 0, ratings);
  EXPECT_TRUE(outcome.team);
  EXPECT_GT(cycle.level(0, Team::Red, "Ally"), cycle.level(0, Team::Blue, "Foe"));
  EXPECT_GT(outcome.red, 0);
  EXPECT_GT(outcome.blue, 0);
}

TEST(BalanceCycle, AnEmptyLineupChangesNothing) {
  for (const RulesMode rules : {RulesMode::FreeForAll, RulesMode::TeamDeathmatch}) {
    Cycle cycle = inRules(rules);
    cycle.setLevel(0, Team::Red, "Untick", 2);
    const Cycle before = cycle;
    EXPECT_FALSE(Balance::balanceSlot(cycle, 0, table()).balanced);
    EXPECT_FALSE(Balance::balanceSlot(cycle, kMapSlots, table()).balanced);
    EXPECT_EQ(cycle, before);
  }
}

TEST(BalanceCycle, AllUsedMapsStopAtTheCycleCount) {
  Cycle cycle = inRules(RulesMode::FreeForAll);
  cycle.setMapCount(32);
  for (int s = 0; s < kMapSlots; ++s) cycle.tick(s, Team::Red, "Weak");
  cycle.setMapCount(2);
  cycle.showSlot(1);
  const Balance::Outcome outcome = Balance::balanceCycle(cycle, table());
  EXPECT_EQ(cycle.level(0, Team::Red, "Weak"), 4);
  EXPECT_EQ(cycle.level(1, Team::Red, "Weak"), 4);
  EXPECT_EQ(cycle.level(2, Team::Red, "Weak"), 0);
  EXPECT_NEAR(outcome.place, 1.4, 1e-9);
  // The map on show without bots: the outcome of the first map balanced.
  cycle.untick(1, Team::Red, "Weak");
  EXPECT_TRUE(Balance::balanceCycle(cycle, table()).balanced);
}
