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

// Runs the import. A progress dialog shows once the run has taken half a
// second; the lines the import gives about skipped files are kept in
// `problems`.
Import::Outcome RunImportWithProgress(QWidget* parent, const Import::Options& options,
                                      std::vector<std::string>* problems = nullptr);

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
  QString reason;  // why it failed
};

// Before the window is built: on a first start (the catalogue `ini`, as
// `catalogue` holds it, has no maps nor bots), finds the installed games,
// asks which one when there are several, and fills the catalogue from it,
// pointing the settings at it.
Result Run(const QString& ini, const IniFile& catalogue, const Installs::Places& places);

// Once the window is shown: the one box a first start may need (no game
// found, or the catalogue could not be written); nothing otherwise.
void Tell(QWidget* window, const Result& result);

}  // namespace FirstStartForm
