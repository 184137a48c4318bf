// SPDX-License-Identifier: MIT
#pragma once
// "Balance skills": the levels that make a match close, from what each bot
// brings at each level. In Free for all and Tournament that is its chance to
// end ahead of the player, and the aim is the player's expected place (1 plus
// the bots' chances) nearest the middle of the line-up ((players + 1) / 2, the
// player counted). In the team modes it is its rating (Elo scale), and the aim
// is two sides of equal expected strength, a side's strength being the sum of
// 10^(rating / 400) over its members, the player's own on his side.
//
// Among choices equally near the aim, the levels stay as near as they can to
// the bots' levels now (a bot that follows the group counting at the group's),
// then to the group's; what is left is settled the same way every time. The
// search goes over the sum in steps of a two-thousandth of the widest bot's
// span, so equally near means within such a step; it takes each bot once,
// over at most that many steps a bot.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "cycle/Cycle.h"

namespace Balance {

// What one bot brings at each level 1..5 ([0] unused), and its level now
// (0: as the group).
struct Bot {
  std::array<double, 6> value{};
  int level = BotLevel::kAsGroup;
};

// The level of each bot (1..5, in the bots' order) whose values summed come
// nearest `target`; ties as above. No bots: none.
std::vector<int> nearestSum(const std::vector<Bot>& bots, double target, int group);

// Free for all and Tournament: `value` is the bot's chance to end ahead of
// the player.
std::vector<int> forPlace(const std::vector<Bot>& bots, int group);
// The player's expected place: 1 plus each bot's chance at its level.
double expectedPlace(const std::vector<Bot>& bots, const std::vector<int>& levels);

// Team modes: `value` is the bot's rating; `red` says each bot's side.
struct Sides {
  std::vector<Bot> bots;
  std::vector<bool> red;
  double player = 1500;     // the player's rating
  bool playerRed = true;    // the player's side
};
std::vector<int> forTeams(const Sides& sides, int group);
// Each side's expected strength at these levels: red, then blue.
std::array<double, 2> strengths(const Sides& sides, const std::vector<int>& levels);
// A rating's share in a side's strength: 10^(rating / 400).
double strength(double rating);

// What the window knows of the bots (by the cycle's names) and the player.
struct Ratings {
  // The chance that the bot at the level ends ahead of the player.
  std::function<double(const std::string& bot, int level)> chanceAhead;
  // The bot's rating at the level.
  std::function<double(const std::string& bot, int level)> rating;
  double player = 1500;  // the player's rating
  int side = 0;          // the player's side in the team modes: 0 red, 1 blue
  int group = 4;         // "Bot Skill"
};

// What balancing a slot came to.
struct Outcome {
  bool balanced = false;  // the slot had bots to balance
  bool team = false;
  double place = 0;       // the player's expected place (Free for all, Tournament)
  int players = 0;        // the player and the bots
  double red = 0, blue = 0;  // the sides' expected strengths (team modes)
};

// Sets the levels of the slot's bots: the ticked ones, or Tournament's bot
// in Tournament, each to a level of its own. A slot without bots changes
// nothing.
Outcome balanceSlot(Cycle& cycle, int slot, const Ratings& ratings);
// "All used maps": every slot of the cycle; the outcome of the slot on show,
// or of the first slot balanced when it has no bots.
Outcome balanceCycle(Cycle& cycle, const Ratings& ratings);

}  // namespace Balance
