// SPDX-License-Identifier: MIT
#pragma once
// A small catalogue for the rules and line-up window tests: five maps with
// their previews, eighteen team-capable bots B00..B17 and one solo bot, each
// with its three portraits in colours that tell them apart, so a test can
// read back which portrait a frame shows.
#include <QStringList>
#include <memory>
#include <string>

#include "tests/support/TestSupport.h"

namespace LineupWindow {

constexpr int kTeamBots = 18;

// The catalogue (and any [Options] lines given) with every picture.
void writeCatalogue(const TestSupport::Sandbox& sandbox, const QByteArray& options = {});

// "B03" for a normal portrait, "B03/red", "B03/blue", "Solo"; "" for a free
// frame; "?" for a picture that is none of them.
QString shownIn(const TImage* frame);
QStringList shownIn(const std::array<TImage*, 16>& frames);
QStringList shownIn(const std::array<TImage*, 8>& frames);

// Ticks or unticks an item as the user does: the list's handler runs.
void userTick(TCheckListBox* list, int item, bool ticked = true);
// Chooses a rules entry as the user does.
void userRules(TForm1& w, int rules);

// The used places of a line-up row.
std::vector<int> picks(const int (&row)[17]);
// The whole row.
std::vector<int> row(const int (&row)[17]);

}  // namespace LineupWindow
