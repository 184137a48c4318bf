// SPDX-License-Identifier: MIT
#pragma once
// The main window: a frame of pages (ui/pages/) over the cycle's model, the
// options and the catalogue. Its commands: ui/TForm1.cpp (the frame, start-up,
// closing) and ui/forms/: CatalogueForm (the catalogue, the import),
// RulesForm (rules, the player's model, "Generate"), ScriptForm (script,
// command line, create and run, the server, dialogs), SettingsForm, SetupsForm
// (the cycle kept, named setups); the Results page's is ui/ResultsControl.
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "cycle/Cycle.h"
#include "results/Results.h"
#include "script/ScriptLimits.h"
#include "ui/Pictures.h"
#include "ui/WindowCatalogue.h"

class IniFile;
class QTabWidget;
class QTimer;
class TBottomBar;
class TMapsPage;
class TOptionsPage;
class TResultsPage;
class TResultsControl;
class TServerControl;
class TServerPage;
class TTeamModPage;
template <class T>
class QFutureWatcher;
struct TGenerator;
namespace CycleStore {
struct Cycle;
}
namespace Settings {
struct Values;
}
namespace Setups {
struct Setup;
}

class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  // ControlsOnly builds the window with its design values alone. `catalogue`:
  // KORVENTA.INI as the start read it; without it the window reads it.
  enum class Startup { Run, ControlsOnly };
  explicit TForm1(QWidget* owner = nullptr, Startup startup = Startup::Run,
                  std::shared_ptr<const IniFile> catalogue = nullptr);
  ~TForm1() override;
  TOptionsPage* options() const { return FOptions; }
  TMapsPage* maps() const { return FMaps; }
  TTeamModPage* teamMod() const { return FTeamMod; }
  TResultsPage* results() const { return FResultsPage; }
  TBottomBar* bottomBar() const { return FBottom; }
  TServerPage* server() const { return FServerPage; }
  TServerControl* serverControl() const { return FServerControl; }
  TResultsControl* resultsControl() const { return FResultsControl; }
  // The pages' tabs: "Options", "Maps and bots", "Team Mod", "Results", "Server".
  QTabWidget* pages() const { return PageControl1; }
  // The cycle, the one record of what it plays; the pages show it.
  Cycle& cycle() { return FCycle; }
  const TWindowCatalogue& catalogue() const { return FCatalogue; }
  // ---- Commands (the buttons' and lists' handlers) ---------------------------
  // Every handler runs through here: the numbers typed into spinners count,
  // an error that escapes is shown in the general error box, and pictures
  // that could not be loaded are listed once the handler is done.
  void RunHandler(const std::function<void()>& handler);
  void RadioGroup1Click();  // a rules mode chosen
  void RadioGroup2Click();  // the player's side chosen
  void ComboBox1Change();   // the player's model chosen
  void Button2Click();      // "Generate"
  void Button1Click();      // the base folder's "...": its picker, and the import it offers
  void ButtonGameProgramClick();
  void ButtonServerProgramClick();
  void ButtonExportServerClick();
  void ButtonAboutClick();
  void Button3Click();  // "Create & run Q3A"
  void ComboSetupChange();
  void ButtonSaveSetupClick();
  void ButtonDeleteSetupClick();

  // ---- The script and the launch ---------------------------------------------
  // The rotation script of the cycle and options as they stand, with what
  // would stop "Create & run Q3A" from writing it.
  void BuildScript();
  const QStringList& script() const { return Memo1; }
  std::string BuildCommandLine();
  const std::string& commandLine() const { return FCommandLine; }

  // KORVENTA.INI as it stands: during start-up the one reading that the
  // catalogue and the settings share, at any other time read afresh.
  std::shared_ptr<const IniFile> ReadIniFile() const;
  void LoadCatalogue();
  // Reads the catalogue again and shows it as a new start would, keeping the
  // cycle by name, the player's model and every option.
  void RefreshCatalogue();
  // A folder chosen as the base folder: when it belongs to a known game or
  // holds pk3 archives, offers to import its maps and bots.
  void OfferImport(const QString& folder);
  // A first start that found a game: `maps` random maps with line-ups from
  // the generator, "Maps and bots" on show.
  void FillFirstCycle(int maps);

  // ---- Settings, the cycle kept between runs, setups -------------------------
  void ApplySettings(const Settings::Values& values);
  // The settings as the window holds them; `before` gives the stored bytes of
  // texts the user has not changed.
  Settings::Values CurrentSettings(const Settings::Values& before) const;
  // Writes every setting and the cycle; throws on failure.
  void FormClose();
  CycleStore::Cycle CaptureCycle() const;
  // A stored cycle by name; what is no longer in the catalogue is left out
  // and named in one status-bar line.
  void ApplyCycle(const CycleStore::Cycle& stored);
  void ApplySetup(const Setups::Setup& setup);
  // Lists the setup files in "Setup:", selecting the one at `path`.
  void FillSetupList(const QString& path = QString());
  // One warning box for the pictures that could not be loaded.
  void ReportPictureErrors();

 protected:
  // Asks about a running server, saves the settings; when they cannot be saved
  // the user closes without them or keeps the window open to try again.
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void ConnectHandlers();
  void CommitTypedNumbers();
  // The rules as the Options page holds them, applied to the cycle in full
  // (start-up, a setup) or as a switch from the rules applied last.
  void ApplyRules(bool full);
  void RestoreLastMaps(const Settings::Values& values);
  void RestoreCycle();
  // Shows what stops "Create & run Q3A" and takes the user to mend it; false
  // when nothing does.
  bool CreateStopped();
  // "Create & run Q3A" on the dedicated server, the script written.
  void RunOnServer(const QString& base);
  // What "Generate" is set to on the pages.
  TGenerator GeneratorSettings() const;

  Cycle FCycle;
  TWindowCatalogue FCatalogue;
  TPictures FPictures;
  int FSingleModelIndex = 0;
  int FTeamModelIndex = 0;
  std::string FCommandLine;
  QStringList Memo1;  // the script's lines, held exactly as generated
  ScriptLimitProblem FScriptLimit;
  ScriptNameProblem FScriptName;
  // True once the program has been asked to end (the session ends): closing
  // then tries the save once and never waits for an answer.
  bool FEnding = false;
  bool FDrawn = false;
  // KORVENTA.INI as read at the start of the construction sequence.
  std::shared_ptr<const IniFile> FStartupIni;

  QTabWidget* PageControl1 = nullptr;
  TOptionsPage* FOptions = nullptr;
  TMapsPage* FMaps = nullptr;
  TTeamModPage* FTeamMod = nullptr;
  TResultsPage* FResultsPage = nullptr;
  TBottomBar* FBottom = nullptr;
  TServerPage* FServerPage = nullptr;
  TServerControl* FServerControl = nullptr;

  TResultsControl* FResultsControl = nullptr;
};

// The main window while it exists.
extern TForm1* Form1;
