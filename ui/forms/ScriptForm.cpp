// SPDX-License-Identifier: MIT
// The main job of the window: the rotation script, the launch arguments, and
// "Create && run Q3A", which writes the script and starts the game; and the
// two small dialogs opened from the window.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QSlider>
#include <QTabWidget>
#include <functional>
#include <memory>
#include <optional>

#include "cycle/RulesMode.h"
#include "platform/CataloguePath.h"
#include "platform/Platform.h"
#include "script/ArgSplit.h"
#include "script/CommandLine.h"
#include "script/GameLaunch.h"
#include "script/ScriptBuilder.h"
#include "script/ScriptLimits.h"
#include "script/ScriptWriter.h"
#include "text/Text.h"
#include "ui/Caption.h"
#include "ui/Dialogs.h"
#include "ui/Guard.h"
#include "ui/Options.h"
#include "ui/TForm1.h"
#include "ui/TForm2.h"
#include "ui/TForm3.h"
#include "ui/pages/OptionsPage.h"
#include "ui/pages/TeamModPage.h"

namespace {

const QString kCaption = programCaption();

// The bot names of a line-up table: the first count picks, as items of the
// first red list (every list holds the same items).
std::vector<std::string> pickNames(const TCheckListBox* names, const int (&picks)[Lineup::kRowSize],
                                   int count) {
  std::vector<std::string> out;
  for (int j = 0; j < count && j < Lineup::kRowSize; ++j) out.push_back(names->itemBytes(picks[j]));
  return out;
}

}  // namespace

// ---- Rotation script --------------------------------------------------------

std::string TForm1::SlotMapName(int s) const {
  if (s < 0 || s >= kMapSlots) return "0";
  return ComboMaps[std::size_t(s)]->selectedBytes();
}

std::string TForm1::SlotTourneyBot(int s) const {
  if (s < 0 || s >= kMapSlots) return "0";
  const TCheckListBox* list = CheckListBoxRed[std::size_t(s)];
  return list->itemBytes(list->currentRow());
}

std::string TForm1::SlotMapTitle(int s) const {
  const std::string name = SlotMapName(s);
  for (const TMapEntry& map : FMaps)
    if (map.Name == name) return map.Title;
  return "0";
}

void TForm1::BuildScript() {
  ScriptInput in;
  in.Rules = OptionsPage->rules();
  in.Skill = OptionsPage->botSkill();
  in.StartMap = ShownMapSlot() + 1;
  in.Side = OptionsPage->side() < 1 ? 0 : 1;
  in.FragLimit = OptionsPage->fragLimit();
  in.TimeLimit = OptionsPage->timeLimit();
  in.CaptureLimit = OptionsPage->captureLimit();
  const int n = TrackBar1->value();
  for (int s = 0; s < n && s < kMapSlots; ++s) {
    ScriptSlot slot;
    slot.Map = SlotMapName(s);
    slot.Title = SlotMapTitle(s);
    slot.Limits = SlotLimits(s);
    if (rulesMode(in.Rules) == RulesMode::Tournament) {
      slot.TourneyBot = SlotTourneyBot(s);
      slot.TourneyLevel = Skill::of(FRedLevels[std::size_t(s)], CheckListBoxRed[std::size_t(s)]->currentRow());
    }
    slot.Red = pickNames(CheckListBoxRed[0], FRedPicks[s], FRedCount[s]);
    slot.Blue = pickNames(CheckListBoxRed[0], FBluePicks[s], FBlueCount[s]);
    for (int j = 0; j < int(slot.Red.size()); ++j)
      slot.RedLevels.push_back(Skill::of(FRedLevels[std::size_t(s)], FRedPicks[s][j]));
    for (int j = 0; j < int(slot.Blue.size()); ++j)
      slot.BlueLevels.push_back(Skill::of(FBlueLevels[std::size_t(s)], FBluePicks[s][j]));
    in.Slots.push_back(std::move(slot));
  }
  const std::vector<std::string> lines = buildScript(in);
  FScriptLimit = scriptLimitProblem(in, lines);
  FScriptName = scriptNameProblem(in);
  Memo1 = memoLines(lines);
}

// ---- Launch arguments -------------------------------------------------------

std::string TForm1::BuildCommandLine() {
  // The options as typed: a text goes out as the UTF-8 of what it shows.
  CommandLineInput in = Options::commandLine(Options::take(this, Settings::defaults()));
  for (std::size_t s = 0; s < std::size_t(kMapSlots); ++s) {
    in.RedCount[s] = FRedCount[s];
    in.BlueCount[s] = FBlueCount[s];
  }
  in.SameTeamHumans = OptionsPage->sameTeamShown();
  in.OpponentHumans = OptionsPage->opponentsShown();
  in.Model = ResolveModel(OptionsPage->modelBytes(), "model");
  FCommandLine = buildCommandLine(in);
  return FCommandLine;
}

// ---- Create and run ---------------------------------------------------------

namespace {

// What stops "Create && run Q3A" before anything is written: the box's text,
// and where the user is taken to mend it.
struct Problem {
  Dialogs::Icon icon = Dialogs::Icon::Information;
  QString text;
  QWidget* page = nullptr;     // the window's page to show
  QWidget* mapPage = nullptr;  // the map page to show, on the maps page
  std::function<void()> focus;  // takes the focus to the field to mend
  bool pickFolder = false;     // the base-folder picker opens instead
};

// The first thing that stops the command, in the order the user meets them.
std::optional<Problem> firstProblem(const TForm1& form) {
  const TOptionsPage* options = form.OptionsPage;
  if (options->baseFolder().isEmpty()) {
    Problem problem;
    problem.icon = Dialogs::Icon::Warning;
    problem.text = QStringLiteral("Arena's baseq3 <DIR> not selected! Please select it now.");
    problem.pickFolder = true;
    return problem;
  }
  if (options->scriptName().isEmpty())
    return Problem{Dialogs::Icon::Information, QStringLiteral("You must name your script first!"),
                   form.TabSheet1, nullptr, [&form] { form.OptionsPage->focusScriptName(); }};
  if (rulesMode(options->rules()) == RulesMode::TeamMod && form.TeamModPage->fsGame().isEmpty())
    return Problem{Dialogs::Icon::Information,
                   QStringLiteral("If you want to play Team Mod game, you must enter string "
                                  "for fs_game first!"),
                   form.TabSheet3, nullptr, [&form] { form.TeamModPage->focusFsGame(); }};
  // The script goes into the base folder, which must be there: what stands
  // there instead (a file, a link to nothing) is said.
  if (const QString what = Platform::notAFolder(options->baseFolder()); !what.isEmpty())
    return Problem{Dialogs::Icon::Information,
                   QStringLiteral("The folder ") + options->baseFolder() + QLatin1Char(' ') + what +
                       QStringLiteral(". Choose your game's base folder on the Options page."),
                   form.TabSheet1, nullptr, [&form] { form.OptionsPage->focusBaseFolder(); }};
  // A used slot without a map would stop the game's cycle at "map ;".
  for (int s = 0; s < form.TrackBar1->value() && s < kMapSlots; ++s) {
    if (form.ComboMaps[std::size_t(s)]->currentIndex() >= 0) continue;
    return Problem{Dialogs::Icon::Information,
                   QStringLiteral("Choose a map for Map n\u00B0%1!").arg(s + 1), form.TabSheet2,
                   form.TabSheetMap[std::size_t(s)],
                   [list = form.ComboMaps[std::size_t(s)]] { list->setFocus(); }};
  }
  // A name the game's console would split (a catalogue edited by hand: the
  // import refuses such names) would run as commands of its own.
  if (const ScriptNameProblem& name = form.FScriptName; !name.name.empty()) {
    const std::size_t s = std::size_t(name.slot);
    const std::vector<std::string>& lines = name.bot ? form.FBotLines : form.FMapLines;
    const std::string key = name.name + "=";
    QString line;
    for (const std::string& l : lines)
      if (l.compare(0, key.size(), key) == 0) line = escapedText(l);
    QWidget* field = name.bot ? static_cast<QWidget*>(name.blue ? form.CheckListBoxBlue[s]
                                                                : form.CheckListBoxRed[s])
                              : form.ComboMaps[s];
    const auto focus = [field] { field->setFocus(); };
    return Problem{
        Dialogs::Icon::Warning,
        QStringLiteral(
            "The %1 \"%2\" of Map n\u00B0%3 cannot go into the script: its name %4, "
            "so the game's console would not read it as one name. Nothing was written "
            "and the game was not started.\n\nIts line in [%5] of the catalogue %6:\n%7\n\n%8")
            .arg(name.bot ? QStringLiteral("bot") : QStringLiteral("map"), escapedText(name.name))
            .arg(name.slot + 1)
            .arg(QString::fromStdString(name.why),
                 name.bot ? QStringLiteral("Bots") : QStringLiteral("Maps"),
                 QDir::toNativeSeparators(Platform::cataloguePath()), line,
                 name.bot
                     ? QStringLiteral("Untick the bot, or mend its name in the catalogue.")
                     : QStringLiteral("Choose another map, or mend its name in the catalogue.")),
        form.TabSheet2, form.TabSheetMap[s], focus};
  }
  // A script the game would cut or refuse (names far longer than the game's
  // own) is not written; the map it names is shown.
  if (const ScriptLimitProblem& limit = form.FScriptLimit; !limit.text.empty()) {
    const std::size_t s = limit.slot >= 0 ? std::size_t(limit.slot) : 0;
    return Problem{Dialogs::Icon::Warning, displayText(limit.text), form.TabSheet2,
                   form.TabSheetMap[s], [list = form.ComboMaps[s]] { list->setFocus(); }};
  }
  return std::nullopt;
}

// Shows the problem and takes the user to where it is mended.
void showProblem(TForm1& form, const Problem& problem) {
  Dialogs::message(&form, problem.icon, kCaption, problem.text);
  if (problem.pickFolder) {
    form.Button1Click();
    return;
  }
  form.PageControl1->setCurrentWidget(problem.page);
  if (problem.mapPage) form.PageControl2->setCurrentWidget(problem.mapPage);
  problem.focus();
}

// Whether to write the script: always when none is there; else as the user
// answers the overwrite question (No runs the game with the script that is
// there, Abort runs nothing).
enum class Write { Yes, No, Abort };
Write askOverwrite(QWidget* owner, const QString& path) {
  const QFileInfo existing(path);
  if (!existing.exists() || existing.isDir()) return Write::Yes;
  const int answer = Dialogs::message(
      owner, Dialogs::Icon::Information, kCaption,
      QStringLiteral("File \"") + path +
          QStringLiteral("\" already exists! Overwrite?\n"
                         "Pressing \"Yes\" overwrites the script and runs the game.\n"
                         "Pressing \"No\" runs the game with previously made script.\n"
                         "Pressing \"Abort\" prevents running the game."),
      Dialogs::Yes | Dialogs::No | Dialogs::Abort, Dialogs::Yes);
  if (answer == Dialogs::Abort) return Write::Abort;
  return answer == Dialogs::Yes ? Write::Yes : Write::No;
}

// Writes the memo's script; throws when it cannot.
void writeScript(QWidget* owner, const QString& path, const QStringList& lines) {
  const QString reason = writeScriptFile(path, lines);
  if (!reason.isEmpty())
    throw TError(QStringLiteral("Cannot write the script \"") + path + QStringLiteral("\": ") +
                 reason);
  Dialogs::message(owner, Dialogs::Icon::Information, kCaption,
                   QStringLiteral("Script written successfully! :-)"));
}

}  // namespace

void TForm1::Button3Click() {
  BuildScript();
  if (const std::optional<Problem> problem = firstProblem(*this)) {
    showProblem(*this, *problem);
    return;
  }
  const QString base = OptionsPage->baseFolder();
  const QString path = scriptPath(base, OptionsPage->scriptName(), Platform::separator());
  const Write write = askOverwrite(this, path);
  if (write == Write::Abort) return;
  if (write == Write::Yes) writeScript(this, path, Memo1);

  BuildCommandLine();
  FCommandLine += " +exec " + typedBytes(OptionsPage->scriptName()) + ".cfg";
  // A program may be followed by arguments of its own (a Flatpak's "run <id>").
  const QString program = OptionsPage->gameProgram().isEmpty() ? Platform::defaultGameProgram()
                                                               : OptionsPage->gameProgram();
  const GameLaunch launch = launchGame(base, Platform::separator(), program, FCommandLine);
  switch (launch.outcome) {
    case GameLaunch::Outcome::Started:
      break;
    case GameLaunch::Outcome::FolderNotEntered:
      throw TError(QStringLiteral("Cannot change to the folder \"") + launch.folder +
                   QStringLiteral("\": ") + launch.reason + QLatin1Char('.'));
    case GameLaunch::Outcome::ProgramMissing:
      Dialogs::message(this, Dialogs::Icon::Warning, kCaption,
                       QStringLiteral("The game program \"") + launch.program +
                           QStringLiteral("\" was not found. The script is written; the game "
                                          "was not started."));
      break;
    case GameLaunch::Outcome::NotStarted:
      Dialogs::message(this, Dialogs::Icon::Warning, kCaption,
                       QStringLiteral("The game program \"") + launch.program +
                           QStringLiteral("\" could not be started: ") + launch.reason);
      break;
  }
}

// ---- Dialogs ----------------------------------------------------------------

namespace {

// A dialog made for one showing: its global pointer refers to it while it
// lives, and it is destroyed when the scope ends.
template <class T>
class OneShowing {
 public:
  OneShowing(T*& global, QWidget* owner) : FGlobal(global), FDialog(new T(owner)) {
    FGlobal = FDialog.get();
  }
  ~OneShowing() {
    if (FGlobal == FDialog.get()) FGlobal = nullptr;
  }
  T* operator->() const { return FDialog.get(); }
  T* get() const { return FDialog.get(); }

 private:
  T*& FGlobal;
  std::unique_ptr<T> FDialog;
};

}  // namespace

void TForm1::Button1Click() {
  OneShowing<TForm2> dialog(Form2, this);
  // A base folder that is not there (a first start with the usual folder
  // missing) opens the picker at its nearest parent that is, so the folder
  // can always be chosen.
  const QString start =
      OptionsPage->baseFolder().isEmpty() ? QDir::currentPath() : OptionsPage->baseFolder();
  if (!dialog->OpenNearest(start))
    throw TError(QStringLiteral("Cannot open the folder \"") + start + QStringLiteral("\"."));
  const QString before = OptionsPage->baseFolder();
  Dialogs::exec(dialog.get());
  // A game's folder brings the game's maps and bots, when the player wants them.
  if (OptionsPage->baseFolder() != before) OfferImport(OptionsPage->baseFolder());
}

void TForm1::ButtonGameProgramClick() {
  // The picker opens where the program is, or at the nearest folder that is there.
  const QString gameFolder = gameFolderOf(OptionsPage->baseFolder(), Platform::separator());
  const QString program = OptionsPage->gameProgram();
  QString start = program.isEmpty() ? gameFolder : gameCommand(program, gameFolder).program;
  while (!start.isEmpty() && !QFileInfo(start).isDir()) {
    const QString parent = QFileInfo(start).path();
    start = parent == start ? QString() : parent;
  }
  if (start.isEmpty()) start = QDir::homePath();
  QFileDialog dialog(this, QStringLiteral("Game program"), start);
  dialog.setObjectName(QStringLiteral("GameProgramDialog"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (Dialogs::exec(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  OptionsPage->setGameProgram(QDir::toNativeSeparators(dialog.selectedFiles().first()));
}

void TForm1::ButtonAboutClick() {
  OneShowing<TForm3> dialog(Form3, this);
  Dialogs::exec(dialog.get());
}
