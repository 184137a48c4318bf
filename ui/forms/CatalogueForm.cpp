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
#include "editing/Lineup.h"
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
#include "ui/pages/OptionsPage.h"

namespace {

QByteArray bytesOf(const std::string& text) {
  return QByteArray(text.data(), qsizetype(text.size()));
}

// The names of a line-up's picks, oldest first.
std::vector<std::string> pickNames(const TCheckListBox* list, const int (&picks)[Lineup::kRowSize]) {
  std::vector<std::string> names;
  for (int k = 0; k < Lineup::kRowSize && picks[k] >= 0; ++k)
    names.push_back(list->itemBytes(picks[k]));
  return names;
}

// Ticks the named bots again in their new places, oldest pick first, and
// makes the line-up table hold them in that order.
void repick(TCheckListBox* list, const std::vector<std::string>& names, int (&picks)[Lineup::kRowSize], int& last,
            int& count) {
  Lineup::clear(Lineup::Row{picks, last, count});
  int n = 0;
  for (const std::string& name : names) {
    for (int i = 0; i < list->count(); ++i) {
      if (list->itemBytes(i) != name) continue;
      list->setTicked(i, true);
      picks[n++] = i;
      break;
    }
  }
  last = n - 1;
  count = n;
}

void selectRow(TCheckListBox* list, const std::string& name) {
  for (int i = 0; i < list->count(); ++i)
    if (list->itemBytes(i) == name) return list->setCurrentRow(i);
}

}  // namespace

std::shared_ptr<const IniFile> TForm1::ReadIniFile() const {
  if (FStartupIni) return FStartupIni;
  return std::make_shared<const IniFile>(IniFile::load(Platform::cataloguePath()));
}

void TForm1::SetCatalogueMaps(std::vector<TMapEntry> maps) {
  FMaps = std::move(maps);
  FMapCount = int(FMaps.size());
  FMapByName.clear();
  for (std::size_t i = 0; i < FMaps.size(); ++i) FMapByName[FMaps[i].Name] = i;
}

void TForm1::LoadCatalogue() {
  TCatalogue c = ParseCatalogue(*ReadIniFile());
  FMapKeys = std::move(c.MapKeys);
  FBotKeys = std::move(c.BotKeys);
  FMapLines = std::move(c.MapLines);
  FBotLines = std::move(c.BotLines);
  FItemList = std::move(c.ItemList);
  SetCatalogueMaps(std::move(c.Maps));
  FBots = std::move(c.Bots);
  FBotCount = int(FBots.size());
  for (const std::string& text : c.Messages)
    Dialogs::message(this, Dialogs::Icon::Information, QStringLiteral("Information"),
                     displayText(text));
}

std::string TForm1::ResolveModel(const std::string& text, const std::string& variant) const {
  const QByteArray folder = QFile::encodeName(Platform::dataFolder());
  return ResolveModelText(std::string(folder.constData(), std::size_t(folder.size())),
                          char(Platform::separator().unicode()), FBots, text, variant);
}

void TForm1::RefreshCatalogue() {
  // What is chosen now, by name: positions change when the catalogue does.
  const int rulesItem = OptionsPage->rules();
  const std::optional<RulesMode> rules = rulesMode(rulesItem);
  std::array<std::string, kMapSlots> maps;
  for (int s = 0; s < kMapSlots; ++s) maps[std::size_t(s)] = ComboMaps[std::size_t(s)]->selectedBytes();
  const std::string model = OptionsPage->modelBytes();
  struct Slot {
    std::vector<std::string> red, blue;
    std::string redRow, blueRow;
    std::vector<std::pair<std::string, int>> redLevels, blueLevels;  // bots with a level of their own
  };
  std::array<Slot, kMapSlots> kept;
  for (int s = 0; s < kMapSlots; ++s) {
    Slot& slot = kept[std::size_t(s)];
    TCheckListBox* red = CheckListBoxRed[std::size_t(s)];
    TCheckListBox* blue = CheckListBoxBlue[std::size_t(s)];
    slot.red = pickNames(red, FRedPicks[s]);
    slot.blue = pickNames(blue, FBluePicks[s]);
    slot.redRow = red->itemBytes(red->currentRow());
    slot.blueRow = blue->itemBytes(blue->currentRow());
    for (const bool isBlue : {false, true}) {
      const Skill::Levels& levels = Levels(s, isBlue);
      for (int i = 0; i < int(levels.size()); ++i)
        if (levels[std::size_t(i)] != 0)
          (isBlue ? slot.blueLevels : slot.redLevels)
              .emplace_back((isBlue ? blue : red)->itemBytes(i), levels[std::size_t(i)]);
    }
  }

  LoadCatalogue();

  // The map lists of the rules, each slot on its map where the map is still there.
  FillMapLists(unsigned(rulesItem));
  for (int s = 0; s < kMapSlots; ++s) {
    TComboBox* list = ComboMaps[std::size_t(s)];
    const int index = list->findData(bytesOf(maps[std::size_t(s)]));
    if (index >= 0 && index != list->currentIndex()) {
      list->setCurrentIndex(index);
      ComboMapsChange(s);
    }
  }

  // The player's models, on the model chosen.
  const bool team = isTeamMode(rules);
  const std::vector<std::string> models = Rules::modelNames(team, FBots);
  const auto same = std::find(models.begin(), models.end(), model);
  OptionsPage->setModels(TItemTexts(models), same != models.end() ? int(same - models.begin())
                                             : team               ? FTeamModelIndex
                                                                  : FSingleModelIndex);
  ComboBox1Change();

  // The bot lists, with the same bots ticked in the same order.
  for (auto* family : {&CheckListBoxRed, &CheckListBoxBlue})
    for (TCheckListBox* list : *family) list->clear();
  FillBotLists();
  for (int s = 0; s < kMapSlots; ++s) {
    const Slot& slot = kept[std::size_t(s)];
    TCheckListBox* red = CheckListBoxRed[std::size_t(s)];
    TCheckListBox* blue = CheckListBoxBlue[std::size_t(s)];
    repick(red, slot.red, FRedPicks[s], FRedLast[s], FRedCount[s]);
    repick(blue, slot.blue, FBluePicks[s], FBlueLast[s], FBlueCount[s]);
    selectRow(red, slot.redRow);
    selectRow(blue, slot.blueRow);
    // Each bot keeps its own level.
    for (const bool isBlue : {false, true})
      for (const auto& [name, level] : isBlue ? slot.blueLevels : slot.redLevels) {
        TCheckListBox* list = isBlue ? blue : red;
        for (int i = 0; i < list->count(); ++i)
          if (list->itemBytes(i) == name) Skill::set(Levels(s, isBlue), i, level);
      }
    CheckListBoxRedClick(s);
    CheckListBoxBlueClick(s);
  }
}

namespace {

// Whether the program the player has set starts the install's game: the
// same text, or the same program file (links followed) with the same
// arguments.
bool startsGame(const QString& current, const Installs::Install& install) {
  const QString wanted = displayText(install.program).trimmed();
  const QString have = current.trimmed();
  if (have == wanted) return true;
  const auto split = [](const QString& text) {
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    return std::make_pair(blank < 0 ? text : text.left(blank),
                          blank < 0 ? QString() : text.mid(blank + 1).trimmed());
  };
  const auto [haveProgram, haveArguments] = split(have);
  const auto [wantedProgram, wantedArguments] = split(wanted);
  const QString a = QFileInfo(haveProgram).canonicalFilePath();
  return !a.isEmpty() && a == QFileInfo(wantedProgram).canonicalFilePath() &&
         haveArguments == wantedArguments;
}

}  // namespace

void TForm1::OfferImport(const QString& folder) {
  const std::vector<Installs::Install> installs = Installs::findInstalls(Installs::systemPlaces());
  const std::string folderBytes = QFile::encodeName(folder).toStdString();
  const Installs::Install* install = Installs::installOfFolder(installs, folderBytes);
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
    if (QDir::cleanPath(folder) != QDir::cleanPath(script)) {
      if (const QString problem = FirstStart::makeScriptFolder(*install); !problem.isEmpty())
        Dialogs::message(this, Dialogs::Icon::Warning, programCaption(), problem);
      OptionsPage->setBaseFolder(QDir::toNativeSeparators(script));
    }
  }

  Import::Options options;
  options.ini = QFile::encodeName(Platform::cataloguePath()).toStdString();
  options.folders = install ? Installs::existingDataFolders(*install)
                            : std::vector<std::string>{folderBytes};
  std::vector<std::string> problems;
  const Import::Outcome outcome = RunImportWithProgress(this, options, &problems);
  if (outcome.cancelled) return;
  if (outcome.failed)
    throw TError(QStringLiteral("The maps and bots of %1 could not be added to the catalogue: %2")
                     .arg(game, problems.empty() ? QString() : displayText(problems.back())));
  if (outcome.maps > 0 || outcome.bots > 0) RefreshCatalogue();
  TellImportProblems(this, outcome, problems,
                     install ? QStringLiteral("%1 in %2").arg(game, QDir::toNativeSeparators(folder))
                             : QDir::toNativeSeparators(folder));
  // The game's own program, when the one set does not start that game, and
  // only if the player wants it.
  if (install && !startsGame(OptionsPage->gameProgram(), *install)) {
    const QString program = displayText(install->program);
    const QString current = OptionsPage->gameProgram().isEmpty() ? Platform::defaultGameProgram()
                                                                 : OptionsPage->gameProgram();
    if (Dialogs::message(this, Dialogs::Icon::Information, programCaption(),
                         QStringLiteral("The game program \"%1\" does not start %2. Start %2 "
                                        "with \"%3\" instead?")
                             .arg(current, game, program),
                         Dialogs::Yes | Dialogs::No, Dialogs::Yes) == Dialogs::Yes)
      OptionsPage->setGameProgram(program);
  }
}
