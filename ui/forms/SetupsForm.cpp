// SPDX-License-Identifier: MIT
// The cycle kept between runs ([Cycle] of KORVENTA.INI) and the named setups:
// the window's side. Storing, reading and placing by name live in setups/.
#include <QDir>
#include <QScopeGuard>
#include <QInputDialog>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <algorithm>

#include "editing/Lineup.h"
#include "editing/Rules.h"
#include "editing/Skill.h"
#include "ini/IniFile.h"
#include "platform/Platform.h"
#include "settings/Settings.h"
#include "setups/CycleModel.h"
#include "setups/CycleStore.h"
#include "setups/Setups.h"
#include "text/Text.h"
#include "ui/Caption.h"
#include "ui/Dialogs.h"
#include "ui/TForm1.h"
#include "ui/pages/BottomBar.h"
#include "ui/pages/MapsPage.h"
#include "ui/pages/OptionsPage.h"

namespace {

QString setupsFolder() { return Setups::folderIn(Platform::dataFolder()); }

// A setup as "Setup:" shows it: by its name, and by its file name too when
// another file holds the same name.
QString shownName(const Setups::Listed& setup) {
  const QString name = displayText(setup.name);
  return setup.shared ? QStringLiteral("%1 (%2)").arg(name, setup.fileName) : name;
}

}  // namespace

CycleStore::Cycle TForm1::CaptureCycle() const { return CycleStore::stored(FCycle); }

void TForm1::ApplyCycle(const CycleStore::Cycle& stored) {
  const std::vector<std::string> dropped = CycleStore::load(
      FCycle, stored, FCatalogue.mapsFor(FOptions->rules()), FCatalogue.lineupBots());
  FMaps->showCycle();
  const std::string line = CycleStore::droppedLine(dropped);
  if (!line.empty()) statusBar()->showMessage(displayText(line));
}

void TForm1::RestoreCycle() {
  if (const auto cycle = CycleStore::read(*ReadIniFile())) ApplyCycle(*cycle);
}

void TForm1::FillSetupList(const QString& path) {
  const Setups::Listing listing = Setups::list(setupsFolder());
  std::vector<std::pair<QString, QString>> shown;
  for (const Setups::Listed& setup : listing.setups)
    shown.emplace_back(shownName(setup), setup.path);
  FBottom->setSetups(shown, path);
  // The files left out, in one line beside what the status bar says already
  // (at start-up, the maps and bots left out of the cycle).
  if (const QString line = Setups::refusedLine(listing.refused); !line.isEmpty()) {
    const QString before = statusBar()->currentMessage();
    if (!before.contains(line))
      statusBar()->showMessage(before.isEmpty() ? line : before + QStringLiteral("; ") + line);
  }
}

void TForm1::ComboSetupChange() {
  const QString path = FBottom->chosenSetupPath();
  if (path.isEmpty()) return;
  // This machine's own values come from the window, not from the setup.
  const Settings::Values machine = CurrentSettings(Settings::read(*ReadIniFile()));
  QString why;
  const auto setup = Setups::load(path, machine, why);
  if (!setup) {
    Dialogs::message(this, Dialogs::Icon::Warning, programCaption(),
                     QStringLiteral("The setup \"%1\" cannot be loaded from %2: %3")
                         .arg(FBottom->chosenSetupText(), path, why));
    return;
  }
  ApplySetup(*setup);
}

void TForm1::ApplySetup(const Setups::Setup& setup) {
  // As a start with these settings: the options, the rules applied in full,
  // each slot's map and the map page on show, then the cycle by name. The
  // map page shows the outcome once, as at the start.
  FMaps->hold(true);
  const auto show = qScopeGuard([this] { FMaps->hold(false); });
  ApplySettings(setup.values);
  ApplyRules(true);
  RestoreLastMaps(setup.values);
  statusBar()->clearMessage();
  if (!setup.cycle.bySlot.empty()) ApplyCycle(setup.cycle);
}

void TForm1::ButtonSaveSetupClick() {
  QInputDialog dialog(this);
  dialog.setObjectName(QStringLiteral("SetupNameDialog"));
  dialog.setWindowTitle(programCaption());
  dialog.setLabelText(QStringLiteral("Save the setup as:"));
  // The name the chosen file holds is offered.
  const QString chosen = FBottom->chosenSetupPath();
  for (const Setups::Listed& setup : Setups::list(setupsFolder()).setups)
    if (setup.path == chosen) dialog.setTextValue(displayText(setup.name));
  if (Dialogs::exec(&dialog) != QDialog::Accepted) return;
  const QString name = dialog.textValue().trimmed();
  if (name.isEmpty()) return;

  // The same name is the same setup, wherever its file came from; of several
  // files that hold it, the one chosen. The files as they are now.
  const std::vector<Setups::Listed> listed = Setups::list(setupsFolder()).setups;
  const Setups::Listed* same = nullptr;
  for (const Setups::Listed& setup : listed)
    if (displayText(setup.name) == name && (!same || setup.path == chosen)) same = &setup;
  QString path;
  QString question;
  if (same) {
    path = same->path;
    question = QStringLiteral("A setup named \"%1\" exists. Replace it?").arg(shownName(*same));
  } else {
    QString why = Platform::homeProblem();
    const QString file = setupsFolder().isEmpty() ? QString() : Setups::fileNameFor(typedBytes(name), &why);
    if (file.isEmpty()) {
      Dialogs::message(this, Dialogs::Icon::Warning, programCaption(),
                       QStringLiteral("The setup \"%1\" cannot be saved: %2").arg(name, why));
      return;
    }
    path = setupsFolder() + file;
    // Whatever the file there holds, it is not replaced without a question.
    if (const auto held = Setups::nameAt(path))
      question = QStringLiteral("The file %1 holds the setup \"%2\". Replace it with the setup \"%3\"?")
                     .arg(QDir::toNativeSeparators(path), displayText(*held), name);
  }
  if (!question.isEmpty() &&
      Dialogs::message(this, Dialogs::Icon::Warning, programCaption(), question,
                       Dialogs::Yes | Dialogs::No, Dialogs::No) != Dialogs::Yes)
    return;

  Setups::Setup setup;
  setup.name = typedBytes(name);
  setup.values = CurrentSettings(Settings::read(*ReadIniFile()));
  setup.cycle = CaptureCycle();
  if (const QString why = Setups::save(path, setup); !why.isEmpty()) {
    Dialogs::message(this, Dialogs::Icon::Warning, programCaption(),
                     QStringLiteral("The setup \"%1\" cannot be saved to %2: %3").arg(name, path, why));
    return;
  }
  FillSetupList(path);
}

void TForm1::ButtonDeleteSetupClick() {
  const QString path = FBottom->chosenSetupPath();
  if (path.isEmpty()) return;
  const QString name = FBottom->chosenSetupText();
  if (Dialogs::message(this, Dialogs::Icon::Warning, programCaption(),
                       QStringLiteral("Delete the setup \"%1\"?").arg(name),
                       Dialogs::Yes | Dialogs::No, Dialogs::No) != Dialogs::Yes)
    return;
  if (const QString why = Setups::remove(path); !why.isEmpty()) {
    Dialogs::message(this, Dialogs::Icon::Warning, programCaption(),
                     QStringLiteral("The setup \"%1\" cannot be deleted: %2").arg(name, why));
    return;
  }
  FillSetupList();
}
