// SPDX-License-Identifier: MIT
#pragma once
// The "Maps and bots" page: the map cycle's count and "Random maps", the bot
// generator's settings and "Generate", and one row of tabs "Map n°1" …
// "Map n°32" over a single set of controls that shows the slot on show: its
// map with preview and title, its own limits, its bot lists with ticks and
// levels, and the portraits of its line-ups. The cycle itself lives in the
// model (cycle/Cycle.h); the page shows it and turns the user's edits into
// the model's operations.
#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "cycle/Cycle.h"
#include "ui/Widgets.h"

class QLabel;
class QPushButton;
class QSlider;
class QTabWidget;
class TBlankSpinner;
class TPictures;
class TWindowCatalogue;

class TMapsPage : public QWidget {
  Q_OBJECT
 public:
  TMapsPage(Cycle& cycle, const TWindowCatalogue& catalogue, TPictures& pictures,
            QWidget* parent);

  // ---- Showing the model -----------------------------------------------------
  // The lists' items anew from the catalogue: the maps the rules offer and
  // the bots of the line-ups.
  void showCatalogue();
  // What the rules give the page: one bot list or two, the captions, the
  // limit of the generator's spinner and "Capturelimit:".
  void showRules();
  // The whole cycle as the model holds it: the map count, the tabs in use,
  // the slot on show with everything it holds.
  void showCycle();
  // Brings the slot's page to the front (a slot in use) and shows it.
  void showSlot(int slot);
  // While the window starts, the page shows nothing of the cycle, which
  // passes through states that are never seen (no picture is loaded for
  // them). Released, it shows the cycle as it is.
  void hold(bool held);

  // ---- The generator ---------------------------------------------------------
  // "Players" or "Players per team", "Same bot only on 1 team", "Random
  // skills", "Balanced skills" (never both ticked), and "What": 0 the current
  // map, 1 all used maps, -1 none chosen. "What" is also where "Balance
  // skills" works.
  int playersPerTeam() const;
  bool sameBotOnOneTeam() const;
  bool randomSkills() const;
  bool balancedSkills() const;
  int whatToGenerate() const;
  // The line-ups start anew under the rules' limit: the players spinner
  // comes down to it.
  void limitGenerator();

  // Takes the user to a slot's map or bot list (on that slot's page).
  void focusMap(int slot);
  void focusBots(int slot, Team team);
  // Makes the numbers typed into the page's spinners their values.
  void commitTypedNumbers();

  // The frame each of the user's edits on the page runs in: the window's,
  // which first takes the numbers typed, shows an error that escapes and
  // lists the pictures that could not be loaded once the edit is done.
  using Runner = std::function<void(const std::function<void()>&)>;
  void setRunner(Runner runner) { FRunner = std::move(runner); }

 signals:
  // "Generate" was pressed.
  void generateClicked();
  // "Balance skills" was pressed.
  void balanceClicked();

 private:
  void buildCycleGroup();
  void buildGenerator();
  void buildTabs();
  void buildSlotView();
  void buildLimits(QWidget* view);
  void connectSlotView();
  // The rules' layout of the slot's controls and the maps they offer.
  void showLayout();

  // The slot on show, as the model holds it.
  int slot() const { return FCycle.shownSlot(); }
  void showTabs();
  void showMap();
  void showLineups();
  void showPortraits();
  void showLimits();

  // The user's edits, each run in the runner's frame; none while the
  // controls are being set from the model.
  void run(const std::function<void()>& edit);
  void mapCountChanged(int count);
  void tabChosen(int index);
  void mapChosen(int index);
  void ticked(Team team, int item);
  void levelChosen(Team team, int item, int level);
  void levelMenu(Team team, int item, QPoint at);
  void rowChosen(int row);
  void limitsEdited();
  void randomMaps();

  Cycle& FCycle;
  const TWindowCatalogue& FCatalogue;
  TPictures& FPictures;
  std::vector<std::string> FOffered;  // the maps the rules offer, as the map list holds them
  bool FShowing = false;              // the controls are being set from the model
  bool FHeld = false;                 // the cycle is not shown (the window starts)
  Runner FRunner;

  // The map cycle and the generator.
  QLabel* Label8 = nullptr;
  QSlider* TrackBar1 = nullptr;
  TSpinner* UpDown6 = nullptr;
  QLabel* Label13 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckRandomSkills = nullptr;
  QCheckBox* CheckBalancedSkills = nullptr;
  TRadioGroup* RadioGroup3 = nullptr;
  // The tabs, one page for each slot, and the one set of controls on the
  // page on show.
  QTabWidget* PageControl2 = nullptr;
  std::array<QWidget*, kMapSlots> FTabs{};
  QWidget* FView = nullptr;
  TComboBox* ComboMaps = nullptr;
  TImage* ImageMap = nullptr;
  QLabel* LabelMap = nullptr;
  QLabel *LabelRedBots = nullptr, *LabelBlueBots = nullptr;
  TCheckListBox *CheckListBoxRed = nullptr, *CheckListBoxBlue = nullptr;
  QLabel* PanelVSCaption = nullptr;
  std::array<TImage*, 8> ImageRed{}, ImageBlue{};
  std::array<QLabel*, 3> FLimitLabels{};
  std::array<TBlankSpinner*, 3> FLimits{};
};
