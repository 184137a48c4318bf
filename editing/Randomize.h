// SPDX-License-Identifier: MIT
#pragma once
// The random line-up generator's rules: how many bots each side gets,
// drawing distinct list items with the program's generator, and "Generate"
// on the cycle.
#include <functional>
#include <string>
#include <vector>

#include "cycle/Cycle.h"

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

// What "Generate" is set to: the generator's group and the human players.
struct TGenerator {
  int players = 0;    // P: "Players" (individual modes) or "Players per team"
  int sameTeam = 0;   // S: human players on the player's side (team modes only)
  int opponents = 0;  // O: human opponents (team modes only)
  int side = 0;       // the player's side in team modes: 0 red, 1 blue
  bool sameBotOnOneTeam = false;  // "Same bot only on 1 team"
  bool randomSkills = false;      // "Random skills"
  int group = 4;                  // "Bot Skill", 1..5
};

// Replaces the slot's line-ups with bots drawn from `bots` (the bots of the
// lists, team-capable, in catalogue order), as many per side as
// LineupCounts gives, within the lists' limits. Red is drawn first, then
// blue (team modes only; in the others the blue line-up is just emptied),
// so that "Same bot only on 1 team" keeps this draw's red bots off blue. The
// bots that were picked forget their levels; a drawn bot gets a level drawn
// around the group's with "Random skills", else keeps the one it has. The
// draws come in this order: red's bots (DrawPicks), a level for each of them
// in pick order, then blue's bots and their levels. A side with fewer bots
// left than asked takes what is left.
void GenerateLineup(Cycle& cycle, int slot, const TGenerator& generator,
                    const std::vector<std::string>& bots, const std::function<int()>& draw);
// "All used maps": every slot of the cycle in turn.
void GenerateLineups(Cycle& cycle, const TGenerator& generator,
                     const std::vector<std::string>& bots, const std::function<int()>& draw);

// The cycle of a first start: `maps` maps (no more than the rules offer
// different ones, nor kMapSlots) drawn from `offered` as "Random maps" draws
// them, each with line-ups from the generator, the first on show. Nothing
// changes when no map is offered.
void FillFirstCycle(Cycle& cycle, int maps, const std::vector<std::string>& offered,
                    const TGenerator& generator, const std::vector<std::string>& bots,
                    const std::function<int()>& draw);
