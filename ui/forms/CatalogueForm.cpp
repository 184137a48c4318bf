// SPDX-License-Identifier: MIT
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <array>
#include <optional>

#include "catalogue/Catalogue.h"
#include "cycle/MapSlots.h"
#include "cycle/RulesMode.h"
#include "editing/Random.h"
#include "editing/Randomize.h"
#include "editing/Rules.h"
#include "editing/Skill.h"
#include "gamedata/FirstStart.h"
#include "gamedata/Installs.h"
#include "ini/IniFile.h"
#include "platform/CataloguePath.h"
#include "platform/Platform.h"
#include "text/Text.h"
#include "ui/Caption.h"
#include "ui/Dialogs.h"
#include "ui/GameImport.h"
#include "ui/Guard.h"
#include "ui/TForm1.h"
#include "ui/pages/MapsPage.h"
#include "ui/pages/OptionsPage.h"

// Brings the catalogue file into the window and offers to extend it with a game's maps and bots.
// Loading takes the start-up copy while one is held, otherwise the file on disk, then updates the
// cycle before the maps page shows it. An import writes to that same catalogue path; when it adds
// something, the refresh loads again and restores the chosen model. The game program is offered
// last, after the import's outcome has been told.
std::shared_ptr<const IniFile> TForm1::ReadIniFile() const {
  if (FStartupIni) return FStartupIni;
  return std::make_shared<const IniFile>(IniFile::load(Platform::cataloguePath()));
}

void TForm1::LoadCatalogue() {
  // The messages are returned by value, so they do not depend on the file object, which may be
  // gone by the time the first dialog opens.
  for (const std::string& text : FCatalogue.load(*ReadIniFile()))
    Dialogs::message(this, Dialogs::Icon::Information, QStringLiteral("Information"),
                     displayText(text));
  FCycle.followCatalogue(FCatalogue.mapsFor(FOptions->rules()), FCatalogue.lineupBots());
  FMaps->showCatalogue();
}

void TForm1::RefreshCatalogue() {
  // The cycle keeps its maps and bots by name: a slot whose map is gone takes
  // the first, bots that are gone leave their line-ups.
  const std::string model = FOptions->modelBytes();
  // The model's name is taken before this call because positions can shift with the new bots; only
  // the name can find it again.
  LoadCatalogue();

  // The player's models, on the model chosen.
  const bool team = Rules::isTeam(FOptions->rules());
  const std::vector<std::string> models = Rules::modelNames(team, FCatalogue.bots());
  const auto same = std::find(models.begin(), models.end(), model);
  // With models a, b, c and "b" chosen before, index 1 is selected. A model no longer listed falls
  // back to the index kept for team or single play.
  FOptions->setModels(TItemTexts(models), same != models.end() ? int(same - models.begin())
                                          : team               ? FTeamModelIndex
                                                               : FSingleModelIndex);
  ComboBox1Change();
}

// The leading "::" calls the free function; without it the name would mean this method, which
// takes only the count.
void TForm1::FillFirstCycle(int maps) {
  ::FillFirstCycle(FCycle, maps, FCatalogue.mapsFor(FOptions->rules()), GeneratorSettings(),
                   FCatalogue.lineupBots(), TRandom::next);
  FMaps->showCycle();
  PageControl1->setCurrentWidget(FMaps);
}

namespace {

// Whether the program the player has set starts the install's game: the
// same text, or the same program file (links followed) with the same
// arguments.
bool startsGame(const QString& current, const Installs::Install& install) {
  const QString wanted = displayText(install.program).trimmed();
  const QString have = current.trimmed();
  if (have == wanted) return true;
  // Cuts at the first blank: "game +set x 1" gives "game" and "+set x 1". Text without a blank is
  // all program, with empty arguments.
  const auto split = [](const QString& text) {
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    return std::make_pair(blank < 0 ? text : text.left(blank),
                          blank < 0 ? QString() : text.mid(blank + 1).trimmed());
  };
  const auto [haveProgram, haveArguments] = split(have);
  const auto [wantedProgram, wantedArguments] = split(wanted);
  const QString a = QFileInfo(haveProgram).canonicalFilePath();
  // The canonical path of a missing file is empty, so without the first test two different missing
  // programs would count as the same file.
  return !a.isEmpty() && a == QFileInfo(wantedProgram).canonicalFilePath() &&
         haveArguments == wantedArguments;
}

}  // namespace

void TForm1::OfferImport(const QString& folder) {
  const std::vector<Installs::Install> installs = Installs::findInstalls(Installs::systemPlaces());
  const std::string folderBytes = QFile::encodeName(folder).toStdString();
  const Installs::Install* install = Installs::installOfFolder(installs, folderBytes);
  // A folder that is neither part of a known install nor holds archives ends here without a word
  // to the player.
  if (!install && !Installs::holdsArchives(folderBytes)) return;
  const QString game = install ? displayText(install->name) : QDir::toNativeSeparators(folder);
  const int answer =
      Dialogs::message(this, Dialogs::Icon::Information, programCaption(),
                       QStringLiteral("Add the maps and bots of %1 to the catalogue?").arg(game),
                       Dialogs::Yes | Dialogs::No, Dialogs::Yes);
  if (answer != Dialogs::Yes) return;

  // A known game's data folder (often read-only) is not where the game reads
  // the script: the base folder becomes the install's script folder, made
  // when it is missing.
  if (install) {
    const QString script = displayText(install->scriptFolder);
    // Cleaned paths are compared, so "/g/base/" and "/g/base" count as the same folder and the
    // setting stays untouched.
    if (QDir::cleanPath(folder) != QDir::cleanPath(script)) {
      // A failure here only warns: the base folder is still set and the import still runs.
      if (const QString problem = FirstStart::makeScriptFolder(*install); !problem.isEmpty())
        Dialogs::message(this, Dialogs::Icon::Warning, programCaption(), problem);
      FOptions->setBaseFolder(QDir::toNativeSeparators(script));
    }
  }

  Import::Options options;
  options.ini = QFile::encodeName(Platform::cataloguePath()).toStdString();
  // A known game is imported from all its existing data folders, not just the one picked; an
  // unknown one from the picked folder alone.
  options.folders = install ? Installs::existingDataFolders(*install)
                            : std::vector<std::string>{folderBytes};
  std::vector<std::string> problems;
  const Import::Outcome outcome = RunImportWithProgress(this, options, &problems);
  // Cancelling is tested before failure, so it ends quietly: no refresh, no list of problems and
  // no question about the program.
  if (outcome.cancelled) return;
  if (outcome.failed)
    throw TError(QStringLiteral("The maps and bots of %1 could not be added to the catalogue: %2")
                     .arg(game, problems.empty() ? QString() : displayText(problems.back())));
  // The refresh comes before the problems are told, so the pages already show the new entries
  // while that is on screen.
  if (outcome.maps > 0 || outcome.bots > 0) RefreshCatalogue();
  TellImportProblems(this, outcome, problems,
                     install ? QStringLiteral("%1 in %2").arg(game, QDir::toNativeSeparators(folder))
                             : QDir::toNativeSeparators(folder));
  // The game's own program, when the one set does not start that game, and
  // only if the player wants it.
  if (install && !startsGame(FOptions->gameProgram(), *install)) {
    // The comparison above used the setting as it stands, even when empty; the default program
    // stands in only for the question's text.
    const QString program = displayText(install->program);
    const QString current = FOptions->gameProgram().isEmpty() ? Platform::defaultGameProgram()
                                                                 : FOptions->gameProgram();
    // One arg() call fills every place in a single pass, so a "%2" inside a path is kept as text;
    // chained calls would replace it.
    if (Dialogs::message(this, Dialogs::Icon::Information, programCaption(),
                         QStringLiteral("The game program \"%1\" does not start %2. Start %2 "
                                        "with \"%3\" instead?")
                             .arg(current, game, program),
                         Dialogs::Yes | Dialogs::No, Dialogs::Yes) == Dialogs::Yes)
      FOptions->setGameProgram(program);
  }
}
