// SPDX-License-Identifier: MIT
// The ratings of the player and of each bot at each level: who beats whom
// rates above, one match moves a rating only so far, a never-met bot has its
// level's rating, the order of the matches makes no difference at all, and
// only the player and bots of a known level count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "results/Ratings.h"

using Results::Match;
using Results::Ratings;

namespace {

GameLog::Player me(int score, int team = GameLog::Free) {
  GameLog::Player p;
  p.name = "^1Mar^7vok";
  p.score = score;
  p.team = team;
  return p;
}

GameLog::Player bot(const std::string& name, int level, int score, int team = GameLog::Free) {
  GameLog::Player p;
  p.name = name;
  p.score = score;
  p.team = team;
  p.bot = true;
  p.level = level;
  return p;
}

Match match(qint64 id, std::vector<GameLog::Player> players) {
  Match m;
  m.id = id;
  m.played = QDateTime(QDate(2026, 1, 1), QTime(12, 0)).addSecs(id * 600);
  m.map = "q3dm17";
  m.players = std::move(players);
  return m;
}

Ratings rate(const std::vector<Match>& matches, int overTime = 50) {
  return Results::rate(matches, "Marvok", overTime);
}

std::vector<Match> repeated(int times, const std::vector<GameLog::Player>& players) {
  std::vector<Match> out;
  for (int i = 0; i < times; ++i) out.push_back(match(i + 1, players));
  return out;
}

}  // namespace

TEST(Ratings, WhoBeatsWhomRatesAbove) {
  // Always ahead of Sarge at level 2.
  Ratings r = rate(repeated(10, {me(10), bot("Sarge", 2, 3)}));
  const Results::Rating sarge2 = r.of("Sarge", 2);
  EXPECT_FALSE(sarge2.estimated);
  EXPECT_EQ(sarge2.matches, 10);
  EXPECT_EQ(r.player.matches, 10);
  EXPECT_EQ(r.matches, 10);
  EXPECT_GT(r.player.points, sarge2.points + 100);
  EXPECT_GT(Results::chanceAhead(r.player.points, sarge2.points), 0.65);

  // Always behind Sarge at level 4.
  r = rate(repeated(10, {bot("Sarge", 4, 12), me(2)}));
  EXPECT_LT(r.player.points + 100, r.of("Sarge", 4).points);
  EXPECT_LT(r.player.points, 1500);

  // An equal score is half a win each: level with each other.
  r = rate(repeated(10, {me(5), bot("Sarge", 3, 5)}));
  EXPECT_NEAR(r.player.points, r.of("Sarge", 3).points, 1.0);
}

TEST(Ratings, OneMatchDoesNotSwingFar) {
  const Ratings none = rate({});
  const Ratings one = rate(repeated(1, {me(10), bot("Sarge", 3, 3)}));
  EXPECT_LT(one.player.points - 1500, 150);
  EXPECT_GT(one.player.points, 1500);
  EXPECT_NEAR(one.of("Sarge", 3).points, one.levels[3].points, 60);
  EXPECT_LT(one.player.deviation, none.player.deviation);

  // Many matches, half won: the rating settles, and is surer.
  std::vector<Match> many;
  for (int i = 0; i < 40; ++i)
    many.push_back(match(i + 1, {me(i % 2 ? 10 : 2), bot("Sarge", 3, 5)}));
  const Ratings settled = rate(many);
  EXPECT_LT(settled.player.deviation, one.player.deviation);
  EXPECT_LT(settled.of("Sarge", 3).deviation, one.of("Sarge", 3).deviation);
  EXPECT_NEAR(settled.player.points, settled.of("Sarge", 3).points, 1.0);
}

// A bot never met at a level has its level's rating, estimated; the levels
// met take from the bots met at them, and names compare in any case.
TEST(Ratings, ANeverMetBotHasItsLevelsRating) {
  std::vector<Match> matches;
  for (int i = 0; i < 20; ++i)
    matches.push_back(match(i + 1, {me(10), bot(i % 2 ? "SARGE" : "Sarge", 2, 3), bot("Major", 4, 1)}));
  const Ratings r = rate(matches);
  ASSERT_EQ(r.bots.size(), 2u);
  EXPECT_EQ(r.of("sarge", 2).matches, 20);

  const Results::Rating grunt = r.of("Grunt", 4);
  EXPECT_TRUE(grunt.estimated);
  EXPECT_EQ(grunt.matches, 0);
  EXPECT_EQ(grunt.points, r.levels[4].points);
  EXPECT_GE(grunt.deviation, r.levels[4].deviation);
  // Major at level 4 lost every match: its level follows it down.
  EXPECT_LT(r.levels[4].points, 1500 + 150);
  EXPECT_FALSE(r.levels[4].estimated);
  // No bot met at level 5: the ladder's rating.
  EXPECT_TRUE(r.levels[5].estimated);
  EXPECT_NEAR(r.levels[5].points, 1500 + 300, 1e-6);
  EXPECT_TRUE(r.of("Sarge", 5).estimated);
  // Its deviation: the level's, and how far a bot strays from its level.
  EXPECT_NEAR(r.of("Sarge", 5).deviation, std::hypot(200.0, 100.0), 1e-6);
}

// The same matches in any order give the same ratings, to the last bit.
TEST(Ratings, TheOrderOfTheMatchesMakesNoDifference) {
  const char* const names[] = {"Sarge", "sarge", "Major", "Kyonshi", "Angelyss", "Grunt"};
  std::mt19937 random(7);
  std::vector<Match> matches;
  for (int i = 0; i < 300; ++i) {
    std::vector<GameLog::Player> players;
    if (i % 5 != 0) players.push_back(me(int(random() % 20)));
    for (int b = 0; b < 4; ++b)
      players.push_back(bot(names[random() % 6], int(random() % 6), int(random() % 20)));
    matches.push_back(match(i + 1, players));
  }
  const Ratings first = rate(matches, 30);
  ASSERT_EQ(first.playerOverTime.size(), 30u);
  EXPECT_TRUE(std::is_sorted(first.playerOverTime.begin(), first.playerOverTime.end()));
  // The last point is the player's rating: the bots held at their final ones.
  EXPECT_NEAR(first.playerOverTime.back().second, first.player.points, 1e-6);
  for (int round = 0; round < 3; ++round) {
    std::shuffle(matches.begin(), matches.end(), random);
    const Ratings again = rate(matches, 30);
    EXPECT_EQ(again.matches, first.matches);
    EXPECT_EQ(again.player.points, first.player.points);
    EXPECT_EQ(again.player.deviation, first.player.deviation);
    ASSERT_EQ(again.bots.size(), first.bots.size());
    for (auto a = again.bots.begin(), b = first.bots.begin(); a != again.bots.end(); ++a, ++b) {
      EXPECT_EQ(a->first.bot, b->first.bot);
      EXPECT_EQ(a->first.level, b->first.level);
      EXPECT_EQ(a->second.points, b->second.points) << b->first.bot << ' ' << b->first.level;
      EXPECT_EQ(a->second.deviation, b->second.deviation);
      EXPECT_EQ(a->second.matches, b->second.matches);
    }
    for (int l = Results::kLowestLevel; l <= Results::kHighestLevel; ++l)
      EXPECT_EQ(again.levels[l].points, first.levels[l].points);
    EXPECT_EQ(again.playerOverTime, first.playerOverTime);
  }
  // "Sarge" and "sarge" are one bot, by the first spelling in byte order.
  EXPECT_EQ(first.bots.count({"SARGE", 3}), 1u);
  EXPECT_EQ(first.bots.find({"sarge", 3})->first.bot, "Sarge");
}

// In team rules each player counts by the score the log gives them, not by
// the team's: the player who scored less than a bot of the losing side was
// beaten by it.
TEST(Ratings, TeamMatchesCountByPlayersScores) {
  std::vector<Match> matches =
      repeated(10, {bot("Sarge", 3, 10, GameLog::Blue), bot("Major", 3, 6, GameLog::Red),
                    me(2, GameLog::Red), bot("Grunt", 3, 1, GameLog::Blue)});
  for (Match& m : matches) m.teams = true, m.red = 8, m.blue = 3;
  const Ratings r = rate(matches);
  EXPECT_LT(r.player.points, r.of("Sarge", 3).points);
  EXPECT_LT(r.player.points, r.of("Major", 3).points);
  EXPECT_GT(r.player.points, r.of("Grunt", 3).points);
}

// Without a match of the player's, or with only other people and bots of an
// unknown level, every rating is the default one.
TEST(Ratings, NoPlayerMatchesGiveTheDefaults) {
  const std::vector<Match> cases[] = {
      {},
      repeated(5, {bot("Sarge", 0, 9), me(3)}),               // stored before levels were
      repeated(5, {bot("Sarge", 0, 9), me(3), [] {             // another person
                     GameLog::Player p = me(1);
                     p.name = "Visitor";
                     return p;
                   }()}),
  };
  for (const std::vector<Match>& matches : cases) {
    const Ratings r = rate(matches);
    EXPECT_EQ(r.matches, 0);
    EXPECT_EQ(r.player.points, 1500);
    EXPECT_NEAR(r.player.deviation, 250, 1e-6);
    EXPECT_EQ(r.player.matches, 0);
    EXPECT_TRUE(r.bots.empty());
    EXPECT_TRUE(r.playerOverTime.empty());
    for (int l = Results::kLowestLevel; l <= Results::kHighestLevel; ++l) {
      EXPECT_NEAR(r.levels[l].points, 1500 + 150 * (l - 3), 1e-9);
      EXPECT_TRUE(r.levels[l].estimated);
    }
  }
  // Bots met only among themselves are rated; the player stays as he was.
  const Ratings bots = rate(repeated(5, {bot("Sarge", 3, 9), bot("Major", 3, 1)}));
  EXPECT_EQ(bots.player.points, 1500);
  EXPECT_GT(bots.of("Sarge", 3).points, bots.of("Major", 3).points);
}

TEST(Ratings, ChanceAhead) {
  EXPECT_DOUBLE_EQ(Results::chanceAhead(1500, 1500), 0.5);
  EXPECT_DOUBLE_EQ(Results::chanceAhead(1900, 1500), 10.0 / 11.0);
  EXPECT_DOUBLE_EQ(Results::chanceAhead(1500, 1900), 1.0 / 11.0);
}
