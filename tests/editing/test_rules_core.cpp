// SPDX-License-Identifier: MIT
// The rules table: which maps each mode offers and which bot a player model
// selection names.
#include <gtest/gtest.h>

#include "editing/Rules.h"

namespace {
// The title stays empty because the expectations compare names. The three flags follow in the
// order teams, ctf, tourney.
TMapEntry map(const char* name, bool teams, bool ctf, bool tourney) {
  return TMapEntry{name, "", teams, ctf, tourney};
}
}  // namespace

TEST(Rules, MapsOfferedPerMode) {
  const std::vector<TMapEntry> maps = {
      map("teams", true, false, false), map("ctf", false, true, false),
      map("tourney", false, false, true), map("all", true, true, true),
      map("none", false, false, false), map("teams+ctf", true, true, false)};
  using Names = std::vector<std::string>;
  // Mode 0 takes a map with the teams or the tourney flag, so "ctf" and "none" drop out. The names
  // keep the order of the table.
  EXPECT_EQ(Rules::mapNames(0, maps), (Names{"teams", "tourney", "all", "teams+ctf"}));
  EXPECT_EQ(Rules::mapNames(1, maps), (Names{"tourney", "all"}));
  EXPECT_EQ(Rules::mapNames(2, maps), (Names{"teams", "all", "teams+ctf"}));
  EXPECT_EQ(Rules::mapNames(3, maps), (Names{"ctf", "all", "teams+ctf"}));
  EXPECT_EQ(Rules::mapNames(4, maps), Rules::mapNames(2, maps));
  // An index past either end of the modes 0 to 4 gives an empty list.
  EXPECT_TRUE(Rules::mapNames(5, maps).empty());
  EXPECT_TRUE(Rules::mapNames(-1, maps).empty());
}

TEST(Rules, WhatASwitchChanges) {
  struct Row { int prev, next; bool maps, lineups, layout; };
  // Lineups reset when either mode is below 2, and the layout is rebuilt when the switch crosses
  // between 0..1 and 2..4. Choosing the same mode again still refills the maps, while going
  // between 2 and 4 does not.
  const Row rows[] = {
      {2, 4, false, false, false}, {4, 2, false, false, false}, {2, 3, true, false, false},
      {3, 4, true, false, false},  {0, 1, true, true, false},   {1, 0, true, true, false},
      {0, 2, true, true, true},    {3, 1, true, true, true},    {0, 0, true, true, false},
      {3, 3, true, false, false},  {2, 2, true, false, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.prev) + " -> " + std::to_string(r.next));
    const Rules::Switch s = Rules::plan(r.prev, r.next);
    EXPECT_EQ(s.refillMaps, r.maps);
    EXPECT_EQ(s.resetLineups, r.lineups);
    EXPECT_EQ(s.rebuildLayout, r.layout);
  }
}

TEST(Rules, PlayerModelSelectionNeverLeavesTheCatalogue) {
  const std::vector<TBotEntry> bots = {{"Anarki", true, "anarki_default"},
                                       {"Crash", false, "crash_default"},
                                       {"Doom", true, "doom_default"}};
  using Ids = std::vector<int>;
  EXPECT_EQ(Rules::modelNames(false, bots), (std::vector<std::string>{"Anarki", "Crash", "Doom"}));
  EXPECT_EQ(Rules::modelNames(true, bots), (std::vector<std::string>{"Anarki", "Doom"}));
  EXPECT_EQ(Rules::modelBots(false, 1, "Crash", bots), Ids{1});
  EXPECT_EQ(Rules::modelBots(false, 3, "", bots), Ids{});
  EXPECT_EQ(Rules::modelBots(false, -1, "", bots), Ids{});
  // Position 1 of the team list is Doom, whose catalogue index is 2, so the position cannot serve
  // as the bot's index.
  EXPECT_EQ(Rules::modelBots(true, 1, "Doom", bots), Ids{2});
  EXPECT_EQ(Rules::modelBots(true, 0, "doom", bots), Ids{});
  // A negative position selects nothing, even beside a name that exists.
  EXPECT_EQ(Rules::modelBots(true, -1, "Doom", bots), Ids{});
}
