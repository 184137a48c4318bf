// SPDX-License-Identifier: MIT
#pragma once
// A bot's own skill level. Every bot of a line-up either has a level of its
// own, one of the five levels of the "Bot Skill" group, or follows the group.
// Levels are kept per list item (the item's position in the list); 0 means
// "as the group".
#include <functional>
#include <string>
#include <vector>

#include "cycle/Cycle.h"

namespace Skill {

inline constexpr int kAsGroup = BotLevel::kAsGroup;
inline constexpr int kLowest = BotLevel::kLowest;
inline constexpr int kHighest = BotLevel::kHighest;

// "I can win" .. "Nightmare!" for 1..5; "As Bot Skill" for any other value.
std::string levelName(int level);
// What a bot's tooltip and accessible description say: "Skill: Bring it on",
// or "Skill: as Bot Skill".
std::string description(int level);
// A level of 1..5 stays; anything else follows the group (0).
int held(int level);
// The level the game is given: the bot's own, or the group's when it has none.
int effective(int own, int group);
// The level a key sets on the highlighted bot: '1'..'5' a level, '0' back to
// the group; -1 for any other key.
int levelForKey(int key);
// A generated bot's level: drawn evenly from the group's level -1 to +1,
// kept within 1..5 (so at the ends two of the three draws give the same level).
int drawLevel(int group, const std::function<int()>& draw);

// The levels of the items of one list (one entry per item).
using Levels = std::vector<int>;
// Forgets the level of every item in `items`.
void forget(Levels& levels, const std::vector<int>& items);
// Sets one item's level; an item outside the list is ignored.
void set(Levels& levels, int item, int level);
// The level of an item; 0 for an item outside the list.
int of(const Levels& levels, int item);

}  // namespace Skill
