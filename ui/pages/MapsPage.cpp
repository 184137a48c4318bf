// SPDX-License-Identifier: MIT
#include "ui/pages/MapsPage.h"

#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

#include "editing/Random.h"
#include "editing/RandomMaps.h"
#include "editing/Rules.h"
#include "editing/Skill.h"
#include "text/Text.h"
#include "ui/Pictures.h"
#include "ui/WindowCatalogue.h"
#include "ui/pages/OptionsPage.h"

namespace {

// The row of a map's own limits, under its title.
constexpr int kLimitRowY = 252;
constexpr int kLimitSpinnerWidth = 42;

// Every level's description, 0 (as the group) to 5.
const std::array<QString, 6>& levelDescriptions() {
  // Built on the first call and then kept, since showLineups asks for it for both lists after each
  // tick. The index is the level itself.
  static const std::array<QString, 6> all = [] {
    std::array<QString, 6> descriptions;
    for (int level = 0; level <= 5; ++level)
      descriptions[std::size_t(level)] = QString::fromStdString(Skill::description(level));
    return descriptions;
  }();
  return all;
}

// The position of the first entry equal to the name, or -1 when there is none. The combo box and
// the lists take -1 as "nothing selected", so callers pass the result straight on.
int indexOf(const std::vector<std::string>& names, const std::string& name) {
  const auto found = std::find(names.begin(), names.end(), name);
  return found == names.end() ? -1 : int(found - names.begin());
}

}  // namespace

// The handlers below write the user's edits into FCycle, and the show methods read them back into
// the controls, so the model decides what is seen. The order of building matters: the slot view is
// created on the first tab's page, its signals are connected once its controls exist, and only
// then can showLayout and showCycle fill them.
TMapsPage::TMapsPage(Cycle& cycle, const TWindowCatalogue& catalogue, TPictures& pictures,
                     QWidget* parent)
    : QWidget(parent), FCycle(cycle), FCatalogue(catalogue), FPictures(pictures) {
  setObjectName(QStringLiteral("TabSheet2"));
  buildCycleGroup();
  buildGenerator();
  buildTabs();
  buildSlotView();
  connectSlotView();
  // The generator's captions keep their design text until rules are applied.
  showLayout();
  showCycle();
}

// ---- Construction -----------------------------------------------------------

void TMapsPage::buildCycleGroup() {
  QGroupBox* group =
      makeGroup(this, "GroupBox5", QStringLiteral("Map cycle"), 4, 2, 280, 104);
  QLabel* caption =
      makeLabel(group, QStringLiteral("Label7"), QStringLiteral("Script is going to circle:"), 10, 20);
  TrackBar1 = new QSlider(Qt::Horizontal, group);
  TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
  TrackBar1->setRange(1, kMapSlots);
  TrackBar1->setSingleStep(1);
  TrackBar1->setPageStep(1);
  TrackBar1->setTickInterval(1);
  TrackBar1->setTickPosition(QSlider::TicksBelow);
  TrackBar1->setValue(1);
  TrackBar1->setGeometry(10, 40, 196, 32);
  nameAfterLabel(caption, TrackBar1);
  Label8 = makeLabel(group, QStringLiteral("Label8"), QStringLiteral("1 map"), 214, 48);
  Label8->setFixedWidth(60);
  QPushButton* random = makeButton(
      group, "ButtonRandomMaps", QStringLiteral("Random maps"), 10, 74, 96, 25,
      QStringLiteral("Replaces the maps of the cycle: each map page in use gets a different "
                     "map of these rules, drawn at random; the bots stay as they are"));
  // Connected after the range and the first value are set: mapCountChanged works on the tabs,
  // which are not built yet at this point.
  connect(TrackBar1, &QSlider::valueChanged, this,
          [this](int count) { run([&] { mapCountChanged(count); }); });
  connect(random, &QPushButton::clicked, this, [this] { run([this] { randomMaps(); }); });
}

void TMapsPage::buildGenerator() {
  QGroupBox* group = makeGroup(this, "GroupBox6", QStringLiteral("Bot randomization generator"),
                               288, 2, 282, 104);
  UpDown6 = makeSpinner(group, "UpDown6", "Edit12", 4, 0, 8, 10, 18, 44);
  Label13 = makeLabel(group, QStringLiteral("Label13"), QStringLiteral("players per team"), 60, 22);
  Label13->setFixedWidth(100);
  nameAfterLabel(Label13, UpDown6);
  CheckBox1 = makeCheck(group, "CheckBox1", QStringLiteral("Same bot only on 1 team"), 10, 46,
                        false);
  QPushButton* generate = makeButton(group, "Button2", QStringLiteral("Generate"), 10, 70, 76, 25);
  QPushButton* balance = makeButton(
      group, "ButtonBalanceSkills", QStringLiteral("Balance skills"), 90, 70, 86, 25,
      QStringLiteral("Sets the levels of the ticked bots, from the matches played, so that the "
                     "match is close"));
  CheckRandomSkills = makeCheck(group, "CheckRandomSkills", QStringLiteral("Random skills"), 180,
                                70, false,
                                QStringLiteral("Each generated bot gets a skill level of its own, "
                                               "one below to one above Bot Skill"));
  CheckBalancedSkills = makeCheck(
      group, "CheckBalancedSkills", QStringLiteral("Balanced skills"), 180, 86, false,
      QStringLiteral("The generated bots get the levels that make the match close, from the "
                     "matches played"));
  // A generated bot's level is drawn or balanced, never both.
  connect(CheckRandomSkills, &QCheckBox::toggled, this, [this](bool on) {
    // Only switching on acts. The other box then reports that it went off, and its handler does
    // nothing, so the two do not call each other in a circle. Both may be off.
    if (on) CheckBalancedSkills->setChecked(false);
  });
  connect(CheckBalancedSkills, &QCheckBox::toggled, this, [this](bool on) {
    if (on) CheckRandomSkills->setChecked(false);
  });
  RadioGroup3 = makeRadioGroup(group, "RadioGroup3", QStringLiteral("What"),
                               {QStringLiteral("Current map"), QStringLiteral("All used maps")},
                               1, 0, 164, 14, 110, 56);
  connect(generate, &QPushButton::clicked, this, &TMapsPage::generateClicked);
  connect(balance, &QPushButton::clicked, this, &TMapsPage::balanceClicked);
}

void TMapsPage::buildTabs() {
  PageControl2 = new QTabWidget(this);
  PageControl2->setObjectName(QStringLiteral("PageControl2"));
  PageControl2->setGeometry(1, 110, 572, 299);
  PageControl2->setUsesScrollButtons(true);
  PageControl2->setElideMode(Qt::ElideNone);
  // One page a slot, and one set of controls that goes to the page on show.
  for (int s = 0; s < kMapSlots; ++s) {
    // All the pages exist from the start and those not in use are merely hidden, so a tab's index
    // is the slot's number whatever the map count.
    auto* sheet = new QWidget(PageControl2);
    sheet->setObjectName(QStringLiteral("TabSheetMap%1").arg(s + 1));
    FTabs[std::size_t(s)] = sheet;
    PageControl2->addTab(sheet, QStringLiteral("Map n\u00B0%1 ").arg(s + 1));
    if (s > 0) PageControl2->setTabVisible(s, false);
  }
  // Narrow tabs, so that ten map pages fit in one row; with more, the tab
  // bar scrolls with its arrow buttons and every number stays whole. The style
  // sheet is the tab bar's alone, set once the tabs are there. The chosen tab
  // stands 2 pixels higher with the same outer size as the others, so that
  // choosing a tab does not lay out the whole row again.
  PageControl2->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly)->setStyleSheet(
      QStringLiteral("QTabBar::tab { padding: 3px 2px; min-width: 50px; margin-top: 2px;"
                     " border: 1px solid #a8a8a8; border-bottom: none; background: #e4e4e4; }"
                     "QTabBar::tab:selected { margin-top: 0px; padding-top: 4px;"
                     " padding-bottom: 4px; background: #f6f6f6; }"
                     "QTabBar::tab:hover { background: #f0f0f0; }"));
  PageControl2->setCurrentIndex(0);
  // Connected last: adding the first tab already changes the current index, and tabChosen could
  // then reach the slot view before buildSlotView has made it.
  connect(PageControl2, &QTabWidget::currentChanged, this,
          [this](int index) { run([&] { tabChosen(index); }); });
}

void TMapsPage::buildSlotView() {
  // Every control of a slot is a child of this one widget, so showTabs moves them all to another
  // page by giving FView a new parent.
  FView = new QWidget(FTabs[0]);
  FView->setObjectName(QStringLiteral("MapSlot"));
  FView->setGeometry(0, 0, 566, 276);
  QLabel* choose = makeLabel(FView, QStringLiteral("MapLabel"), QStringLiteral("Choose a map:"), 6, 6);
  ComboMaps = new TComboBox(FView);
  ComboMaps->setObjectName(QStringLiteral("ComboMaps"));
  ComboMaps->setGeometry(84, 2, 123, 21);
  nameAfterLabel(choose, ComboMaps);
  QFrame* preview = makeLoweredFrame(FView, QStringLiteral("PanelMap"), 6, 26, 201, 201);
  ImageMap = new TImage(QStringLiteral("ImageMap"), preview);
  ImageMap->setGeometry(1, 1, 199, 199);
  QFrame* title = makeLoweredFrame(FView, QStringLiteral("TitleFrame"), 6, 230, 201, 20);
  LabelMap = new QLabel(title);
  // A title from the catalogue is shown as it is, never read as markup.
  LabelMap->setTextFormat(Qt::PlainText);
  LabelMap->setObjectName(QStringLiteral("LabelMap"));
  LabelMap->setGeometry(4, 2, 193, 16);
  LabelRedBots = makeLabel(FView, QStringLiteral("LabelRedBots"), QStringLiteral("RED bots:"), 214, 4);
  LabelRedBots->setFixedWidth(90);
  CheckListBoxRed = new TCheckListBox(FView);
  CheckListBoxRed->setObjectName(QStringLiteral("CheckListBoxRed"));
  CheckListBoxRed->setGeometry(214, 20, 89, 97);
  nameAfterLabel(LabelRedBots, CheckListBoxRed);
  LabelBlueBots =
      makeLabel(FView, QStringLiteral("LabelBlueBots"), QStringLiteral("BLUE bots:"), 214, 122);
  CheckListBoxBlue = new TCheckListBox(FView);
  CheckListBoxBlue->setObjectName(QStringLiteral("CheckListBoxBlue"));
  CheckListBoxBlue->setGeometry(214, 138, 89, 97);
  nameAfterLabel(LabelBlueBots, CheckListBoxBlue);
  QFrame* portraits = makeLoweredFrame(FView, QStringLiteral("PanelVS"), 312, 4, 230, 257);
  PanelVSCaption = new QLabel(QStringLiteral("VS."), portraits);
  PanelVSCaption->setGeometry(1, 115, 228, 27);
  PanelVSCaption->setAlignment(Qt::AlignCenter);
  // The tops of four rows of portraits: two for red, a gap for the "VS." caption, two for blue.
  // Frame f = 5 falls in column 1 of its side's second row, so it lies at x = 58, with y = 58 for
  // red and y = 199 for blue.
  const int rowY[4] = {1, 58, 142, 199};
  for (int f = 0; f < 8; ++f) {
    ImageRed[std::size_t(f)] = new TImage(QStringLiteral("ImageRed%1").arg(f + 1), portraits);
    ImageRed[std::size_t(f)]->setGeometry(1 + 57 * (f % 4), rowY[f / 4], 57, 57);
    ImageBlue[std::size_t(f)] = new TImage(QStringLiteral("ImageBlue%1").arg(f + 1), portraits);
    ImageBlue[std::size_t(f)]->setGeometry(1 + 57 * (f % 4), rowY[2 + f / 4], 57, 57);
  }
  buildLimits(FView);
}

void TMapsPage::buildLimits(QWidget* view) {
  // The map's own limits in one row under its title, named as on the Options
  // page; "Capturelimit:" (Capture the Flag only) reaches under the blue
  // list, which ends above the row.
  static const char* const kNames[3] = {"Frag", "Time", "Capture"};
  // x runs along the row, as the labels differ in width. With a label 50 pixels wide the first
  // spinner starts at 6 + 50 + 3 = 59 and ends at pixel 100, and the next label starts at 107.
  int x = 6;
  for (int limit = 0; limit < 3; ++limit) {
    const QString name = QString::fromLatin1(kNames[limit]);
    const QString caption = TOptionsPage::limitCaption(limit);
    QLabel* label = makeLabel(view, QStringLiteral("Label%1Limit").arg(name), caption, x,
                              kLimitRowY + 4,
                              QStringLiteral("%1 on this map alone; left blank, the Options page's")
                                  .arg(caption.chopped(1)));
    auto* spinner = new TBlankSpinner(QStringLiteral("Spin%1Limit").arg(name),
                                      QStringLiteral("Edit%1Limit").arg(name), kLimitMinimum,
                                      kLimitMaximum, view);
    spinner->setGeometry(x + label->width() + 3, kLimitRowY, kLimitSpinnerWidth, 21);
    spinner->setStatusTip(label->statusTip());
    // Blank holds the number below the range, which a screen reader may
    // read as the value: the description says what blank means.
    spinner->setAccessibleDescription(QStringLiteral("Left blank, the Options page's"));
    nameAfterLabel(label, spinner);
    x = spinner->geometry().right() + 7;
    // The places are fixed: 0 frag, 1 time, 2 capture. showLimits, limitsEdited and showLayout
    // address the spinners by these numbers.
    FLimitLabels[std::size_t(limit)] = label;
    FLimits[std::size_t(limit)] = spinner;
  }
}

// Most edits go through run, which can hand them to FRunner. The highlighted row and the limits
// are connected directly, so rowChosen and limitsEdited have to test FShowing themselves. The
// combo box reports by activated, which a selection made by code does not emit.
void TMapsPage::connectSlotView() {
  connect(ComboMaps, &QComboBox::activated, this,
          [this](int index) { run([&] { mapChosen(index); }); });
  for (const Team team : {Team::Red, Team::Blue}) {
    TCheckListBox* list = team == Team::Red ? CheckListBoxRed : CheckListBoxBlue;
    connect(list, &TCheckListBox::tickToggled, this,
            [this, team](int item) { run([&] { ticked(team, item); }); });
    connect(list, &TCheckListBox::levelKeyPressed, this, [this, team](int item, int level) {
      run([&] { levelChosen(team, item, level); });
    });
    connect(list, &TCheckListBox::levelMenuRequested, this,
            [this, team](int item, QPoint at) { run([&] { levelMenu(team, item, at); }); });
  }
  // Only the red list's highlight has a meaning for the model; the blue list's is for show.
  connect(CheckListBoxRed, &TCheckListBox::currentRowChanged, this, &TMapsPage::rowChosen);
  for (TBlankSpinner* spinner : FLimits)
    connect(spinner, &QSpinBox::valueChanged, this, &TMapsPage::limitsEdited);
}

// ---- Showing the model --------------------------------------------------------

void TMapsPage::showCatalogue() {
  // Clearing and filling the red list moves its highlighted row; without the flag rowChosen would
  // store that row's bot as the slot's duel opponent.
  FShowing = true;
  FOffered = FCatalogue.mapsFor(rulesIndex(FCycle.rules()));
  ComboMaps->clear();
  ComboMaps->addItemsBytes(TItemTexts(FOffered));
  const TItemTexts bots(FCatalogue.lineupBots());
  for (TCheckListBox* list : {CheckListBoxRed, CheckListBoxBlue}) {
    list->clear();
    list->addItemsBytes(bots);
  }
  // The blue list highlights its first bot; the red list's is the duel's bot.
  CheckListBoxBlue->setCurrentRow(CheckListBoxBlue->count() > 0 ? 0 : -1);
  // FShowing is a plain flag, not a count: each show method that raises it lowers it again on its
  // way out. That is why showCycle is called after this line and not inside the guarded part.
  FShowing = false;
  showCycle();
}

// Beyond the layout this sets the generator's own controls, which the constructor leaves alone by
// calling showLayout directly. Ticks, limits and the selected map are not refreshed here; that is
// showCycle's part.
void TMapsPage::showRules() {
  showLayout();
  const bool team = isTeamMode(FCycle.rules());
  CheckBox1->setEnabled(team);
  Label13->setText(displayText(Rules::playersCaption(!team)));
}

void TMapsPage::showLayout() {
  const RulesMode rules = FCycle.rules();
  const bool team = isTeamMode(rules);
  setCaption(LabelRedBots,
             team ? QStringLiteral("RED bots:") : displayText(Rules::redCaption(rulesIndex(rules))));
  LabelBlueBots->setVisible(team);
  CheckListBoxBlue->setVisible(team);
  PanelVSCaption->setText(team ? QStringLiteral("VS.") : QString());
  // Without teams the red list also takes the blue list's place. It then ends at 20 + 241 = 261,
  // below the top of the limits row at 252; the part of that row under the lists is the
  // capturelimit, which is hidden in those modes.
  CheckListBoxRed->resize(CheckListBoxRed->width(), team ? 97 : 241);
  // Hidden, a map's capturelimit stays as it is and plays no part.
  const bool capture = rules == RulesMode::CaptureTheFlag;
  FLimitLabels[2]->setVisible(capture);
  FLimits[2]->setVisible(capture);
  const std::vector<std::string> offered = FCatalogue.mapsFor(rulesIndex(rules));
  // Refilled only when the maps really differ. FOffered and the combo box have to change together,
  // because mapChosen uses the chosen index to look up the name in FOffered.
  if (offered != FOffered) {
    FShowing = true;
    FOffered = offered;
    ComboMaps->clear();
    ComboMaps->addItemsBytes(TItemTexts(FOffered));
    FShowing = false;
  }
}

// While the page is held this does nothing; hold(false) calls it once for all the changes made in
// between. The tabs come first, since they bring the controls to the page of the slot on show.
void TMapsPage::showCycle() {
  if (FHeld) return;
  showTabs();
  showMap();
  showLineups();
  showLimits();
}

void TMapsPage::showSlot(int slot) {
  if (FCycle.showSlot(slot)) showCycle();
}

// Holds do not nest: a second hold(true) changes nothing, and the first hold(false) releases the
// page and redraws it.
void TMapsPage::hold(bool held) {
  if (FHeld == held) return;
  FHeld = held;
  if (!held) showCycle();
}

void TMapsPage::showTabs() {
  // Setting the slider and the tabs emits the same signals as the user's hand. With the flag up,
  // run drops them, so the model is not edited by its own display.
  FShowing = true;
  const int n = FCycle.mapCount();
  if (TrackBar1->value() != n) TrackBar1->setValue(n);
  // With n = 3 the tabs 0, 1 and 2 are visible. Hiding the current tab makes the tab widget pick
  // another by itself, so the current index is set from FCycle after this loop.
  for (int s = 0; s < kMapSlots; ++s)
    if (PageControl2->isTabVisible(s) != (s < n)) PageControl2->setTabVisible(s, s < n);
  PageControl2->setCurrentIndex(FCycle.shownSlot());
  Label8->setText(n == 1 ? QStringLiteral("1 map") : QStringLiteral("%1 maps").arg(n));
  // The slot's controls go to the page on show.
  QWidget* page = FTabs[std::size_t(FCycle.shownSlot())];
  if (FView->parentWidget() != page) {
    FView->setParent(page);
    FView->move(0, 0);
    // setParent hides the widget it moves, so it has to be shown again.
    FView->show();
  }
  FShowing = false;
}

void TMapsPage::showMap() {
  FShowing = true;
  const std::string& name = FCycle.map(slot());
  // A name that is not among the offered maps leaves the combo box without a selection, yet its
  // title and picture still appear below if the catalogue knows it.
  ComboMaps->setCurrentIndex(name.empty() ? -1 : indexOf(FOffered, name));
  FShowing = false;
  const TMapEntry* map = name.empty() ? nullptr : FCatalogue.map(name);
  if (!map) {
    // No map chosen (an empty list): the slot shows nothing.
    LabelMap->clear();
    ImageMap->clearPicture();
    return;
  }
  LabelMap->setText(displayText(map->Title));
  // Loading the picture is left out while the page is held; showCycle loads it on release.
  if (FHeld) return;
  // The size asked for is in device pixels: at a ratio of 2 the 199 pixel square is loaded as 398,
  // which keeps it sharp.
  const QImage picture = FPictures.load(FCatalogue.previewPath(map->Name),
                                        ImageMap->size() * ImageMap->devicePixelRatioF());
  if (picture.isNull())
    ImageMap->clearPicture();
  else
    ImageMap->setPicture(picture);
}

void TMapsPage::showLineups() {
  FShowing = true;
  const std::vector<std::string>& bots = FCatalogue.lineupBots();
  for (const Team team : {Team::Red, Team::Blue}) {
    TCheckListBox* list = team == Team::Red ? CheckListBoxRed : CheckListBoxBlue;
    std::vector<int> levels(bots.size(), 0);
    // Row i stands for bots[i]. The second bound matters in the constructor's first showCycle,
    // when the catalogue may have bots but the lists are still empty.
    for (std::size_t i = 0; i < bots.size() && int(i) < list->count(); ++i) {
      list->setTicked(int(i), FCycle.isPicked(slot(), team, bots[i]));
      levels[i] = FCycle.level(slot(), team, bots[i]);
    }
    list->setItemLevels(levels, levelDescriptions());
  }
  // The red list's highlighted bot is the slot's duel opponent.
  CheckListBoxRed->setCurrentRow(indexOf(bots, FCycle.tourney(slot()).bot));
  FShowing = false;
  showPortraits();
}

void TMapsPage::showPortraits() {
  if (FHeld) return;
  const bool team = isTeamMode(FCycle.rules());
  // In a team mode the lower rows show the blue list; without teams the red
  // list's portraits fill all four rows.
  std::vector<TImage*> redFrames(ImageRed.begin(), ImageRed.end());
  if (!team) redFrames.insert(redFrames.end(), ImageBlue.begin(), ImageBlue.end());
  const auto draw = [this](const std::vector<Pick>& picks, const std::vector<TImage*>& frames,
                           const std::string& variant) {
    // All the frames are emptied first, so that those beyond the last pick do not keep a portrait
    // or badge from the slot or line-up shown before.
    for (TImage* frame : frames) {
      frame->clearPicture();
      frame->setBadge(0);
    }
    // next counts the frames used across all the picks, so the portraits follow one another in the
    // order of the line-up. In a team mode five red bots fill the first row and one frame of the
    // second; a ninth has no frame.
    std::size_t next = 0;
    for (const Pick& pick : picks)
      for (const TBotEntry& bot : FCatalogue.bots()) {
        // Every frame taken: the portrait is not shown.
        if (bot.Name != pick.bot || next >= frames.size()) continue;
        TImage* frame = frames[next++];
        // The badge is set before the picture is loaded, so a bot whose portrait cannot be found
        // still shows its level in an empty frame.
        frame->setBadge(pick.level);
        const QImage picture = FPictures.load(FCatalogue.resolveModel(bot.Model, variant),
                                              frame->size() * frame->devicePixelRatioF());
        if (!picture.isNull()) frame->setPicture(picture);
      }
  };
  // Without teams this step is skipped: the blue frames are already part of redFrames, and the
  // call below clears and fills all sixteen.
  if (team)
    draw(FCycle.lineup(slot(), Team::Blue),
         std::vector<TImage*>(ImageBlue.begin(), ImageBlue.end()), "blue");
  draw(FCycle.lineup(slot(), Team::Red), redFrames, team ? "red" : "normal");
}

void TMapsPage::showLimits() {
  // limitsEdited stores all three numbers at once. Were it to run after the first setNumber, going
  // from a slot with 20, 10, 8 to one with 30, 15, 5 would store 30, 10, 8 in the new slot.
  FShowing = true;
  const MapLimits& limits = FCycle.limits(slot());
  FLimits[0]->setNumber(limits.frag);
  FLimits[1]->setNumber(limits.time);
  FLimits[2]->setNumber(limits.capture);
  FShowing = false;
}

// ---- The generator --------------------------------------------------------------

int TMapsPage::playersPerTeam() const { return UpDown6->value(); }
// The generator's options are read from the controls at the moment of asking and no copy is kept,
// so two calls can differ if the user clicks in between.
bool TMapsPage::sameBotOnOneTeam() const { return CheckBox1->isChecked(); }
bool TMapsPage::randomSkills() const { return CheckRandomSkills->isChecked(); }
bool TMapsPage::balancedSkills() const { return CheckBalancedSkills->isChecked(); }
// The index follows the order of the captions given in buildGenerator: 0 is the current map, 1 all
// used maps.
int TMapsPage::whatToGenerate() const { return RadioGroup3->itemIndex(); }

void TMapsPage::limitGenerator() {
  const int rules = rulesIndex(FCycle.rules());
  // The new position is worked out from the value as it stands, before the new maximum can cut it
  // down.
  UpDown6->setValue(Rules::generatorPosition(rules, UpDown6->value()));
  UpDown6->setMaximum(Rules::maxPicks(rules));
}

// The slot is shown first, because the combo box is shared by all the slots and moves to the page
// of the one on show.
void TMapsPage::focusMap(int slot) {
  showSlot(slot);
  ComboMaps->setFocus();
}

// Without teams showLayout hides the blue list, so only Team::Red gives a list that can take the
// focus then.
void TMapsPage::focusBots(int slot, Team team) {
  showSlot(slot);
  (team == Team::Red ? CheckListBoxRed : CheckListBoxBlue)->setFocus();
}

// A limit reaches FCycle only when its spinner reports a changed value, so a number still being
// typed may not be in the model until this has run.
void TMapsPage::commitTypedNumbers() {
  UpDown6->commitTyped();
  for (TBlankSpinner* spinner : FLimits) spinner->commitTyped();
}

// ---- The user's edits -----------------------------------------------------------

void TMapsPage::run(const std::function<void()>& edit) {
  if (FShowing) return;
  if (FRunner)
    FRunner(edit);
  else
    edit();
}

// The slider's new count goes to the model first, and the tabs then follow it. With page 8 on show
// and the count set to 5, slot 7 is gone, the model shows another slot, and the whole page is
// redrawn; otherwise the slot's controls stay untouched.
void TMapsPage::mapCountChanged(int count) {
  const int shown = FCycle.shownSlot();
  FCycle.setMapCount(count);
  showTabs();
  // The page on show lost its tab: the highest slot still in use shows.
  if (FCycle.shownSlot() != shown) showCycle();
}

// Clicking a tab only moves the model's shown slot. The redraw that follows sets the current tab
// again under FShowing, so it does not come back here.
void TMapsPage::tabChosen(int index) {
  showSlot(index);
}

void TMapsPage::mapChosen(int index) {
  if (FShowing || index < 0 || std::size_t(index) >= FOffered.size()) return;
  FCycle.setMap(slot(), FOffered[std::size_t(index)]);
  showMap();
}

// The list has already changed its tick when this runs, so the model is made to agree with it.
// Both lists are then filled again from FCycle, which also brings the portraits up to date.
void TMapsPage::ticked(Team team, int item) {
  const std::vector<std::string>& bots = FCatalogue.lineupBots();
  if (FShowing || item < 0 || std::size_t(item) >= bots.size()) return;
  TCheckListBox* list = team == Team::Red ? CheckListBoxRed : CheckListBoxBlue;
  if (list->isTicked(item))
    FCycle.tick(slot(), team, bots[std::size_t(item)]);
  else
    FCycle.untick(slot(), team, bots[std::size_t(item)]);
  showLineups();
}

// Level 0, "as the group", is a valid choice; only negative levels are ignored.
void TMapsPage::levelChosen(Team team, int item, int level) {
  const std::vector<std::string>& bots = FCatalogue.lineupBots();
  if (item < 0 || std::size_t(item) >= bots.size() || level < 0) return;
  FCycle.setLevel(slot(), team, bots[std::size_t(item)], level);
  showLineups();
}

void TMapsPage::levelMenu(Team team, int item, QPoint at) {
  const std::vector<std::string>& bots = FCatalogue.lineupBots();
  if (item < 0 || std::size_t(item) >= bots.size()) return;
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("BotLevelMenu"));
  // The action group makes the checkable entries exclusive, so just the current level carries the
  // mark.
  auto* group = new QActionGroup(&menu);
  const int current = FCycle.level(slot(), team, bots[std::size_t(item)]);
  for (int level : {1, 2, 3, 4, 5, 0}) {
    if (level == 0) menu.addSeparator();
    QAction* action = menu.addAction(QString::fromStdString(Skill::levelName(level)));
    action->setCheckable(true);
    action->setChecked(level == current);
    action->setData(level);
    group->addAction(action);
  }
  // Whichever way an entry is chosen (click, keys, or triggered by code).
  const QAction* chosen = nullptr;
  connect(&menu, &QMenu::triggered, &menu, [&chosen](QAction* action) { chosen = action; });
  menu.exec(at);
  // Closing the menu without a choice leaves chosen null and the level as it was. The actions
  // belong to the local menu, so the pointer is still valid here. levelChosen is called directly,
  // as this method already runs inside run.
  if (chosen) levelChosen(team, item, chosen->data().toInt());
}

// Stores the highlighted red bot as the slot's duel opponent. Nothing needs redrawing, as the
// highlight is already where the user put it. A row of -1, from an empty or cleared selection,
// keeps the stored bot.
void TMapsPage::rowChosen(int row) {
  const std::vector<std::string>& bots = FCatalogue.lineupBots();
  if (FShowing || row < 0 || std::size_t(row) >= bots.size()) return;
  FCycle.setTourneyBot(slot(), bots[std::size_t(row)]);
}

void TMapsPage::limitsEdited() {
  if (FShowing) return;
  // The capturelimit is stored along with the others even while it is hidden, so it survives a
  // change of the other two in any mode.
  FCycle.setLimits(slot(), {FLimits[0]->number(), FLimits[1]->number(), FLimits[2]->number()});
}

// Draws from FOffered, the maps of the rules last shown, so showLayout or showCatalogue must have
// followed a change of the rules. All of the page is redrawn, since the slot on show may have a
// new map too.
void TMapsPage::randomMaps() {
  RandomMaps::drawMaps(FCycle, FOffered, TRandom::next);
  showCycle();
}
