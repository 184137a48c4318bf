// SPDX-License-Identifier: MIT
#pragma once
// The main window. Its methods are defined across ui/:
//   ui/TForm1.cpp                  construction, layout and the small handlers
//   ui/forms/CatalogueForm.cpp     LoadCatalogue, ResolveModel
//   ui/forms/RulesForm.cpp         rules modes
//   ui/forms/LineupForm.cpp        bot check lists and portraits
//   ui/forms/MapSlotsForm.cpp      map count, map lists and previews
//   ui/forms/RandomizeForm.cpp     the random line-up generator
//   ui/forms/ScriptForm.cpp        script, command line, create and run, dialogs
//   ui/forms/SettingsForm.cpp      settings load and save
//   ui/forms/SetupsForm.cpp        the cycle kept between runs, named setups
//   ui/forms/ResultsForm.cpp       the Results page: reading the game's logs
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <unordered_map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/Catalogue.h"
#include "cycle/MapLimits.h"
#include "cycle/MapSlots.h"
#include "editing/Lineup.h"
#include "editing/Skill.h"
#include "results/Results.h"
#include "script/ScriptLimits.h"
#include "ui/Widgets.h"

class IniFile;
class QLineEdit;
namespace CycleStore {
struct Cycle;
}
namespace Settings {
struct Values;
}
namespace Setups {
struct Setup;
}
class QPushButton;
class QSlider;
class QTabWidget;
class QTimer;
class QWidget;
class TResultsPage;
class TOptionsPage;
class TTeamModPage;
class TBottomBar;
template <class T>
class QFutureWatcher;
class TForm1;

// One control of every map page. A map page's controls are made when the page
// is first needed (TForm1::BuildMapPage): reaching a control through [], or
// going through the whole family, makes its page first.
template <class T>
class TPageFamily {
 public:
  explicit TPageFamily(TForm1* form) : FForm(form) {}
  T& operator[](int s) const { return at(std::size_t(s)); }
  T& operator[](std::size_t s) const { return at(s); }
  auto begin() const {
    makeAll();
    return FItems.begin();
  }
  auto end() const { return FItems.end(); }
  static constexpr std::size_t size() { return std::size_t(kMapSlots); }
  // The slot's control as it stands: null while its page is not made.
  T& made(std::size_t s) const { return FItems[s]; }

 private:
  T& at(std::size_t s) const;
  void makeAll() const;
  TForm1* FForm;
  mutable std::array<T, kMapSlots> FItems{};
};

class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  // ControlsOnly builds the window with its design values and stops there
  // (no catalogue, no settings); the program always runs the whole start-up.
  // `catalogue` is KORVENTA.INI as the start has already read it; without it
  // the construction reads the file itself.
  enum class Startup { Run, ControlsOnly };
  explicit TForm1(QWidget* owner = nullptr, Startup startup = Startup::Run,
                  std::shared_ptr<const IniFile> catalogue = nullptr);
  ~TForm1() override;

  // ---- Construction --------------------------------------------------------
  void BuildControls();
  // The builders BuildControls runs: one per page, the bottom panel, and the
  // names assistive technology gives the fields.
  void BuildMapsPage(QWidget* page);
  // A map page's controls, made from what the page holds until then; the
  // page on show is made with the window, the others when first needed or
  // once the window has been drawn.
  void BuildMapPage(int s);
  void BuildMapPages();
  bool MapPageMade(int s) const { return !FPendingPages[std::size_t(s)]; }
  // During the start-up a page not made yet keeps its state without its
  // controls; after it, a handler that works on such a page makes it first.
  bool HoldsPage(int s) const { return FDeferHiddenPictures && !MapPageMade(s); }
  void BuildResultsPage(QWidget* page);
  void NameFields();
  void ConnectHandlers();
  // Every handler of the window runs through here: whatever the spinners
  // show is their value before the handler reads them, an error that escapes
  // is shown in the general error box, and the pictures that could not be
  // loaded are listed once the handler is done.
  void RunHandler(const std::function<void()>& handler);
  // Makes the number shown in each spinner its value, held within its range.
  void CommitTypedNumbers();

  // ---- Catalogue and model names -------------------------------------------
  // KORVENTA.INI as it stands: during start-up the one reading that the
  // catalogue and the settings share, at any other time read afresh.
  std::shared_ptr<const IniFile> ReadIniFile() const;
  void LoadCatalogue();
  // Portrait path ("normal", "red", "blue") or the game's model value
  // ("model"); "0" for any other variant.
  std::string ResolveModel(const std::string& text, const std::string& variant) const;
  // A base folder chosen in the picker: when it belongs to a known game, or
  // holds pk3 archives, asks whether to add that game's maps and bots to the
  // catalogue, and on Yes imports them (and, for a known game, takes its
  // program as the game program).
  void OfferImport(const QString& folder);
  // Reads the catalogue again and fills the map, model and bot lists as a new
  // start would show them, keeping each slot's map, the model, the ticks and
  // every option.
  void RefreshCatalogue();

  // ---- Rotation script, command line, create and run -----------------------
  void BuildScript();
  std::string SlotMapName(int s) const;
  std::string SlotTourneyBot(int s) const;
  std::string SlotMapTitle(int s) const;
  std::string BuildCommandLine();
  void Button3Click();
  // "...": the base-folder picker. A folder chosen there that belongs to a
  // known game, or holds pk3 archives, is offered for import.
  void Button1Click();
  // "..." of the game program: a file picker.
  void ButtonGameProgramClick();
  void ButtonAboutClick();

  // ---- Results page ---------------------------------------------------------
  // results.sqlite in the data folder ("" when there is none).
  QString ResultsDatabase() const;
  // The timer that looks at the logs. The first reading begins once the
  // window has been drawn, so that its thread does not compete with the
  // start-up; a window never shown has it at the timer's first look.
  void StartResults();
  // Reads the logs' new parts and the history off the window's thread; while
  // a reading runs, another follows it.
  void ReadResults();
  // Gives the running reading up and waits the moment it takes to end.
  void CancelResults();
  // A reading has ended: the page shows it.
  void ResultsRead();
  // The timer: a reading when a log has changed since the last one, when the
  // last one found the database locked, or read a log only in part.
  void CheckResults();
  // The page shows the last reading, for the player's name as it stands.
  void ShowResults();
  // "Clear…": empties the history, after asking.
  void ButtonClearResultsClick();

  // ---- Settings ------------------------------------------------------------
  void LoadSettings();
  void RestoreLastMaps();
  void RestoreStartMap();
  // Writes every setting; throws on failure (the window then stays open).
  void FormClose();

  // Puts stored settings into the controls (radio groups and spinners without
  // their handlers), as the start-up does.
  void ApplySettings(const Settings::Values& v);
  // The settings as the controls hold them; `before` gives the stored bytes
  // of texts the user has not changed.
  Settings::Values CurrentSettings(const Settings::Values& before) const;

  // ---- The cycle kept between runs, and named setups ------------------------
  // The cycle as the window holds it: maps, line-ups in tick order with each
  // bot's level, Tournament's bots, the map count and the page on show.
  CycleStore::Cycle CaptureCycle() const;
  // Puts a stored cycle into the window, maps and bots found by name; what is
  // no longer in the lists is left out and named in one status-bar line.
  void ApplyCycle(const CycleStore::Cycle& cycle);
  // Start-up: the [Cycle] of KORVENTA.INI, when the file has one.
  void RestoreCycle();
  // Lists the setup files in "Setup:", selecting the one at `path`.
  void FillSetupList(const QString& path = QString());
  // Choosing a setup loads it at once.
  void ComboSetupChange();
  void ApplySetup(const Setups::Setup& setup);
  // "Save…": asks for a name (an existing one is overwritten only on Yes).
  void ButtonSaveSetupClick();
  // "Delete": removes the chosen setup after asking.
  void ButtonDeleteSetupClick();

  // ---- Rules modes ---------------------------------------------------------
  void RadioGroup1Click();
  void RadioGroup2Click();
  void ComboBox1Change();
  void FillMapLists(unsigned rules);
  void ResetLineups(int previous);
  void ApplyRulesLayout(bool individual);
  // The caption over every red list.
  void SetRedCaption(const QString& caption);
  // What the rules give a made page: one list or two, and "Capturelimit:".
  void ShowRulesOnPage(int s);

  // ---- Line-up editing (slot s is 0 .. kMapSlots - 1) ----------------------
  void CheckListBoxRedClick(int s);
  void CheckListBoxBlueClick(int s);
  void SyncRedLineup(int s, TCheckListBox* list, const std::array<TImage*, 16>& frames);
  void SyncBlueLineup(int s, TCheckListBox* list, const std::array<TImage*, 8>& frames);
  // The same for a page not made yet: its ticks and the tables, no pictures.
  void SyncHeldLineup(int s, bool blue);
  void ClearAllTicks();
  void FillBotLists();

  // ---- Bot skill levels (slot s; the blue list or the red one) --------------
  // The own levels of a list's items; 0 for a bot that follows the group.
  Skill::Levels& Levels(int s, bool blue);
  // Sets a bot's own level (0: back to the group) and shows it on the item
  // and its portrait.
  void SetBotLevel(int s, bool blue, int item, int level);
  // The menu of the five levels and "As Bot Skill" for a bot, at `at`.
  void BotLevelMenu(int s, bool blue, int item, QPoint at);
  // The badges, tooltips and descriptions of both lists of a slot.
  void ShowLevels(int s);

  // ---- Map slots and previews ----------------------------------------------
  void TrackBar1Change();
  void ComboMapsChange(int s);
  // The slot's map title under its preview; the map chosen, null for none.
  const TMapEntry* ShowMapTitle(int s);
  // A slot's map list and bot lists (blue or red), on its page or held for
  // the page until it is made.
  int SlotMapCount(int s) const;
  int SlotMapIndex(int s) const;
  // An index outside the list selects nothing, as in a drop-down list.
  void SetSlotMapIndex(int s, int index);
  std::vector<std::string> SlotMapItems(int s) const;
  int SlotBotCount(int s, bool blue) const;
  std::vector<std::string> SlotBotItems(int s, bool blue) const;
  bool SlotBotTicked(int s, bool blue, int item) const;
  void SetSlotBotTicked(int s, bool blue, int item, bool ticked);
  void SetSlotBotRow(int s, bool blue, int row);
  std::string MapPicturePath(const std::string& name) const;
  // "Random maps": every slot of the cycle gets a different map offered for
  // the rules, drawn at random; more slots than maps use every map before any
  // comes again. Each slot keeps its bots; the slots beyond the cycle stay.
  void ButtonRandomMapsClick();
  // A map's own limits as its page holds them (blank: none of its own), and
  // putting them there.
  MapLimits SlotLimits(int s) const;
  void SetSlotLimits(int s, const MapLimits& limits);
  // "Capturelimit:" of each map page shows in Capture the Flag only.
  void ShowCaptureLimits();
  // A first start that found a game: `maps` random maps (fewer when fewer are
  // offered) with line-ups from the generator, the "Maps and bots" page on
  // show, so that "Create && run Q3A" starts a match at once.
  void FillFirstCycle(int maps);
  // Loads a JPEG into a frame. A picture that cannot be loaded leaves the
  // frame empty and never stops the caller: it is noted for
  // ReportPictureErrors, unless it was reported before and its file has not
  // changed since.
  void LoadPicture(TImage* frame, const std::string& path);
  // The same for a picture of the given size: null when it cannot be loaded.
  QImage LoadedPicture(const std::string& path, QSize size);
  // One warning box listing every picture noted since the last report (each
  // path once, with its reason): after start-up once the window is shown, and
  // after every handler.
  void ReportPictureErrors();

  // ---- Random line-up generator --------------------------------------------
  void Button2Click();
  void RandomizeLineup(int s, TCheckListBox* red, TCheckListBox* blue);

  // The slot's 16 portrait frames (red 1..8, then blue 1..8), the blue ones.
  std::array<TImage*, 16> RedFrames(int s) const;
  std::array<TImage*, 8> BlueFrames(int s) const;
  // The slot of the map page on show (its Tag), -1 when none.
  int ShownMapSlot() const;

  // ---- State of the window (the F fields; tests read them) -----------------
  std::vector<std::string> FMapKeys, FBotKeys, FMapLines, FBotLines, FItemList;
  std::vector<TMapEntry> FMaps;
  // Each map name's entry in FMaps; with a name listed twice, the later one.
  std::unordered_map<std::string, std::size_t> FMapByName;
  // The catalogue's maps: FMaps, FMapCount and FMapByName together.
  void SetCatalogueMaps(std::vector<TMapEntry> maps);
  std::vector<TBotEntry> FBots;
  int FBotCount = 0;
  int FMapCount = 0;
  int FMaxPicks = 0;
  int FRedPicks[kMapSlots][Lineup::kRowSize] = {};
  int FBluePicks[kMapSlots][Lineup::kRowSize] = {};
  int FRedLast[kMapSlots] = {};
  int FBlueLast[kMapSlots] = {};
  int FRedCount[kMapSlots] = {};
  int FBlueCount[kMapSlots] = {};
  // Each bot's own skill level, per slot, per list item (0: as the group).
  std::array<Skill::Levels, kMapSlots> FRedLevels{}, FBlueLevels{};
  // While the window is being built, the pictures of map pages not on show
  // (the red portraits, the blue ones, the map's preview) wait until their
  // page is first shown: with 32 slots of full line-ups they would be most of
  // the start-up's work.
  enum PictureKind { kRedPortraits, kBluePortraits, kMapPreview, kPictureKinds };
  bool FDeferHiddenPictures = false;
  std::array<std::array<bool, kPictureKinds>, kMapSlots> FPicturesWaiting{};
  void DrawWaitingPictures();
  // While the window is built, a map page not on show keeps these pictures
  // for when it is first shown; true when they wait.
  bool PicturesWait(int s, PictureKind kind);
  int FAppliedRules = 0;
  int FSingleModelIndex = 0;
  int FTeamModelIndex = 0;
  std::string FCommandLine;
  // True once the program has been asked to end (the session ends): closing
  // then tries the save once and never waits for an answer.
  bool FEnding = false;
  // Pictures that could not be loaded and are not reported yet: path, reason,
  // and the state of the file when it failed.
  struct TPictureError {
    std::string path, reason, stamp;
  };
  std::vector<TPictureError> FPictureErrors;
  // Pictures reported as failed, with the state of the file then; one that
  // fails again is reported again only once its file has changed.
  std::map<std::string, std::string> FReportedPictures;
  // KORVENTA.INI as read at the start of the construction sequence; empty
  // once the sequence has read what it needs.
  std::shared_ptr<const IniFile> FStartupIni;

  // The hidden script memo: the script's lines, held exactly as generated.
  QStringList Memo1;
  // Where that script passes one of the game's limits; empty text when none.
  ScriptLimitProblem FScriptLimit;
  // The first name of that script the game's console would split; none when
  // its name is empty.
  ScriptNameProblem FScriptName;

  // ---- Controls (object names as in the window's layout) -------------------
  QTabWidget* PageControl1 = nullptr;
  QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr, *TabSheet3 = nullptr,
          *TabSheet4 = nullptr;

  TOptionsPage* OptionsPage = nullptr;

  // Maps and bots page
  QGroupBox* GroupBox5 = nullptr;
  QLabel *Label7 = nullptr, *Label8 = nullptr;
  QSlider* TrackBar1 = nullptr;
  QPushButton* ButtonRandomMaps = nullptr;  // "Random maps"
  QGroupBox* GroupBox6 = nullptr;
  TSpinner* UpDown6 = nullptr;
  QLabel* Label13 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckRandomSkills = nullptr;  // "Random skills"
  TRadioGroup* RadioGroup3 = nullptr;
  QPushButton* Button2 = nullptr;
  QTabWidget* PageControl2 = nullptr;
  // The map pages, index s = slot 0 .. kMapSlots - 1: the pages themselves
  // exist from the start, their controls once made.
  std::array<QWidget*, kMapSlots> TabSheetMap{};
  TPageFamily<QLabel*> MapLabel{this};  // Label10, Label17..Label19, Label25..Label30, MapLabel11..
  TPageFamily<TComboBox*> ComboMaps{this};
  TPageFamily<QFrame*> PanelMap{this};
  TPageFamily<TImage*> ImageMap{this};
  TPageFamily<QFrame*> TitleFrame{this};  // Panel2, Panel3, Panel5..Panel12, TitleFrame11..
  TPageFamily<QLabel*> LabelMap{this};
  TPageFamily<QLabel*> LabelRedBots{this};
  TPageFamily<TCheckListBox*> CheckListBoxRed{this};
  TPageFamily<QLabel*> LabelBlueBots{this};
  TPageFamily<TCheckListBox*> CheckListBoxBlue{this};
  TPageFamily<QFrame*> PanelVS{this};
  TPageFamily<QLabel*> PanelVSCaption{this};
  TPageFamily<std::array<TImage*, 8>> ImageRed{this};   // Image<k>Red1..8
  TPageFamily<std::array<TImage*, 8>> ImageBlue{this};  // Image<k>Blue1..8
  // Each map's own limits, under its title; blank for the Options page's.
  TPageFamily<QLabel*> LabelFragLimit{this}, LabelTimeLimit{this}, LabelCaptureLimit{this};
  TPageFamily<TBlankSpinner*> SpinFragLimit{this}, SpinTimeLimit{this}, SpinCaptureLimit{this};
  // What a map page not made yet shows once made: its map list and bot
  // lists, the ticks, the highlighted items and its own limits (the levels
  // and line-up tables are the window's F fields). Null once made.
  struct TPendingPage {
    TItemTexts maps;
    int map = -1;
    TItemTexts red, blue;
    std::vector<bool> redTicks, blueTicks;
    int redRow = -1, blueRow = -1;
    MapLimits limits;
  };
  std::array<std::unique_ptr<TPendingPage>, kMapSlots> FPendingPages;
  // What the rules give every map page, for the pages made later: the red
  // list's caption, the layout of one list (no teams) and "Capturelimit:".
  QString FRedCaption = QStringLiteral("RED bots:");
  bool FIndividualLayout = false;
  bool FCaptureLimitsShown = false;
  // The pages not made with the window are made once it has been drawn.
  bool FPagesScheduled = false;

  TTeamModPage* TeamModPage = nullptr;

  // Results page
  TResultsPage* ResultsPage = nullptr;
  QTimer* FResultsTimer = nullptr;
  QFutureWatcher<Results::Update>* FResultsJob = nullptr;
  // Set to give the running reading up: it rolls back and closes the
  // database within a piece of a log.
  std::shared_ptr<std::atomic<bool>> FResultsCancel;
  Results::Update FResults;   // the last reading
  QString FResultsStamp;      // the logs' state at the last reading
  bool FResultsAgain = false;  // a reading is due once the running one ends
  bool FResultsPending = false;  // a reading was begun and not shown yet
  bool FResultsStale = false;  // the pending reading began before "Clear…": not shown
  int FResultsReadings = 0;    // readings shown so far
  bool FResultsStarted = false;  // the first reading has begun

  TBottomBar* BottomBar = nullptr;

 protected:
  // Saves the settings. When they cannot be saved the user chooses between
  // closing without them and keeping the window open to try again.
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The main window while it exists.
extern TForm1* Form1;

template <class T>
T& TPageFamily<T>::at(std::size_t s) const {
  FForm->BuildMapPage(int(s));
  return FItems[s];
}

template <class T>
void TPageFamily<T>::makeAll() const {
  FForm->BuildMapPages();
}
