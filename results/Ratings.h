// SPDX-License-Identifier: MIT
#pragma once
// How strong the player and each bot at each level are, from the stored
// matches. A bot at level 2 and the same bot at level 5 are different
// opponents. Each match counts as the results between every two of its
// players by their scores (the one with the higher score beat the other, an
// equal score is half a win each), and the strengths are fitted to all of
// those results at once, so the same matches in any order give the same
// ratings. Ratings are on the Elo scale: a difference of 400 points means
// ten to one. An opponent met in few matches stays near the rating of its
// level, so one match does not swing it; one never met has its level's.
#include <QDateTime>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "results/Results.h"

namespace Results {

// Levels a bot plays at: "I can win" (1) .. "Nightmare!" (5).
constexpr int kLowestLevel = 1;
constexpr int kHighestLevel = 5;

struct Rating {
  double points = 1500;   // Elo scale
  double deviation = 0;   // the rating's standard uncertainty, in points, against
                          // its opponents' (it shrinks with every match)
  int matches = 0;        // matches it comes from
  bool estimated = false; // never met: its level's rating
};

// A bot at a level, by its plain name (GameLog::plainName) as the catalogue
// and the log both give it; names compare without regard to case.
struct BotAtLevel {
  std::string bot;
  int level = 0;
  bool operator<(const BotAtLevel& other) const;
};

struct Ratings {
  Rating player;
  std::map<BotAtLevel, Rating> bots;  // every bot and level met
  Rating levels[kHighestLevel + 1];   // each level's own rating ([0] unused)
  int matches = 0;                    // the matches that counted
  // The player's rating after each of the last matches that counted, oldest
  // first (at most the number asked for).
  std::vector<std::pair<QDateTime, double>> playerOverTime;

  // A bot's rating at a level: as fitted when met, else its level's
  // (`estimated` set), its deviation widened by how far bots stray from their
  // level's rating.
  Rating of(const std::string& bot, int level) const;
};

// The chance that a player of rating `a` ends a match ahead of one of
// rating `b` (a draw counting half).
double chanceAhead(double a, double b);

// Rates the player (by plain name) and every bot at every level from the
// matches (any order). Matches without the player, and players whose level
// the log does not give, count only among the others. `overTime` is how many
// of the player's last matches `playerOverTime` covers.
Ratings rate(const std::vector<Match>& matches, const std::string& plainPlayer,
             int overTime = 50);

}  // namespace Results
