// SPDX-License-Identifier: MIT
// A bot's own skill level: names, keys, the level the game gets, and the
// generator's draw around the group's level.
#include <gtest/gtest.h>

#include <map>

#include "editing/Skill.h"

TEST(Skill, NamesKeysAndTheLevelGiven) {
  EXPECT_EQ(Skill::description(2), "Skill: Bring it on");
  EXPECT_EQ(Skill::description(0), "Skill: as Bot Skill");
  EXPECT_EQ(Skill::description(9), "Skill: as Bot Skill");
  EXPECT_EQ(Skill::levelName(5), "Nightmare!");
  EXPECT_EQ(Skill::levelForKey('0'), 0);
  EXPECT_EQ(Skill::levelForKey('5'), 5);
  EXPECT_EQ(Skill::levelForKey('6'), -1);
  EXPECT_EQ(Skill::effective(0, 4), 4);
  EXPECT_EQ(Skill::effective(1, 4), 1);
  EXPECT_EQ(Skill::effective(7, 4), 4);  // not a level: the group's

  Skill::Levels levels(3, 0);
  Skill::set(levels, 1, 5);
  Skill::set(levels, 2, 8);   // not a level: follows the group
  Skill::set(levels, 7, 3);   // no such item
  EXPECT_EQ(levels, (Skill::Levels{0, 5, 0}));
  Skill::forget(levels, {1, 9});
  EXPECT_EQ(levels, (Skill::Levels{0, 0, 0}));
  EXPECT_EQ(Skill::of(levels, -1), 0);
}

TEST(Skill, DrawnLevelsSpanTheGroupPlusMinusOneWithinRange) {
  struct Case {
    int group;
    std::map<int, int> seen;  // level -> draws out of 300
  } cases[] = {
      {3, {{2, 100}, {3, 100}, {4, 100}}},
      {1, {{1, 200}, {2, 100}}},
      {5, {{4, 100}, {5, 200}}},
  };
  for (Case& c : cases) {
    int n = 0;
    std::map<int, int> seen;
    for (int i = 0; i < 300; ++i) ++seen[Skill::drawLevel(c.group, [&] { return n++; })];
    EXPECT_EQ(seen, c.seen) << c.group;
  }
}
