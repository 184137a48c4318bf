// SPDX-License-Identifier: MIT
#include "ui/FirstStartForm.h"

#include <QFile>

#include "gamedata/FirstStart.h"
#include "text/Text.h"
#include "ui/Caption.h"
#include "ui/Dialogs.h"
#include "ui/GameImport.h"
#include "ui/TForm1.h"

namespace {
// Fills an empty catalogue from an installed game and reports how that went, in steps that share
// nothing but a Result. Run does the work and returns as soon as one step settles the outcome.
// Prepare and Tell only read what it stored, so they come after it and need the same Result. A
// Result starts as NotFirst, for which both do nothing, so a caller can make the calls on every
// start.
const QString kCaption = programCaption();
}  // namespace

// ---- The first start ---------------------------------------------------------------

namespace FirstStartForm {

Result Run(const QString& ini, const IniFile& catalogue, const Installs::Places& places) {
  Result result;
  if (!FirstStart::isFirstStart(catalogue)) return result;
  const std::vector<Installs::Install> installs = Installs::findInstalls(places);
  if (installs.empty()) {
    result.outcome = Outcome::NoneFound;
    return result;
  }
  std::size_t chosen = 0;
  if (installs.size() > 1) {
    TFormInstalls dialog(installs);
    Dialogs::exec(&dialog);
    // Tested before the conversion below: -1 turned into a size_t would be a huge index.
    if (dialog.Chosen() < 0) {
      result.outcome = Outcome::Cancelled;
      return result;
    }
    chosen = std::size_t(dialog.Chosen());
  }
  const Installs::Install& install = installs[chosen];
  result.game = displayText(install.name);

  // The engine makes its home folder only once it has run; the script goes
  // there before that. A file or a dead link in its place is said so.
  result.scriptProblem = FirstStart::makeScriptFolder(install);
  const std::vector<std::string> folders = Installs::existingDataFolders(install);
  // With no data folder on disk the script folder is named instead, so Tell has a place to show.
  result.folder = displayText(folders.empty() ? install.scriptFolder : folders.front());
  // There is no window yet, hence the null parent. The call returns only when the run has ended,
  // and an exception from the import comes out here.
  const Import::Outcome outcome = RunImportWithProgress(
      nullptr, FirstStart::importOptions(install, QFile::encodeName(ini).toStdString()),
      &result.lines);
  result.import = outcome;
  if (outcome.cancelled) {
    result.outcome = Outcome::Cancelled;
    return result;
  }
  if (outcome.failed) {
    // The last line of a failed import says why.
    result.outcome = Outcome::Failed;
    // A failure without lines leaves the reason empty; back() on an empty vector is undefined.
    result.reason = result.lines.empty() ? QString() : displayText(result.lines.back());
    return result;
  }
  // Filled says only that the import ran to its end. Whether it gave anything usable stays in
  // result.import, which Tell passes on.
  result.outcome = Outcome::Filled;
  return result;
}

void Prepare(TForm1& window, const Result& result, int maps) {
  if (result.outcome == Outcome::Filled) window.FillFirstCycle(maps);
}

void Tell(QWidget* window, const Result& result) {
  if (result.outcome == Outcome::NoneFound)
    Dialogs::message(
        window, Dialogs::Icon::Information, kCaption,
        QStringLiteral("No game was found on this computer.\n\n"
                       "OpenArena is free: install the Debian package \"openarena\" "
                       "(sudo apt-get install openarena) and start Q3A Tarvenol again to "
                       "play it.\n\n"
                       "The base folder on the Options page can also point at any game "
                       "folder: its maps and bots are then added to the catalogue."));
  else if (result.outcome == Outcome::Failed)
    Dialogs::message(window, Dialogs::Icon::Warning, kCaption,
                     QStringLiteral("The maps and bots of %1 could not be added to the "
                                    "catalogue.\n\n%2")
                         .arg(result.game, result.reason) +
                         (result.scriptProblem.isEmpty() ? QString()
                                                         : QStringLiteral("\n\n") +
                                                               result.scriptProblem));
  else if (result.outcome == Outcome::Filled) {
    QString details;
    QString text = ImportProblemsText(result.import, result.lines,
                                      QStringLiteral("%1 in %2").arg(result.game, result.folder),
                                      &details);
    // A script folder problem is enough for a box: after a clean import the text is empty, and the
    // problem then stands alone without leading blank lines.
    if (!result.scriptProblem.isEmpty())
      text += (text.isEmpty() ? QString() : QStringLiteral("\n\n")) + result.scriptProblem +
              QStringLiteral(" Remove or rename it, so that the game can find its script there.");
    if (!text.isEmpty())
      Dialogs::message(window, Dialogs::Icon::Warning, kCaption, text, details);
  }
}

}  // namespace FirstStartForm
