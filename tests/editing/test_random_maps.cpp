// SPDX-License-Identifier: MIT
// "Random maps": a different map for every slot, every map used before any
// repeats, only the maps the rules offer, and draws spread evenly.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "editing/Random.h"
#include "editing/RandomMaps.h"
#include "editing/Rules.h"

namespace {

std::vector<std::string> names(int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(std::string("m").append(std::to_string(i)));
  return out;
}

}  // namespace

TEST(RandomMaps, EveryMapOnceBeforeAnyRepeats) {
  struct Row {
    int offered, slots;
  } rows[] = {{10, 3}, {5, 5}, {3, 10}, {1, 4}, {2, 7}};
  for (const Row& r : rows) {
    for (std::uint32_t seed = 1; seed <= 50; ++seed) {
      TRandom::seed(seed);
      const std::vector<int> picks = RandomMaps::draw(names(r.offered), r.slots, TRandom::next);
      ASSERT_EQ(int(picks.size()), r.slots) << r.offered << "/" << r.slots;
      // Each run of `offered` slots holds every map once; the slots before
      // the end of a round hold different maps.
      for (int start = 0; start < r.slots; start += r.offered) {
        std::set<int> round;
        for (int i = start; i < std::min(r.slots, start + r.offered); ++i) {
          const int pick = picks[std::size_t(i)];
          ASSERT_TRUE(pick >= 0 && pick < r.offered);
          round.insert(pick);
        }
        EXPECT_EQ(int(round.size()), std::min(r.slots - start, r.offered))
            << "seed " << seed << ", " << r.offered << " maps in " << r.slots << " slots";
      }
      // No map follows itself while there is another.
      for (std::size_t i = 1; r.offered > 1 && i < picks.size(); ++i)
        EXPECT_NE(picks[i], picks[i - 1]) << "seed " << seed;
    }
  }
}

TEST(RandomMaps, NothingToDrawGivesNothing) {
  const auto never = [] { return ADD_FAILURE(), 0; };
  EXPECT_TRUE(RandomMaps::draw({}, 3, never).empty());
  EXPECT_TRUE(RandomMaps::draw(names(4), 0, never).empty());
}

TEST(RandomMaps, ANameListedTwiceCountsOnce) {
  // Three different maps in five items: three slots take all three, at their
  // first positions.
  const std::vector<std::string> offered = {"a", "b", "a", "c", "b"};
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    TRandom::seed(seed);
    const std::vector<int> picks = RandomMaps::draw(offered, 3, TRandom::next);
    EXPECT_EQ(std::set<int>(picks.begin(), picks.end()), (std::set<int>{0, 1, 3}));
  }
  EXPECT_EQ(RandomMaps::distinctMaps(offered), 3);
}

TEST(RandomMaps, OnlyTheMapsTheRulesOffer) {
  // Name, title, teams, CTF, tournament.
  const std::vector<TMapEntry> catalogue = {{"team", "", true, false, false},
                                            {"ctf", "", false, true, false},
                                            {"duel", "", false, false, true},
                                            {"all", "", true, true, true}};
  const std::map<int, std::set<std::string>> offered = {
      {0, {"team", "duel", "all"}}, {1, {"duel", "all"}}, {2, {"team", "all"}},
      {3, {"ctf", "all"}},          {4, {"team", "all"}}};
  for (const auto& [rules, expected] : offered) {
    TRandom::seed(std::uint32_t(rules + 3));
    const std::vector<std::string> list = Rules::mapNames(rules, catalogue);
    std::set<std::string> drawn;
    for (int pick : RandomMaps::draw(list, 4, TRandom::next)) drawn.insert(list[std::size_t(pick)]);
    EXPECT_EQ(drawn, expected) << "rules " << rules;
  }
}

TEST(RandomMaps, DrawsAreEven) {
  // 32768 is no multiple of 3: without redrawing the top values, 0 would
  // come once more than 2 over the generator's whole range.
  // 32766 and 32767 are drawn again; every value below counts.
  std::map<int, int> seen;
  for (int r = 0; r < 32766; ++r) ++seen[RandomMaps::evenly(3, [r] { return r; })];
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(seen[1], seen[2]);
  // A value above the limit is drawn again, and the next one counts.
  std::vector<int> draws = {32767, 4};
  std::size_t next = 0;
  EXPECT_EQ(RandomMaps::evenly(3, [&] { return draws.at(next++); }), 1);
  EXPECT_EQ(next, 2u);
  // Over many draws from the generator, every slot's map is spread evenly.
  TRandom::seed(99);
  std::map<int, int> firsts;
  for (int i = 0; i < 6000; ++i) ++firsts[RandomMaps::draw(names(6), 1, TRandom::next).front()];
  for (const auto& [map, count] : firsts) EXPECT_NEAR(count, 1000, 150) << map;
}

// "Random maps" on the cycle: the slots in use take the drawn maps by name;
// the bots and the slots beyond the count keep what they hold.
TEST(RandomMaps, TheCyclesSlotsInUseTakeTheDrawnMaps) {
  const std::vector<std::string> offered = {"a", "b", "a", "c"};
  Cycle cycle;
  cycle.setMapCount(5);
  cycle.setMap(5, "kept");
  cycle.tick(1, Team::Red, "Bot");
  TRandom::seed(8);
  const std::vector<int> picks = RandomMaps::draw(offered, 5, TRandom::next);
  TRandom::seed(8);
  RandomMaps::drawMaps(cycle, offered, TRandom::next);
  for (int s = 0; s < 5; ++s) EXPECT_EQ(cycle.map(s), offered[std::size_t(picks[std::size_t(s)])]);
  EXPECT_EQ(cycle.map(5), "kept");
  EXPECT_TRUE(cycle.isPicked(1, Team::Red, "Bot"));
  RandomMaps::drawMaps(cycle, {}, [] { return ADD_FAILURE(), 0; });
  EXPECT_EQ(cycle.map(0), offered[std::size_t(picks[0])]);
}
