// SPDX-License-Identifier: MIT
#pragma once
// Filling the catalogue from the installed game, seen from the window: a run
// of the import with its progress shown, and the choice between several games.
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
