// SPDX-License-Identifier: MIT
#pragma once
// The window program's start as a player meets it: a new player's catalogue
// is filled from the installed game first, then the main window is shown in
// the middle of the screen with the one box the start may need.
#include <QString>
#include <memory>

#include "gamedata/Installs.h"
#include "ui/TForm1.h"

// `ini` is the catalogue in the program's data folder; the installed games
// are looked for in `places`. Returns the shown window.
std::unique_ptr<TForm1> StartWindow(const QString& ini, const Installs::Places& places);
