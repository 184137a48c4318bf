// SPDX-License-Identifier: MIT
#pragma once
// "Balance skills" seen from the window: the ratings of the player and of
// each bot at each level from the history the window holds (the one the
// "Results" page shows), the levels that make the match close set on the
// cycle, and one status-bar line that says what came of it.
#include <QString>

#include "editing/Balance.h"
#include "results/Results.h"

class TForm1;

namespace Balancing {

// Fewer stored matches with the player than this leave the levels alone.
constexpr int kFewestMatches = 3;

// What the history gives the policy: the player's and the bots' ratings
// (bots by the cycle's names), the player's side and "Bot Skill" as given;
// and the number of stored matches with the player.
struct Known {
  Balance::Ratings ratings;
  int matches = 0;
};
Known fromHistory(const std::vector<Results::Match>& matches, const std::string& player,
                  int side, int group);

// The status-bar line for an outcome from `matches` matches.
QString said(const Balance::Outcome& outcome, int matches);

// Balances the map on show (`what` 0) or every map of the cycle (1; any
// other value does nothing), shows the cycle and says what it did.
void balance(TForm1& window, int what);

}  // namespace Balancing
