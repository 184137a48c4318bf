// SPDX-License-Identifier: MIT
// The map cycle as a model: ticks within each rules mode's limits, levels that
// go with the bot, what a rules switch clears, the map count and the slot on
// show, and a catalogue read anew.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cycle/Cycle.h"
#include "editing/Lineup.h"
#include "editing/Rules.h"
#include "editing/Skill.h"

namespace {

using Names = std::vector<std::string>;

// "B00", "B01", …
std::string bot(int i) {
  std::string name = "B";
  if (i < 10) name += '0';
  name += std::to_string(i);
  return name;
}

// B<from> .. B<to>.
Names bots(int from, int to) {
  Names out;
  for (int i = from; i <= to; ++i) out.push_back(bot(i));
  return out;
}

Names bots(int count) { return bots(0, count - 1); }

Names namesOf(const std::vector<Pick>& picks) {
  Names out;
  for (const Pick& pick : picks) out.push_back(pick.bot);
  return out;
}

Cycle inRules(RulesMode rules) {
  Cycle cycle;
  cycle.applyRules(rules, {"m1", "m2"});
  return cycle;
}

constexpr RulesMode kAllRules[] = {RulesMode::FreeForAll, RulesMode::Tournament,
                                   RulesMode::TeamDeathmatch, RulesMode::CaptureTheFlag,
                                   RulesMode::TeamMod};

}  // namespace

// A step "+B03" ticks B03, "-B03" unticks it.
TEST(CycleLineup, TicksAndUnticksWithinTheLimits) {
  struct Case {
    const char* name;
    RulesMode rules;
    Team team;
    Names steps;
    Names lineup;   // afterwards, oldest first
    Names dropped;  // over the limit, in order
  };
  const auto ticks = [](int from, int to) {
    Names steps;
    for (int i = from; i <= to; ++i) steps.push_back("+" + bot(i));
    return steps;
  };
  const auto plus = [](Names a, const Names& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Case cases[] = {
      {"tick order, not list order", RulesMode::FreeForAll, Team::Red,
       {"+B07", "+B02", "+B11", "+B00"}, {"B07", "B02", "B11", "B00"}, {}},
      {"Free for all holds 16", RulesMode::FreeForAll, Team::Red, ticks(0, 15), bots(16), {}},
      {"a 17th tick drops the first", RulesMode::FreeForAll, Team::Red, ticks(0, 16),
       bots(1, 16), {"B00"}},
      {"Tournament: a new tick replaces the old", RulesMode::Tournament, Team::Red,
       {"+B03", "+B07"}, {"B07"}, {"B03"}},
      {"team red: a 9th drops the oldest", RulesMode::TeamDeathmatch, Team::Red,
       plus(plus({"+B05"}, ticks(0, 4)), ticks(6, 8)),
       {"B00", "B01", "B02", "B03", "B04", "B06", "B07", "B08"}, {"B05"}},
      {"team red over 8", RulesMode::TeamMod, Team::Red, ticks(0, 9),
       bots(2, 9), {"B00", "B01"}},
      {"blue: a 9th drops the oldest", RulesMode::CaptureTheFlag, Team::Blue, ticks(10, 18),
       bots(11, 18), {"B10"}},
      {"no blue list without teams", RulesMode::FreeForAll, Team::Blue, {"+B01"}, {}, {}},
      {"untick the 3rd of 5", RulesMode::FreeForAll, Team::Red,
       {"+B04", "+B02", "+B09", "+B00", "+B07", "-B09"}, {"B04", "B02", "B00", "B07"}, {}},
      {"ticked again goes to the end", RulesMode::FreeForAll, Team::Red,
       {"+B01", "+B02", "+B03", "-B01", "+B01"}, {"B02", "B03", "B01"}, {}},
      {"a tick of a picked bot changes nothing", RulesMode::TeamDeathmatch, Team::Blue,
       {"+B01", "+B02", "+B01"}, {"B01", "B02"}, {}},
      {"untick after the limit dropped one", RulesMode::TeamDeathmatch, Team::Blue,
       plus(ticks(0, 8), {"-B04", "+B00"}), {"B01", "B02", "B03", "B05", "B06", "B07", "B08", "B00"},
       {"B00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cycle cycle = inRules(c.rules);
    Names dropped;
    for (const std::string& step : c.steps) {
      const std::string name = step.substr(1);
      if (step[0] == '-') {
        EXPECT_TRUE(cycle.untick(2, c.team, name));
        continue;
      }
      const bool fresh = !cycle.isPicked(2, c.team, name);
      const TickResult result = cycle.tick(2, c.team, name);
      EXPECT_EQ(result.ticked, fresh && cycle.limit(c.team) > 0) << step;
      if (result.dropped) dropped.push_back(*result.dropped);
    }
    EXPECT_EQ(namesOf(cycle.lineup(2, c.team)), c.lineup);
    EXPECT_EQ(dropped, c.dropped);
    // Nothing reached the other list or another slot.
    EXPECT_TRUE(cycle.lineup(2, c.team == Team::Red ? Team::Blue : Team::Red).empty());
    EXPECT_TRUE(cycle.lineup(1, c.team).empty());
    EXPECT_FALSE(cycle.untick(2, c.team, "B99"));
  }
}

// Long random runs of ticks, unticks and levels against the bot lists' own
// rule (Lineup::sync over list positions, with Skill's levels per item): the
// model by name keeps the same line-up, drops the same bots and holds the
// same level for every bot, ticked or not.
TEST(CycleLineup, AgreesWithTheBotListsOverLongRuns) {
  const Names names = bots(24);
  std::mt19937 random(20260);
  for (const RulesMode rules : kAllRules) {
    for (const Team team : {Team::Red, Team::Blue}) {
      Cycle cycle = inRules(rules);
      if (cycle.limit(team) == 0) continue;
      const int r = rulesIndex(rules);
      const Lineup::Kind kind = team == Team::Red ? Lineup::red(Rules::maxPicks(r)) : Lineup::blue();
      int row[Lineup::kRowSize];
      int last = 0, count = 0;
      Lineup::clear(Lineup::Row{row, last, count});
      std::vector<bool> ticked(names.size(), false);
      Skill::Levels levels(names.size(), 0);
      for (int step = 0; step < 2000; ++step) {
        const int item = int(random() % names.size());
        const std::string& name = names[std::size_t(item)];
        if (random() % 4 == 0) {
          const int level = int(random() % 6);
          Skill::set(levels, item, level);
          ASSERT_TRUE(cycle.setLevel(5, team, name, level));
        } else {
          const bool on = !ticked[std::size_t(item)];
          ticked[std::size_t(item)] = on;
          const Lineup::SyncResult synced = Lineup::sync(Lineup::Row{row, last, count}, ticked, kind);
          for (int gone : synced.untick) ticked[std::size_t(gone)] = false;
          Skill::forget(levels, synced.dropped);
          if (on) {
            const TickResult result = cycle.tick(5, team, name);
            ASSERT_EQ(result.dropped.has_value(), !synced.untick.empty()) << step;
            if (result.dropped) {
              ASSERT_EQ(*result.dropped, names[std::size_t(synced.untick[0])]);
            }
          } else {
            ASSERT_TRUE(cycle.untick(5, team, name));
          }
        }
        std::vector<Pick> expected;
        for (int k = 0; k < count; ++k)
          expected.push_back({names[std::size_t(row[k])], Skill::of(levels, row[k])});
        ASSERT_EQ(cycle.lineup(5, team), expected) << "rules " << r << ", step " << step;
        for (std::size_t i = 0; i < names.size(); ++i)
          ASSERT_EQ(cycle.level(5, team, names[i]), levels[i]) << names[i] << ", step " << step;
      }
    }
  }
}

TEST(CycleLevels, GoWithTheBotAndTournamentSharesTheRedList) {
  Cycle cycle;  // Team Deathmatch
  // A level given before the tick stays with it; the lists keep their own.
  EXPECT_TRUE(cycle.setLevel(0, Team::Red, "Ace", 2));
  cycle.tick(0, Team::Red, "Ace");
  cycle.tick(0, Team::Blue, "Ace");
  EXPECT_TRUE(cycle.setLevel(0, Team::Blue, "Ace", 4));
  EXPECT_EQ(cycle.lineup(0, Team::Red), (std::vector<Pick>{{"Ace", 2}}));
  EXPECT_EQ(cycle.lineup(0, Team::Blue), (std::vector<Pick>{{"Ace", 4}}));
  EXPECT_EQ(cycle.level(1, Team::Red, "Ace"), 0);  // another slot
  // Only 0..5, for a name, in a slot.
  for (const int level : {6, -1, 9})
    EXPECT_FALSE(cycle.setLevel(0, Team::Red, "Ace", level)) << level;
  EXPECT_FALSE(cycle.setLevel(0, Team::Red, "", 3));
  EXPECT_FALSE(cycle.setLevel(kMapSlots, Team::Red, "Ace", 3));
  EXPECT_EQ(cycle.level(0, Team::Red, "Ace"), 2);
  // Unticking forgets the level; ticking again does not bring it back.
  cycle.untick(0, Team::Red, "Ace");
  cycle.tick(0, Team::Red, "Ace");
  EXPECT_EQ(cycle.lineup(0, Team::Red), (std::vector<Pick>{{"Ace", 0}}));
  EXPECT_TRUE(cycle.setLevel(0, Team::Blue, "Ace", 0));
  EXPECT_EQ(cycle.level(0, Team::Blue, "Ace"), 0);

  // Tournament: the duel's bot, ticked or not, has the red list's level.
  cycle.switchRules(RulesMode::Tournament, {"m1"});
  EXPECT_EQ(cycle.tourney(0), (Pick{}));
  cycle.setTourneyBot(0, "Bolt");
  EXPECT_TRUE(cycle.setTourneyLevel(0, 3));
  EXPECT_EQ(cycle.tourney(0), (Pick{"Bolt", 3}));
  EXPECT_EQ(cycle.level(0, Team::Red, "Bolt"), 3);
  EXPECT_TRUE(cycle.lineup(0, Team::Red).empty());
  cycle.tick(0, Team::Red, "Bolt");
  EXPECT_EQ(cycle.lineup(0, Team::Red), (std::vector<Pick>{{"Bolt", 3}}));
  cycle.setLevel(0, Team::Red, "Bolt", 5);
  EXPECT_EQ(cycle.tourney(0).level, 5);
  // Another bot highlighted shows its own level; the first keeps its own.
  cycle.setTourneyBot(0, "Cobra");
  EXPECT_EQ(cycle.tourney(0), (Pick{"Cobra", 0}));
  cycle.setTourneyBot(0, "Bolt");
  EXPECT_EQ(cycle.tourney(0).level, 5);
  // Dropped over the limit, the duel's bot forgets its level too.
  EXPECT_EQ(cycle.tick(0, Team::Red, "Cobra").dropped, std::optional<std::string>("Bolt"));
  EXPECT_EQ(cycle.tourney(0), (Pick{"Bolt", 0}));
  EXPECT_FALSE(cycle.setTourneyLevel(0, 7));
  cycle.setTourneyBot(0, "");
  EXPECT_FALSE(cycle.setTourneyLevel(0, 2));  // no bot, no level
}

// What a switch of rules changes, from every mode to every mode: the maps,
// the line-ups and every level, the limits; never the count, the slot on
// show, a map's own limits or Tournament's bot.
TEST(CycleRules, WhatASwitchClearsAndKeeps) {
  for (const RulesMode from : kAllRules) {
    for (const RulesMode to : kAllRules) {
      SCOPED_TRACE(std::to_string(rulesIndex(from)) + " -> " + std::to_string(rulesIndex(to)));
      Cycle cycle = inRules(from);
      cycle.setMapCount(4);
      cycle.showSlot(3);
      cycle.setMap(3, "m2");
      cycle.setLimits(3, {5, std::nullopt, 2});
      cycle.tick(3, Team::Red, "Ace");
      cycle.setLevel(3, Team::Red, "Ace", 4);
      cycle.tick(3, Team::Blue, "Bolt");
      cycle.setTourneyBot(3, "Duel");
      cycle.setTourneyLevel(3, 2);
      const Cycle before = cycle;

      const RulesChange change = cycle.switchRules(to, {"x", "y"});
      const bool sameMaps = (from == RulesMode::TeamDeathmatch && to == RulesMode::TeamMod) ||
                            (from == RulesMode::TeamMod && to == RulesMode::TeamDeathmatch);
      const bool keepLineups = isTeamMode(from) && isTeamMode(to);
      EXPECT_EQ(change, (RulesChange{!sameMaps, !keepLineups, isTeamMode(from) != isTeamMode(to)}));
      EXPECT_EQ(cycle.rules(), to);
      EXPECT_EQ(cycle.map(3), sameMaps ? "m2" : "x");
      EXPECT_EQ(cycle.map(20), sameMaps ? "m1" : "x");  // beyond the count too
      for (const Team team : {Team::Red, Team::Blue})
        EXPECT_EQ(cycle.lineup(3, team), keepLineups ? before.lineup(3, team) : std::vector<Pick>());
      EXPECT_EQ(cycle.tourney(3), (Pick{"Duel", keepLineups ? 2 : 0}));
      EXPECT_EQ(cycle.mapCount(), 4);
      EXPECT_EQ(cycle.shownSlot(), 3);
      EXPECT_EQ(cycle.limits(3), (MapLimits{5, std::nullopt, 2}));
      EXPECT_EQ(change, rulesChange(from, to));
      // The new limits hold.
      for (const Team team : {Team::Red, Team::Blue}) {
        for (const std::string& name : bots(20)) cycle.tick(0, team, name);
        EXPECT_EQ(int(cycle.lineup(0, team).size()), lineupLimit(to, team));
      }
      // The window's rules adapter says the same.
      const Rules::Switch plan = Rules::plan(rulesIndex(from), rulesIndex(to));
      EXPECT_EQ((RulesChange{plan.refillMaps, plan.resetLineups, plan.rebuildLayout}), change);
      EXPECT_EQ(Rules::maxPicks(rulesIndex(to)), lineupLimit(to, Team::Red));
    }
  }
  // Applied in full, between team modes too; with no map offered no slot has one.
  Cycle cycle = inRules(RulesMode::CaptureTheFlag);
  cycle.tick(0, Team::Blue, "Ace");
  cycle.applyRules(RulesMode::CaptureTheFlag, {});
  EXPECT_TRUE(cycle.lineup(0, Team::Blue).empty());
  EXPECT_EQ(cycle.map(0), "");
}

TEST(CycleMaps, CountSlotOnShowLimitsAndSlotsOutside) {
  Cycle cycle;
  EXPECT_EQ(cycle.rules(), RulesMode::TeamDeathmatch);
  EXPECT_EQ(cycle.mapCount(), 1);
  EXPECT_EQ(cycle.shownSlot(), 0);
  cycle.setMapCount(0);
  EXPECT_EQ(cycle.mapCount(), 1);
  cycle.setMapCount(40);
  EXPECT_EQ(cycle.mapCount(), kMapSlots);
  EXPECT_TRUE(cycle.showSlot(kMapSlots - 1));

  // Only a slot in use comes on show; a lower count brings the last one in use.
  cycle.setMapCount(5);
  EXPECT_EQ(cycle.shownSlot(), 4);
  EXPECT_FALSE(cycle.showSlot(5));
  EXPECT_FALSE(cycle.showSlot(-1));
  EXPECT_EQ(cycle.shownSlot(), 4);
  cycle.setMap(4, "q3dm7");
  cycle.tick(4, Team::Red, "Ace");
  cycle.setMapCount(2);
  EXPECT_EQ(cycle.shownSlot(), 1);
  cycle.setMapCount(5);  // a slot beyond the count keeps what it holds
  EXPECT_EQ(cycle.map(4), "q3dm7");
  EXPECT_EQ(namesOf(cycle.lineup(4, Team::Red)), Names{"Ace"});

  // Random maps' names go to the slots from the first on.
  cycle.setMaps({"a", "b"});
  EXPECT_EQ(cycle.map(0), "a");
  EXPECT_EQ(cycle.map(1), "b");
  EXPECT_EQ(cycle.map(4), "q3dm7");

  // A map's own limits are held within the range.
  cycle.setLimits(1, {150, -3, std::nullopt});
  EXPECT_EQ(cycle.limits(1), (MapLimits{100, 0, std::nullopt}));

  // A slot outside the slots changes nothing and reads empty.
  const Cycle before = cycle;
  for (const int slot : {-1, kMapSlots}) {
    cycle.setMap(slot, "x");
    cycle.setLimits(slot, {1, 1, 1});
    cycle.tick(slot, Team::Red, "Ace");
    cycle.setTourneyBot(slot, "Ace");
    cycle.clearLineups(slot);
    EXPECT_EQ(cycle.map(slot), "");
    EXPECT_EQ(cycle.limits(slot), MapLimits());
    EXPECT_TRUE(cycle.lineup(slot, Team::Red).empty());
    EXPECT_EQ(cycle.tourney(slot), Pick());
  }
  cycle.setMaps(Names(40, "z"));  // no more than the slots
  EXPECT_EQ(cycle.map(kMapSlots - 1), "z");
  cycle.setMaps(Names{"a", "b"});
  for (int s = 2; s < kMapSlots; ++s) cycle.setMap(s, before.map(s));
  EXPECT_EQ(cycle, before);
}

TEST(CycleLineup, ClearingASlotForgetsItsLevelsAndKeepsTheDuelsBot) {
  Cycle cycle;
  for (const int slot : {0, 1}) {
    cycle.tick(slot, Team::Red, "Ace");
    cycle.tick(slot, Team::Blue, "Bolt");
    cycle.setLevel(slot, Team::Red, "Cobra", 3);  // not ticked
    cycle.setTourneyBot(slot, "Cobra");
  }
  cycle.clearLineups(0);
  EXPECT_TRUE(cycle.lineup(0, Team::Red).empty());
  EXPECT_TRUE(cycle.lineup(0, Team::Blue).empty());
  EXPECT_EQ(cycle.tourney(0), (Pick{"Cobra", 0}));
  EXPECT_EQ(cycle.tourney(1), (Pick{"Cobra", 3}));
  cycle.clearAllLineups();
  EXPECT_TRUE(cycle.lineup(1, Team::Blue).empty());
  EXPECT_EQ(cycle.tourney(1), (Pick{"Cobra", 0}));
}

// A catalogue read anew (an import added maps and bots): everything stays
// by name; what is gone leaves, and a slot without its map or duel's bot
// takes the first.
TEST(CycleCatalogue, FollowsACatalogueByName) {
  Cycle cycle;
  cycle.setMap(0, "kept");
  cycle.setMap(1, "gone");
  cycle.tick(0, Team::Red, "Ace");
  cycle.tick(0, Team::Red, "Gone");
  cycle.tick(0, Team::Red, "Cobra");
  cycle.setLevel(0, Team::Red, "Cobra", 5);
  cycle.setLevel(0, Team::Red, "Gone", 2);
  cycle.setLevel(0, Team::Blue, "Bolt", 1);  // not ticked: kept too
  cycle.setTourneyBot(0, "Cobra");
  cycle.setTourneyBot(1, "Gone");
  cycle.setLimits(1, {3, std::nullopt, std::nullopt});

  cycle.followCatalogue({"new", "kept"}, {"New", "Ace", "Bolt", "Cobra"});
  EXPECT_EQ(cycle.map(0), "kept");
  EXPECT_EQ(cycle.map(1), "new");
  EXPECT_EQ(cycle.map(2), "new");  // none before: the first
  EXPECT_EQ(cycle.lineup(0, Team::Red), (std::vector<Pick>{{"Ace", 0}, {"Cobra", 5}}));
  EXPECT_EQ(cycle.level(0, Team::Red, "Gone"), 0);
  EXPECT_EQ(cycle.level(0, Team::Blue, "Bolt"), 1);
  EXPECT_EQ(cycle.tourney(0), (Pick{"Cobra", 5}));
  EXPECT_EQ(cycle.tourney(1).bot, "New");
  EXPECT_EQ(cycle.tourney(2).bot, "New");
  EXPECT_EQ(cycle.limits(1).frag, 3);

  cycle.followCatalogue({}, {});
  EXPECT_EQ(cycle.map(0), "");
  EXPECT_TRUE(cycle.lineup(0, Team::Red).empty());
  EXPECT_EQ(cycle.tourney(0), Pick());
}
