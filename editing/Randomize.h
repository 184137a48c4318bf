// SPDX-License-Identifier: MIT
#pragma once
// The random line-up generator's rules: how many bots each side gets, and
// drawing distinct list items with the program's generator.
#include <functional>
#include <vector>

struct TLineupCounts {
  int red = 0;
  int blue = 0;
};

// Bots to draw per side. In team rules (index 2 and above) the player's own
// place on his side is taken off; players is P, sameTeam S, opponents O.
TLineupCounts LineupCounts(int rules, int side, int players, int sameTeam, int opponents);

// Draws up to `count` distinct items out of `itemCount`, in the order drawn.
// An item is c = draw() modulo itemCount; a drawn item that is already picked
// or excluded is drawn again, uncounted. Drawing stops early as soon as no
// acceptable item is left, so it always ends; a list with no items draws
// nothing.
std::vector<int> DrawPicks(int count, int itemCount, const std::vector<bool>& excluded,
                           const std::function<int()>& draw);
