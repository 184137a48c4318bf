// SPDX-License-Identifier: MIT
#include "editing/Balance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "editing/Skill.h"

namespace Balance {

namespace {

// The steps the widest bot's span is cut into.
constexpr double kSteps = 2000;
// Marks a sum that no choice of levels reaches; it has to be tested before a cost is added, or the
// addition would overflow.
constexpr int kUnreached = std::numeric_limits<int>::max();

// How far a level is from the bot's now, then from the group's, as one
// number: the first counts before the second.
int distance(const Bot& bot, int level, int group) {
  // The factor 1024 keeps the group's part from outweighing the first: with levels and group in
  // 1..5 it adds at most 4 a bot. For a bot at 2 in a group at 4, level 3 costs 1024 + 1 and level
  // 1 costs 1024 + 3, so 3 is preferred.
  const int now = Skill::effective(bot.level, group);
  return std::abs(level - now) * 1024 + std::abs(level - group);
}

}  // namespace

// Works as a table over whole-numbered sums: values become steps above each bot's lowest, the bots
// are added one at a time with the cheapest way to each sum kept, and the levels are read back
// from the sum nearest the target.
std::vector<int> nearestSum(const std::vector<Bot>& bots, double target, int group) {
  if (bots.empty()) return {};
  const std::size_t n = bots.size();
  double span = 0;
  double base = 0;
  std::vector<double> lowest(n);
  for (std::size_t b = 0; b < n; ++b) {
    // Skips the unused [0], whose 0 would otherwise count as a value and shift the lowest.
    const auto first = bots[b].value.begin() + 1;
    // The lowest value need not be at level 1: forTeams passes blue bots with negated strengths,
    // so their values can fall as the level rises.
    const auto [low, high] = std::minmax_element(first, bots[b].value.end());
    lowest[b] = *low;
    base += *low;
    span = std::max(span, *high - *low);
  }
  // When no bot's value varies there is only one sum to reach, and a step of 1 avoids dividing by
  // zero.
  const double step = span > 0 ? span / kSteps : 1;
  // Each bot's values in steps above its lowest, and the sums they reach.
  std::vector<std::array<int, 6>> steps(n);
  int total = 0;
  for (std::size_t b = 0; b < n; ++b) {
    int most = 0;
    for (int level = Skill::kLowest; level <= Skill::kHighest; ++level) {
      const auto s = std::size_t(level);
      // Counting from the bot's own lowest makes every entry 0 or more, at most 2000 for the
      // widest bot, so the entries can be added up as table indexes.
      steps[b][s] = int(std::lround((bots[b].value[s] - lowest[b]) / step));
      most = std::max(most, steps[b][s]);
    }
    total += most;
  }
  // For each sum reached after each bot: the least distance and the level
  // that gave it.
  const std::size_t sums = std::size_t(total) + 1;
  std::vector<int> best(sums, kUnreached);
  best[0] = 0;
  // One row is kept for each bot, although the costs are overwritten, because the way back needs
  // the level chosen at every stage.
  std::vector<std::vector<std::uint8_t>> chosen(n, std::vector<std::uint8_t>(sums, 0));
  for (std::size_t b = 0; b < n; ++b) {
    // A fresh table for each bot makes it count exactly once; writing into the old one could add
    // the same bot twice.
    std::vector<int> next(sums, kUnreached);
    for (std::size_t i = 0; i < sums; ++i) {
      if (best[i] == kUnreached) continue;
      for (int level = Skill::kLowest; level <= Skill::kHighest; ++level) {
        // Stays inside the table, whose size allows for every bot at its largest step.
        const std::size_t j = i + std::size_t(steps[b][std::size_t(level)]);
        const int cost = best[i] + distance(bots[b], level, group);
        // Only a strictly lower cost replaces an entry, so equal costs keep the one found first,
        // from the smaller earlier sum. This makes the result repeatable.
        if (cost < next[j]) {
          next[j] = cost;
          chosen[b][j] = std::uint8_t(level);
        }
      }
    }
    best = std::move(next);
  }
  // The target in the same steps, less what the bots bring at their lowest. With lowest values 0.1
  // and 0.2, a widest span of 0.4 and target 1, the step is 0.0002 and the aim is 0.7 / 0.0002 =
  // 3500. An aim outside the table simply leads to the nearest end that is reached.
  const double aim = std::round((target - base) / step);
  std::size_t end = 0;
  double endGap = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < sums; ++i) {
    if (best[i] == kUnreached) continue;
    const double gap = std::abs(double(i) - aim);
    // The aim is a whole number, so sums equally far on both sides compare as equal and the
    // cheaper one wins; at equal cost the smaller sum stays.
    if (gap < endGap || (gap == endGap && best[i] < best[end])) {
      end = i;
      endGap = gap;
    }
  }
  std::vector<int> levels(n);
  // Goes from the last bot to the first, since each row holds the level that led to a sum after
  // that bot. Taking off that level's steps gives the sum to look up in the row before.
  for (std::size_t b = n; b-- > 0;) {
    const int level = chosen[b][end];
    levels[b] = level;
    end -= std::size_t(steps[b][std::size_t(level)]);
  }
  return levels;
}

std::vector<int> forPlace(const std::vector<Bot>& bots, int group) {
  // The middle place of n bots and the player is (n + 2) / 2: the bots'
  // chances then sum to n / 2.
  return nearestSum(bots, double(bots.size()) / 2, group);
}

// Three bots with a chance of 0.5 each give 1 + 1.5 = 2.5, the middle of four players.
double expectedPlace(const std::vector<Bot>& bots, const std::vector<int>& levels) {
  double place = 1;
  for (std::size_t b = 0; b < bots.size() && b < levels.size(); ++b)
    place += bots[b].value[std::size_t(levels[b])];
  return place;
}

// 400 points more mean ten times the strength, so sides are compared by these sums and not by
// average rating.
double strength(double rating) { return std::pow(10.0, rating / 400); }

std::vector<int> forTeams(const Sides& sides, int group) {
  // Red's strength less blue's, the player's part moved to the target.
  std::vector<Bot> signedBots = sides.bots;
  for (std::size_t b = 0; b < signedBots.size(); ++b) {
    const double sign = b < sides.red.size() && sides.red[b] ? 1 : -1;
    for (int level = Skill::kLowest; level <= Skill::kHighest; ++level) {
      double& value = signedBots[b].value[std::size_t(level)];
      // Changes the copy only; the ratings in `sides` stay as they are, because strengths()
      // converts them again.
      value = sign * strength(value);
    }
  }
  const double player = strength(sides.player);
  // Equal sides with the player on red mean red bots + player = blue bots, so red less blue must
  // be -player. At a rating of 1600 that is -10000: the blue bots should outweigh the red ones by
  // that much.
  return nearestSum(signedBots, sides.playerRed ? -player : player, group);
}

std::array<double, 2> strengths(const Sides& sides, const std::vector<int>& levels) {
  std::array<double, 2> sum{};
  sum[sides.playerRed ? 0 : 1] += strength(sides.player);
  for (std::size_t b = 0; b < sides.bots.size() && b < levels.size(); ++b) {
    const bool red = b < sides.red.size() && sides.red[b];
    sum[red ? 0 : 1] += strength(sides.bots[b].value[std::size_t(levels[b])]);
  }
  return sum;
}

namespace {

// Asks for all five levels up front, as the search compares every one of them.
Bot botOf(const std::function<double(const std::string&, int)>& value, const std::string& name,
          int level) {
  Bot bot;
  bot.level = level;
  for (int l = Skill::kLowest; l <= Skill::kHighest; ++l) bot.value[std::size_t(l)] = value(name, l);
  return bot;
}

Outcome balanceTeams(Cycle& cycle, int slot, const Ratings& ratings) {
  Outcome outcome;
  outcome.team = true;
  Sides sides;
  sides.player = ratings.player;
  // Any side other than 1 counts as red.
  sides.playerRed = ratings.side != 1;
  std::vector<std::pair<Team, std::string>> names;
  for (const Team team : {Team::Red, Team::Blue})
    for (const Pick& pick : cycle.lineup(slot, team)) {
      sides.bots.push_back(botOf(ratings.rating, pick.bot, pick.level));
      sides.red.push_back(team == Team::Red);
      // Filled in step with sides.bots and sides.red, so one index finds the bot, its side and the
      // list its level goes back to.
      names.emplace_back(team, pick.bot);
    }
  // Without bots the outcome still says it is a team one, but stays unbalanced.
  if (names.empty()) return outcome;
  const std::vector<int> levels = forTeams(sides, ratings.group);
  for (std::size_t b = 0; b < names.size(); ++b)
    cycle.setLevel(slot, names[b].first, names[b].second, levels[b]);
  const std::array<double, 2> sum = strengths(sides, levels);
  outcome.balanced = true;
  outcome.red = sum[0];
  outcome.blue = sum[1];
  outcome.players = int(names.size()) + 1;
  return outcome;
}

}  // namespace

Outcome balanceSlot(Cycle& cycle, int slot, const Ratings& ratings) {
  if (slot < 0 || slot >= kMapSlots) return {};
  // Team modes balance strengths over both lists; the rest of the method handles the individual
  // modes, which aim at a place.
  if (isTeamMode(cycle.rules())) return balanceTeams(cycle, slot, ratings);
  const bool tourney = cycle.rules() == RulesMode::Tournament;
  std::vector<Pick> picks;
  if (!tourney)
    picks = cycle.lineup(slot, Team::Red);
  else if (!cycle.tourney(slot).bot.empty())
    picks.push_back(cycle.tourney(slot));
  Outcome outcome;
  if (picks.empty()) return outcome;
  std::vector<Bot> bots;
  // picks and bots share their order, which the loop writing the levels back relies on.
  for (const Pick& pick : picks) bots.push_back(botOf(ratings.chanceAhead, pick.bot, pick.level));
  const std::vector<int> levels = forPlace(bots, ratings.group);
  for (std::size_t b = 0; b < picks.size(); ++b) {
    // Tournament's level is set through the slot's opponent, which may be missing from the red
    // line-up.
    if (tourney)
      cycle.setTourneyLevel(slot, levels[b]);
    else
      cycle.setLevel(slot, Team::Red, picks[b].bot, levels[b]);
  }
  outcome.balanced = true;
  outcome.place = expectedPlace(bots, levels);
  outcome.players = int(picks.size()) + 1;
  return outcome;
}

Outcome balanceCycle(Cycle& cycle, const Ratings& ratings) {
  Outcome shown, first;
  // Slots beyond the map count keep their levels.
  for (int s = 0; s < cycle.mapCount(); ++s) {
    const Outcome outcome = balanceSlot(cycle, s, ratings);
    if (s == cycle.shownSlot()) shown = outcome;
    // Overwritten until a balanced outcome is found, then kept. If no slot has bots, the result is
    // an unbalanced outcome.
    if (!first.balanced) first = outcome;
  }
  return shown.balanced ? shown : first;
}

}  // namespace Balance
