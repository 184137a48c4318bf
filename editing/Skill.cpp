// SPDX-License-Identifier: MIT
#include "editing/Skill.h"

#include <algorithm>

namespace Skill {

std::string levelName(int level) {
  switch (level) {
    case 1: return "I can win";
    case 2: return "Bring it on";
    case 3: return "Hurt me plenty";
    case 4: return "Hardcore";
    case 5: return "Nightmare!";
    default: return "As Bot Skill";
  }
}

std::string description(int level) {
  // held comes first so that a level outside 1..5, such as 9, reads as following the group.
  return held(level) == kAsGroup ? std::string("Skill: as Bot Skill") : "Skill: " + levelName(level);
}

int held(int level) { return level >= kLowest && level <= kHighest ? level : kAsGroup; }

// The group's level is returned as given, without a range check.
int effective(int own, int group) { return held(own) != kAsGroup ? own : group; }

int levelForKey(int key) {
  if (key >= '0' && key <= '5') return key - '0';
  return -1;
}

int drawLevel(int group, const std::function<int()>& draw) {
  // The remainder 0, 1 or 2 becomes -1, 0 or +1. For group 5 that makes 4, 5 or 6, and the clamp
  // turns 6 into 5.
  const int offset = draw() % 3 - 1;
  return std::clamp(group + offset, kLowest, kHighest);
}

void forget(Levels& levels, const std::vector<int>& items) {
  for (int item : items) set(levels, item, kAsGroup);
}

void set(Levels& levels, int item, int level) {
  if (item < 0 || item >= int(levels.size())) return;
  // Storing through held keeps every entry written here at 0 or 1..5, so of can return it
  // unchecked.
  levels[std::size_t(item)] = held(level);
}

int of(const Levels& levels, int item) {
  if (item < 0 || item >= int(levels.size())) return kAsGroup;
  return levels[std::size_t(item)];
}

}  // namespace Skill
