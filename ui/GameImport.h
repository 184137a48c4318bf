// SPDX-License-Identifier: MIT
#pragma once
// Filling the catalogue from the installed game, seen from the window: a run
// of the import with its progress shown, the choice between several games,
// and a new player's first start.
#include <QDialog>
#include <QString>
#include <string>
#include <vector>

#include "gamedata/Import.h"
#include "gamedata/Installs.h"

class IniFile;
class QListWidget;
class QPushButton;

// Runs the import on a thread of its own. A modal progress dialog with
// "Cancel" shows once the run has taken a moment; Cancel (or Esc, or closing
// the dialog) stops the run, which then writes nothing. Until the run ends no
// key or click reaches any other window: they are dropped, not kept for later.
// The lines the import gives about skipped files are kept in `problems`.
Import::Outcome RunImportWithProgress(QWidget* parent, const Import::Options& options,
                                      std::vector<std::string>* problems = nullptr);

// The one box of an import that ended with refusals (archives, maps or bots)
// or with nothing usable: how many were refused, the first lines, and all of
// them behind "Show Details...". `source` names what was read ("OpenArena
// (Debian) in /usr/share/games/openarena/baseoa"). No box otherwise, nor for a
// cancelled or failed run.
void TellImportProblems(QWidget* parent, const Import::Outcome& outcome,
                        const std::vector<std::string>& problems, const QString& source);
// Its text, for tests: empty when no box is due.
QString ImportProblemsText(const Import::Outcome& outcome, const std::vector<std::string>& problems,
                           const QString& source, QString* details = nullptr);

// The choice between several installed games: each by its name and folder,
// in the order given (Quake III's first).
class TFormInstalls : public QDialog {
  Q_OBJECT
 public:
  explicit TFormInstalls(const std::vector<Installs::Install>& installs, QWidget* owner = nullptr);
  // The install chosen, -1 for none.
  int Chosen() const;

  QListWidget* ListInstalls = nullptr;
  QPushButton* ButtonOk = nullptr;
  QPushButton* ButtonCancel = nullptr;
};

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

// Once the window is shown: the one box a first start may need (no game
// found, the catalogue could not be written, the game gave nothing usable or
// some of its data was refused); nothing otherwise.
void Tell(QWidget* window, const Result& result);

}  // namespace FirstStartForm
