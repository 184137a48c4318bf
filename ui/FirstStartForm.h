// SPDX-License-Identifier: MIT
#pragma once
// A new player's first start, in one place: before the window is built the
// catalogue is filled from the installed game (asking which one when there
// are several), the window then gets a cycle ready to play, and once it is
// shown the one box the start may need.
#include <QString>
#include <string>
#include <vector>

#include "gamedata/Import.h"
#include "gamedata/Installs.h"

class IniFile;
class QWidget;
class TForm1;

namespace FirstStartForm {

enum class Outcome {
  NotFirst,   // the catalogue already has maps or bots
  Filled,     // filled from a game
  Cancelled,  // several games, and the player chose none
  NoneFound,  // no game found
  Failed,     // the import could not write the catalogue
};
struct Result {
  Outcome outcome = Outcome::NotFirst;
  QString game;    // the game it was filled from
  QString folder;  // its data folder, as the player is shown it
  QString reason;  // why it failed
  QString scriptProblem;  // what the game's script folder is instead of a folder
  Import::Outcome import;           // the import's counts
  std::vector<std::string> lines;  // the import's lines
};

// Before the window is built: on a first start (the catalogue `ini`, as
// `catalogue` holds it, has no maps nor bots), finds the installed games,
// asks which one when there are several, and fills the catalogue from it,
// pointing the settings at it.
Result Run(const QString& ini, const IniFile& catalogue, const Installs::Places& places);

// Once the window is built and before it is shown: a catalogue filled from a
// game gives the window a cycle ready to play, `maps` random maps of the rules,
// each with the generator's bots, on "Maps and bots".
void Prepare(TForm1& window, const Result& result, int maps);

// Once the window is shown: the one box a first start may need (no game
// found, the catalogue could not be written, the game gave nothing usable or
// some of its data was refused); nothing otherwise.
void Tell(QWidget* window, const Result& result);

}  // namespace FirstStartForm
