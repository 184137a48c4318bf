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
#include "host/ServerCommand.h"
#include "host/ServerExport.h"
#include "host/ServerPrograms.h"
#include "platform/CataloguePath.h"
#include "platform/Platform.h"
#include "script/ArgSplit.h"
#include "script/CommandLine.h"
#include "script/CycleScript.h"
#include "script/GameLaunch.h"
#include "script/ScriptBuilder.h"
#include "script/ScriptLimits.h"
#include "script/ScriptWriter.h"
#include "text/Text.h"
#include "ui/Caption.h"
#include "ui/Dialogs.h"
#include "ui/GameStart.h"
#include "ui/Guard.h"
#include "ui/Options.h"
#include "ui/TForm1.h"
#include "ui/TForm2.h"
#include "ui/TForm3.h"
#include "ui/ServerControl.h"
#include "ui/pages/ServerPage.h"
#include "ui/pages/MapsPage.h"
#include "ui/pages/OptionsPage.h"
#include "ui/pages/TeamModPage.h"

namespace {

const QString kCaption = programCaption();

}  // namespace

// ---- Rotation script --------------------------------------------------------

void TForm1::BuildScript() {
  ScriptInput in = scriptInput(FCycle, [this](const std::string& map) {
    const std::string title = FCatalogue.scriptTitle(map);
    return title.empty() ? std::string("0") : title;
  });
  in.Skill = FOptions->botSkill();
  in.Side = FOptions->side() < 1 ? 0 : 1;
  in.FragLimit = FOptions->fragLimit();
  in.TimeLimit = FOptions->timeLimit();
  in.CaptureLimit = FOptions->captureLimit();
  in.RecordDemos = FOptions->recordDemos();
  const std::vector<std::string> lines = buildScript(in);
  FScriptLimit = scriptLimitProblem(in, lines);
  FScriptName = scriptNameProblem(in);
  Memo1 = memoLines(lines);
}

// ---- Launch arguments -------------------------------------------------------

namespace {

// The launch's input: the options as typed (a text goes out as the UTF-8 of
// what it shows), the cycle, the human players and the player's model.
CommandLineInput launchInput(TForm1& w, const Settings::Values& values) {
  CommandLineInput in = Options::commandLine(values);
  takeCycle(in, w.cycle());
  in.SameTeamHumans = w.options()->sameTeamShown();
  in.OpponentHumans = w.options()->opponentsShown();
  in.Model = w.catalogue().resolveModel(w.options()->modelBytes(), "model");
  return in;
}

}  // namespace

std::string TForm1::BuildCommandLine() {
  FCommandLine = buildCommandLine(launchInput(*this, Options::take(this, Settings::defaults())));
  return FCommandLine;
}

// ---- Create and run ---------------------------------------------------------

namespace {

// What stops "Create && run Q3A" before anything is written: the box's text,
// and where the user is taken to mend it.
struct Problem {
  Dialogs::Icon icon = Dialogs::Icon::Information;
  QString text;
  QWidget* page = nullptr;      // the window's page to show
  std::function<void()> focus;  // takes the focus to the field to mend
  bool pickFolder = false;      // the base-folder picker opens instead
};

QString nameProblemText(const ScriptNameProblem& name, const TWindowCatalogue& catalogue) {
  const QString line =
      escapedText(name.bot ? catalogue.botLine(name.name) : catalogue.mapLine(name.name));
  return QStringLiteral(
             "The %1 \"%2\" of Map n\u00B0%3 cannot go into the script: its name %4, so the "
             "game's console would not read it as one name. Nothing was written and the game "
             "was not started.\n\nIts line in [%5] of the catalogue %6:\n%7\n\n%8")
      .arg(name.bot ? QStringLiteral("bot") : QStringLiteral("map"), escapedText(name.name))
      .arg(name.slot + 1)
      .arg(QString::fromStdString(name.why),
           name.bot ? QStringLiteral("Bots") : QStringLiteral("Maps"),
           QDir::toNativeSeparators(Platform::cataloguePath()), line,
           name.bot ? QStringLiteral("Untick the bot, or mend its name in the catalogue.")
                    : QStringLiteral("Choose another map, or mend its name in the catalogue."));
}

}  // namespace

bool TForm1::CreateStopped() {
  TOptionsPage* options = FOptions;
  TMapsPage* maps = FMaps;
  // The first thing that stops the command, in the order the user meets them.
  const auto first = [&]() -> std::optional<Problem> {
    if (options->baseFolder().isEmpty()) {
      Problem problem;
      problem.icon = Dialogs::Icon::Warning;
      problem.text = QStringLiteral("Arena's baseq3 <DIR> not selected! Please select it now.");
      problem.pickFolder = true;
      return problem;
    }
    if (options->scriptName().isEmpty())
      return Problem{Dialogs::Icon::Information,
                     QStringLiteral("You must name your script first!"), options,
                     [options] { options->focusScriptName(); }};
    if (rulesMode(options->rules()) == RulesMode::TeamMod && FTeamMod->fsGame().isEmpty())
      return Problem{Dialogs::Icon::Information,
                     QStringLiteral("If you want to play Team Mod game, you must enter string "
                                    "for fs_game first!"),
                     FTeamMod, [this] { FTeamMod->focusFsGame(); }};
    // The script goes into the base folder, which must be there: what stands
    // there instead (a file, a link to nothing) is said.
    if (const QString what = Platform::notAFolder(options->baseFolder()); !what.isEmpty())
      return Problem{Dialogs::Icon::Information,
                     QStringLiteral("The folder ") + options->baseFolder() + QLatin1Char(' ') +
                         what +
                         QStringLiteral(". Choose your game's base folder on the Options page."),
                     options, [options] { options->focusBaseFolder(); }};
    // A used slot without a map would stop the game's cycle at "map ;".
    for (int s = 0; s < FCycle.mapCount(); ++s)
      if (FCycle.map(s).empty())
        return Problem{Dialogs::Icon::Information,
                       QStringLiteral("Choose a map for Map n\u00B0%1!").arg(s + 1), maps,
                       [maps, s] { maps->focusMap(s); }};
    // A name the game's console would split (a catalogue edited by hand: the
    // import refuses such names) would run as commands of its own.
    if (const ScriptNameProblem name = FScriptName; !name.name.empty()) {
      const Team team = name.blue ? Team::Blue : Team::Red;
      return Problem{Dialogs::Icon::Warning, nameProblemText(name, FCatalogue), maps,
                     [maps, name, team] {
                       if (name.bot)
                         maps->focusBots(name.slot, team);
                       else
                         maps->focusMap(name.slot);
                     }};
    }
    // A script the game would cut or refuse (names far longer than the game's
    // own) is not written; the map it names is shown.
    if (const ScriptLimitProblem& limit = FScriptLimit; !limit.text.empty()) {
      const int s = limit.slot >= 0 ? limit.slot : 0;
      return Problem{Dialogs::Icon::Warning, displayText(limit.text), maps,
                     [maps, s] { maps->focusMap(s); }};
    }
    return std::nullopt;
  };
  const std::optional<Problem> problem = first();
  if (!problem) return false;
  // Shows the problem and takes the user to where it is mended.
  Dialogs::message(this, problem->icon, kCaption, problem->text);
  if (problem->pickFolder) {
    Button1Click();
    return true;
  }
  PageControl1->setCurrentWidget(problem->page);
  problem->focus();
  return true;
}

namespace {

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
  if (CreateStopped()) return;
  const QString base = FOptions->baseFolder();
  const QString path = scriptPath(base, FOptions->scriptName(), Platform::separator());
  const Write write = askOverwrite(this, path);
  if (write == Write::Abort) return;
  if (write == Write::Yes) writeScript(this, path, Memo1);
  if (FServerPage->dedicated()) {
    RunOnServer(base);
    return;
  }

  BuildCommandLine();
  FCommandLine += " +exec " + typedBytes(FOptions->scriptName()) + ".cfg";
  startGame(this, base, FOptions->gameProgram(), FCommandLine,
            QStringLiteral("The script is written; the game was not started."));
}

// ---- The dedicated server ---------------------------------------------------

namespace {

// A program chosen in a file picker that opens where `near` is, or at the
// nearest folder that is there; empty when none is chosen.
QString pickProgram(QWidget* owner, const QString& title, const QString& name, QString near) {
  while (!near.isEmpty() && !QFileInfo(near).isDir()) {
    const QString parent = QFileInfo(near).path();
    near = parent == near ? QString() : parent;
  }
  if (near.isEmpty()) near = QDir::homePath();
  QFileDialog dialog(owner, title, near);
  dialog.setObjectName(name);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (Dialogs::exec(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return QString();
  return QDir::toNativeSeparators(dialog.selectedFiles().first());
}

// The game program as "Create & run Q3A" starts it.
QString gameProgramOf(const TOptionsPage* options) {
  return options->gameProgram().isEmpty() ? Platform::defaultGameProgram()
                                          : options->gameProgram();
}

// The server program: the one chosen, else the one of the game program.
QString serverProgramOf(const TOptionsPage* options, const TServerPage* server) {
  if (!server->serverProgram().isEmpty()) return server->serverProgram();
  return derivedServerProgram(options->gameProgram(), options->baseFolder());
}

struct ServerSetUp {
  CommandLineInput input;
  HostOptions host;
  Host::ServerLaunch launch;
  QString program;
};

// The server's set-up from the options; throws what stops it.
ServerSetUp serverSetUp(TForm1& w, const std::string& rconPassword) {
  const Settings::Values values = Options::take(&w, Settings::defaults());
  ServerSetUp set;
  set.input = launchInput(w, values);
  set.host = Options::hostOptions(values);
  set.program = serverProgramOf(w.options(), w.server());
  if (set.program.isEmpty())
    throw TError(QStringLiteral("No dedicated server is known for the game program \"") +
                 gameProgramOf(w.options()) +
                 QStringLiteral("\". Choose it as \"Server program:\" on the Server page."));
  set.launch =
      Host::serverLaunch(set.input, set.host, typedBytes(w.options()->scriptName()), rconPassword);
  if (!set.launch.problem.empty()) throw TError(displayText(set.launch.problem));
  return set;
}

}  // namespace

void TForm1::RunOnServer(const QString& base) {
  const std::string rcon = Host::randomPassword();
  const ServerSetUp set = serverSetUp(*this, rcon);
  TServerControl::Launch launch;
  launch.program = set.program;
  launch.commandLine = set.launch.commandLine;
  launch.console = set.launch.console;
  launch.rconPassword = rcon;
  launch.port = set.host.port;
  launch.folder = gameFolderOf(base, Platform::separator());
  launch.join = set.host.join;
  launch.baseDir = base;
  launch.gameProgram = gameProgramOf(FOptions);
  const int side = FOptions->side() < 1 ? 0 : 1;
  launch.joinCommandLine = Host::joinCommandLine(set.input, set.host, side);
  launch.playerName = set.input.PlayerName;
  launch.side = isTeamMode(rulesMode(set.input.Rules)) ? side : -1;
  PageControl1->setCurrentWidget(FServerPage);
  FServerControl->run(launch);
}

void TForm1::ButtonServerProgramClick() {
  const QString program =
      pickProgram(this, QStringLiteral("Server program"), QStringLiteral("ServerProgramDialog"),
                  serverProgramOf(FOptions, FServerPage));
  if (!program.isEmpty()) FServerPage->setServerProgram(program);
}

void TForm1::ButtonExportServerClick() {
  BuildScript();
  if (CreateStopped()) return;
  // The rcon password is the new machine's own: the export leaves this one out.
  const ServerSetUp set = serverSetUp(*this, Host::randomPassword());
  QFileDialog dialog(this, QStringLiteral("Export server"), QDir::homePath());
  dialog.setObjectName(QStringLiteral("ExportServerDialog"));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (Dialogs::exec(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString folder = dialog.selectedFiles().first();
  Host::ExportInput in;
  in.serverProgram = set.program.toStdString();
  in.scriptName = typedBytes(FOptions->scriptName());
  in.gameDir = QFileInfo(FOptions->baseFolder()).fileName().toStdString();
  for (const QString& line : Memo1) in.scriptLines.push_back(memoBytes(line).toStdString());
  in.serverCommandLine = set.launch.commandLine;
  in.console = set.launch.console;
  in.port = set.host.port;
  in.user = qEnvironmentVariable("USER").toStdString();
  const std::string reason = Host::writeExport(folder.toStdString(), in);
  if (!reason.empty())
    throw TError(QStringLiteral("The server folder \"") + folder +
                 QStringLiteral("\" could not be written: ") + displayText(reason));
  Dialogs::message(this, Dialogs::Icon::Information, kCaption,
                   QStringLiteral("The server is exported to \"") + folder +
                       QStringLiteral("\": start.sh runs it."));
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
      FOptions->baseFolder().isEmpty() ? QDir::currentPath() : FOptions->baseFolder();
  if (!dialog->OpenNearest(start))
    throw TError(QStringLiteral("Cannot open the folder \"") + start + QStringLiteral("\"."));
  const QString before = FOptions->baseFolder();
  Dialogs::exec(dialog.get());
  // A game's folder brings the game's maps and bots, when the player wants them.
  if (FOptions->baseFolder() != before) OfferImport(FOptions->baseFolder());
}

void TForm1::ButtonGameProgramClick() {
  const QString gameFolder = gameFolderOf(FOptions->baseFolder(), Platform::separator());
  const QString current = FOptions->gameProgram();
  const QString program = pickProgram(
      this, QStringLiteral("Game program"), QStringLiteral("GameProgramDialog"),
      current.isEmpty() ? gameFolder : gameCommand(current, gameFolder).program);
  if (!program.isEmpty()) FOptions->setGameProgram(program);
}

void TForm1::ButtonAboutClick() {
  OneShowing<TForm3> dialog(Form3, this);
  Dialogs::exec(dialog.get());
}
