// SPDX-License-Identifier: MIT
#pragma once
// The line-up of one bot list: which items are ticked, in the order they were
// ticked. A row holds the item positions of the picks, oldest first, and -1
// behind them; its seventeenth place never holds a pick, so there is always a
// -1 to move into the freed last place when a pick is taken out.
#include <vector>

namespace Lineup {

constexpr int kRowSize = 17;
// A blue list, and every list of a team mode, holds at most this many bots.
constexpr int kTeamLimit = 8;

// How a list is kept: the most picks it may hold, how many places are
// searched for an item already picked, and how many places are drawn.
struct Kind {
  int limit;
  int searched;
};

// The red list under a limit (16 Free for all, 1 Tournament, 8 team modes).
Kind red(int maxPicks);
// A blue list: 8 in every mode.
Kind blue();

struct Row {
  int* picks;  // kRowSize entries
  int& last;   // place of the newest pick, -1 when none
  int& count;  // number of ticked items
};

struct SyncResult {
  // Items to untick (without running the list's handler): the oldest picks
  // dropped because a new tick went over the limit, in the order dropped.
  std::vector<int> untick;
  // The picked items in the order their portraits are drawn (oldest first).
  std::vector<int> draw;
  // Items picked before the run and no longer picked after it (unticked by
  // the user or dropped over the limit): their own skill levels are forgotten.
  std::vector<int> dropped;
};

// Brings a row in step with the ticks of its list (ticked[i] for item i):
//  1. the picks among the first `limit` places are counted; last = count - 1;
//  2. when fewer items are ticked than there are picks, the first pick whose
//     item is no longer ticked is taken out and the picks behind it move up
//     one place (at most one pick per run);
//  3. every ticked item not yet picked is added in list order; over the
//     limit the oldest pick is dropped and its item unticked;
//  4. count = the number of items ticked now.
SyncResult sync(Row row, std::vector<bool> ticked, Kind kind);

// Every place -1, last -1, count 0.
void clear(Row row);

}  // namespace Lineup
