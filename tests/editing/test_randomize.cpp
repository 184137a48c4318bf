// SPDX-License-Identifier: MIT
// The random line-up generator: counts per side, drawing that always ends,
// and "Generate" on the cycle.
#include <gtest/gtest.h>

#include <set>

#include "editing/Random.h"
#include "editing/RandomMaps.h"
#include "editing/Randomize.h"

namespace {

std::vector<std::string> teamBots(int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(std::string("Bot").append(std::to_string(i)));
  return out;
}

std::vector<std::string> namesOf(const std::vector<Pick>& picks) {
  std::vector<std::string> out;
  for (const Pick& pick : picks) out.push_back(pick.bot);
  return out;
}

Cycle inRules(RulesMode rules) {
  Cycle cycle;
  cycle.applyRules(rules, {"alpha", "bravo"});
  return cycle;
}

// The picks are distinct bots of the lists, within the limits, and no bot is
// on both sides under "Same bot only on 1 team".
void checkLineups(const Cycle& cycle, int slot, const std::vector<std::string>& bots, bool sameBotRule) {
  for (const Team team : {Team::Red, Team::Blue}) {
    const std::vector<std::string> names = namesOf(cycle.lineup(slot, team));
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    EXPECT_LE(int(names.size()), cycle.limit(team));
    for (const std::string& name : names) {
      EXPECT_NE(std::find(bots.begin(), bots.end(), name), bots.end()) << name;
      if (sameBotRule && team == Team::Blue) {
        EXPECT_FALSE(cycle.isPicked(slot, Team::Red, name)) << name;
      }
    }
  }
}

}  // namespace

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

TEST(Generate, CountsFollowRulesSideHumansAndLimits) {
  struct Row {
    const char* name;
    RulesMode rules;
    int side, players, same, opponents, red, blue;
  } rows[] = {
      {"TDM red side", RulesMode::TeamDeathmatch, 0, 4, 0, 0, 3, 4},
      {"TDM blue side", RulesMode::TeamDeathmatch, 1, 4, 0, 0, 4, 3},
      {"CTF with humans", RulesMode::CaptureTheFlag, 0, 4, 2, 4, 1, 0},
      {"Team Mod, nobody", RulesMode::TeamMod, 0, 0, 0, 0, 0, 0},
      {"team limits", RulesMode::TeamMod, 1, 12, 0, 1, 8, 8},
      {"Free for all", RulesMode::FreeForAll, 0, 5, 0, 0, 5, 0},
      {"humans count in team modes only", RulesMode::FreeForAll, 1, 5, 2, 3, 5, 0},
      {"Free for all's limit", RulesMode::FreeForAll, 0, 20, 0, 0, 16, 0},
      {"Tournament", RulesMode::Tournament, 1, 3, 0, 0, 1, 0},
  };
  const std::vector<std::string> bots = teamBots(20);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TRandom::seed(5);
    Cycle cycle = inRules(r.rules);
    // A blue line-up left from before goes, even where no blue bot is drawn.
    cycle.tick(0, Team::Blue, "Bot2");
    TGenerator generator;
    generator.side = r.side;
    generator.players = r.players;
    generator.sameTeam = r.same;
    generator.opponents = r.opponents;
    GenerateLineup(cycle, 0, generator, bots, TRandom::next);
    EXPECT_EQ(int(cycle.lineup(0, Team::Red).size()), r.red);
    EXPECT_EQ(int(cycle.lineup(0, Team::Blue).size()), r.blue);
    checkLineups(cycle, 0, bots, false);
  }
}

TEST(Generate, SameBotRuleAndTooFewBots) {
  TRandom::seed(11);
  Cycle cycle = inRules(RulesMode::TeamDeathmatch);
  TGenerator generator;
  generator.players = 3;
  generator.sameBotOnOneTeam = true;
  const std::vector<std::string> six = teamBots(6);
  for (int run = 0; run < 30; ++run) {
    GenerateLineup(cycle, 0, generator, six, TRandom::next);
    checkLineups(cycle, 0, six, true);
  }
  // Six asked on each side: red takes five, blue the one left over.
  generator.players = 6;
  GenerateLineup(cycle, 0, generator, six, TRandom::next);
  EXPECT_EQ(cycle.lineup(0, Team::Red).size(), 5u);
  EXPECT_EQ(cycle.lineup(0, Team::Blue).size(), 1u);
  checkLineups(cycle, 0, six, true);
  // Two bots, both on red: blue gets none; without the rule, both.
  generator.players = 8;
  GenerateLineup(cycle, 0, generator, teamBots(2), TRandom::next);
  EXPECT_EQ(cycle.lineup(0, Team::Red).size(), 2u);
  EXPECT_TRUE(cycle.lineup(0, Team::Blue).empty());
  generator.sameBotOnOneTeam = false;
  GenerateLineup(cycle, 0, generator, teamBots(2), TRandom::next);
  EXPECT_EQ(cycle.lineup(0, Team::Blue).size(), 2u);
  // No bots at all: nothing drawn, the generator never asked.
  GenerateLineup(cycle, 0, generator, {}, [] { return ADD_FAILURE(), 0; });
  EXPECT_TRUE(cycle.lineup(0, Team::Red).empty());
  EXPECT_TRUE(cycle.lineup(0, Team::Blue).empty());
}

// The draws in their order: red's bots, red's levels, blue's bots, blue's
// levels; a taken bot is drawn again. Bots picked before forget their
// levels; a drawn bot without "Random skills" keeps the one it has.
TEST(Generate, DrawsBotsThenLevelsSideBySide) {
  Cycle cycle = inRules(RulesMode::TeamDeathmatch);
  cycle.tick(0, Team::Red, "Bot3");
  cycle.setLevel(0, Team::Red, "Bot3", 5);
  cycle.tick(0, Team::Blue, "Bot1");
  cycle.setLevel(0, Team::Blue, "Bot1", 2);
  TGenerator generator;
  generator.players = 3;  // red side: 2 red, 3 blue
  generator.sameBotOnOneTeam = true;
  generator.randomSkills = true;
  generator.group = 3;
  const std::vector<int> draws = {1, 1, 4,  // red: Bot1, (Bot1 again), Bot4
                                  0, 2,     // their levels: 2, 4
                                  4, 0, 2, 5,  // blue: (Bot4 is red), Bot0, Bot2, Bot5
                                  1, 1, 0};    // their levels: 3, 3, 2
  std::size_t next = 0;
  GenerateLineup(cycle, 0, generator, teamBots(6), [&] { return draws.at(next++); });
  EXPECT_EQ(next, draws.size());
  EXPECT_EQ(cycle.lineup(0, Team::Red), (std::vector<Pick>{{"Bot1", 2}, {"Bot4", 4}}));
  EXPECT_EQ(cycle.lineup(0, Team::Blue), (std::vector<Pick>{{"Bot0", 3}, {"Bot2", 3}, {"Bot5", 2}}));
  EXPECT_EQ(cycle.level(0, Team::Red, "Bot3"), 0);

  // Tournament: the duel's bot keeps its level when drawn; the old pick's goes.
  cycle = inRules(RulesMode::Tournament);
  cycle.tick(0, Team::Red, "Bot1");
  cycle.setLevel(0, Team::Red, "Bot1", 5);
  cycle.setTourneyBot(0, "Bot3");
  cycle.setTourneyLevel(0, 2);
  generator = TGenerator();
  generator.players = 1;
  GenerateLineup(cycle, 0, generator, teamBots(6), [] { return 3; });
  EXPECT_EQ(cycle.lineup(0, Team::Red), (std::vector<Pick>{{"Bot3", 2}}));
  EXPECT_EQ(cycle.tourney(0), (Pick{"Bot3", 2}));
  EXPECT_EQ(cycle.level(0, Team::Red, "Bot1"), 0);
}

TEST(Generate, EveryUsedSlotAndTheFirstCycle) {
  TRandom::seed(3);
  const std::vector<std::string> bots = teamBots(6);
  Cycle cycle = inRules(RulesMode::CaptureTheFlag);
  cycle.setMapCount(3);
  cycle.tick(4, Team::Red, "Bot1");  // beyond the cycle: untouched
  TGenerator generator;
  generator.players = 4;
  GenerateLineups(cycle, generator, bots, TRandom::next);
  for (int s = 0; s < 3; ++s) {
    EXPECT_EQ(cycle.lineup(s, Team::Red).size(), 3u) << s;
    EXPECT_EQ(cycle.lineup(s, Team::Blue).size(), 4u) << s;
  }
  EXPECT_EQ(namesOf(cycle.lineup(4, Team::Red)), std::vector<std::string>{"Bot1"});
  EXPECT_TRUE(cycle.lineup(3, Team::Red).empty());

  // A first start: as many maps as asked, no more than the rules offer, each
  // different, with bots; the first on show.
  const std::vector<std::string> offered = {"a", "b", "a", "c"};
  for (const int asked : {2, 3, 5}) {
    Cycle first = inRules(RulesMode::TeamDeathmatch);
    first.setMapCount(8);
    first.showSlot(6);
    FillFirstCycle(first, asked, offered, generator, bots, TRandom::next);
    const int n = std::min(asked, 3);
    EXPECT_EQ(first.mapCount(), n);
    EXPECT_EQ(first.shownSlot(), 0);
    std::set<std::string> maps;
    for (int s = 0; s < n; ++s) {
      maps.insert(first.map(s));
      EXPECT_EQ(first.lineup(s, Team::Blue).size(), 4u);
    }
    EXPECT_EQ(int(maps.size()), n);
    EXPECT_TRUE(first.lineup(n, Team::Red).empty());
  }
  Cycle none = inRules(RulesMode::TeamDeathmatch);
  FillFirstCycle(none, 3, {}, generator, bots, TRandom::next);
  EXPECT_EQ(none, inRules(RulesMode::TeamDeathmatch));
}
