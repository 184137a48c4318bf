// SPDX-License-Identifier: MIT
#include "ui/TForm1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFutureWatcher>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <iterator>

#include "editing/Lineup.h"
#include "editing/Random.h"
#include "editing/Rules.h"
#include "ui/Caption.h"
#include "ui/Guard.h"
#include "ui/pages/BottomBar.h"
#include "ui/pages/OptionsPage.h"
#include "ui/pages/TeamModPage.h"

TForm1* Form1 = nullptr;

namespace {

// The window's font: Tahoma, 11 pixels high. Where Tahoma is not installed,
// the metric-compatible Tahoma of Wine's fonts serves instead. Latin text is
// set without shaping (no kerning, as the system's own controls on Windows
// draw it), which makes laying out the window's many captions much quicker;
// scripts that need shaping still get it.
QFont windowFont() {
  static bool loaded = false;
  if (!loaded) {
    loaded = true;
    if (!QFontDatabase::families().contains(QStringLiteral("Tahoma"))) {
      for (const char* file : {"/usr/share/wine/fonts/tahoma.ttf",
                               "/usr/share/fonts/truetype/wine/tahoma.ttf"})
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(file)) >= 0) break;
    }
  }
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  font.setStyleHint(QFont::SansSerif);
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

// The first ten map pages keep the names of their label and title frame as
// they always had; the later pages are named after their slot.
const char* const kMapLabelNames[] = {"Label10", "Label17", "Label18", "Label19", "Label25",
                                      "Label26", "Label27", "Label28", "Label29", "Label30"};
const char* const kTitleFrameNames[] = {"Panel2", "Panel3",  "Panel5",  "Panel6",  "Panel7",
                                        "Panel8", "Panel9", "Panel10", "Panel11", "Panel12"};
constexpr int kNamedMapPages = int(std::size(kMapLabelNames));

QString mapLabelName(int s) {
  return s < kNamedMapPages ? QString::fromLatin1(kMapLabelNames[s])
                            : QStringLiteral("MapLabel%1").arg(s + 1);
}

QString titleFrameName(int s) {
  return s < kNamedMapPages ? QString::fromLatin1(kTitleFrameNames[s])
                            : QStringLiteral("TitleFrame%1").arg(s + 1);
}

// The row of a map page's own limits, under the map's title.
constexpr int kLimitRowY = 252;
constexpr int kLimitSpinnerWidth = 42;

}  // namespace

TForm1::TForm1(QWidget* owner, Startup startup, std::shared_ptr<const IniFile> catalogue)
    : QMainWindow(owner) {
  Form1 = this;
  // 1. The window and its controls with their design values.
  BuildControls();
  ConnectHandlers();
  qApp->installEventFilter(this);
  if (startup == Startup::ControlsOnly) {
    // Every map page as designed, made at once.
    BuildMapPages();
    return;
  }
  // 2. The random generator.
  TRandom::seedFromClock();
  // 3. Empty line-up tables.
  for (int s = 0; s < kMapSlots; ++s) {
    Lineup::clear(Lineup::Row{FRedPicks[s], FRedLast[s], FRedCount[s]});
    Lineup::clear(Lineup::Row{FBluePicks[s], FBlueLast[s], FBlueCount[s]});
  }
  // 4. The working lists of catalogue loading.
  FMapKeys.clear();
  FBotKeys.clear();
  FMapLines.clear();
  FBotLines.clear();
  FItemList.clear();
  // KORVENTA.INI is read once, for the catalogue and every step of the
  // settings below.
  FStartupIni = catalogue ? std::move(catalogue) : ReadIniFile();
  // 5. The catalogue.
  LoadCatalogue();
  // 6. The settings.
  LoadSettings();
  // 7. A rules index of the other group, so that step 8 makes the full switch.
  FAppliedRules = rulesIndex(Rules::isTeam(OptionsPage->rules()) ? RulesMode::Tournament
                                                                 : RulesMode::TeamDeathmatch);
  // 8. The restored rules, as if just chosen. From here to the restored
  // cycle the map pages hold what they show without their controls, and
  // draw no pictures; each page draws them when it is first shown.
  FDeferHiddenPictures = true;
  RadioGroup1Click();
  // 9. Each slot's remembered map.
  RestoreLastMaps();
  // 10. Each slot's preview, slot 1 first.
  for (int s = 0; s < kMapSlots; ++s) ComboMapsChange(s);
  // 11. The remembered map page.
  RestoreStartMap();
  // 12. The bot lists, two for every map slot.
  FillBotLists();
  // 13. The cycle of the last run, maps and bots by name, with the line-ups.
  RestoreCycle();
  FDeferHiddenPictures = false;
  // The page on show is made with the window and draws its pictures; the
  // others are made once the window is drawn.
  DrawWaitingPictures();
  FStartupIni.reset();
  // 14. The saved setups.
  FillSetupList();
  // 15. The history of matches, read from the game's logs once the window is
  // drawn.
  StartResults();
}

TForm1::~TForm1() {
  // A reading of the logs that still runs is given up: it ends within a
  // piece of a log, leaving no lock or journal behind.
  if (FResultsJob) CancelResults();
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::BuildControls() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(programCaption());
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  // Every control and box of the program uses the window's font.
  QApplication::setFont(windowFont());
  setFont(windowFont());
  setFixedSize(582, 508);

  auto* client = new QWidget(this);
  setCentralWidget(client);
  statusBar()->setObjectName(QStringLiteral("StatusBar1"));
  statusBar()->setFixedHeight(19);
  statusBar()->setSizeGripEnabled(false);

  PageControl1 = new QTabWidget(client);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  PageControl1->setGeometry(0, 0, 582, 441);
  OptionsPage = new TOptionsPage(PageControl1);
  TabSheet1 = OptionsPage;
  TabSheet2 = new QWidget(PageControl1);
  TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
  TeamModPage = new TTeamModPage(PageControl1);
  TabSheet3 = TeamModPage;
  PageControl1->addTab(TabSheet1, QStringLiteral("Options"));
  PageControl1->addTab(TabSheet2, QStringLiteral("Maps and bots"));
  PageControl1->addTab(TabSheet3, QStringLiteral("Team Mod"));
  TabSheet4 = new QWidget(PageControl1);
  TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
  PageControl1->addTab(TabSheet4, QStringLiteral("Results"));

  BuildMapsPage(TabSheet2);
  BuildResultsPage(TabSheet4);
  BottomBar = new TBottomBar(client);
  BottomBar->setGeometry(0, 441, 582, 48);
  PageControl1->setCurrentWidget(TabSheet2);
  NameFields();
}

// ---- Maps and bots ----------------------------------------------------------

void TForm1::BuildMapsPage(QWidget* page) {
  GroupBox5 = makeGroup(page, "GroupBox5", QStringLiteral("Map cycle"), 4, 2, 280, 104);
  Label7 = makeLabel(GroupBox5, "Label7", QStringLiteral("Script is going to circle:"), 10, 20);
  TrackBar1 = new QSlider(Qt::Horizontal, GroupBox5);
  TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
  TrackBar1->setRange(1, kMapSlots);
  TrackBar1->setSingleStep(1);
  TrackBar1->setPageStep(1);
  TrackBar1->setTickInterval(1);
  TrackBar1->setTickPosition(QSlider::TicksBelow);
  TrackBar1->setValue(1);
  TrackBar1->setGeometry(10, 40, 196, 32);
  Label8 = makeLabel(GroupBox5, "Label8", QStringLiteral("1 map"), 214, 48);
  Label8->setFixedWidth(60);
  ButtonRandomMaps = makeButton(
      GroupBox5, "ButtonRandomMaps", QStringLiteral("Random maps"), 10, 74, 96, 25,
      QStringLiteral("Replaces the maps of the cycle: each map page in use gets a different "
                     "map of these rules, drawn at random; the bots stay as they are"));

  GroupBox6 = makeGroup(page, "GroupBox6", QStringLiteral("Bot randomization generator"), 288,
                        2, 282, 104);
  UpDown6 = makeSpinner(GroupBox6, "UpDown6", "Edit12", 4, 0, 8, 10, 18, 44);
  Label13 = makeLabel(GroupBox6, "Label13", QStringLiteral("players per team"), 60, 22);
  Label13->setFixedWidth(100);
  CheckBox1 = makeCheck(GroupBox6, "CheckBox1", QStringLiteral("Same bot only on 1 team"), 10,
                        46, false);
  Button2 = makeButton(GroupBox6, "Button2", QStringLiteral("Generate"), 10, 70, 80, 25);
  CheckRandomSkills = makeCheck(GroupBox6, "CheckRandomSkills", QStringLiteral("Random skills"),
                                100, 76, false,
                                QStringLiteral("Each generated bot gets a skill level of its own, "
                                               "one below to one above Bot Skill"));
  RadioGroup3 = makeRadioGroup(GroupBox6, "RadioGroup3", QStringLiteral("What"),
                               {QStringLiteral("Current map"), QStringLiteral("All used maps")},
                               1, 0, 164, 14, 110, 58);

  PageControl2 = new QTabWidget(page);
  PageControl2->setObjectName(QStringLiteral("PageControl2"));
  PageControl2->setGeometry(1, 110, 572, 299);
  PageControl2->setUsesScrollButtons(true);
  PageControl2->setElideMode(Qt::ElideNone);
  // The pages and their tabs; each page's controls come later, made from
  // what the page holds until then (BuildMapPage).
  for (int s = 0; s < kMapSlots; ++s) {
    const int k = s + 1;
    auto* sheet = new QWidget(PageControl2);
    sheet->setObjectName(QStringLiteral("TabSheetMap%1").arg(k));
    sheet->setProperty("Tag", s);
    TabSheetMap[std::size_t(s)] = sheet;
    FPendingPages[std::size_t(s)] = std::make_unique<TPendingPage>();
    PageControl2->addTab(sheet, QStringLiteral("Map n\u00B0%1 ").arg(k));
    if (s > 0) PageControl2->setTabVisible(s, false);
  }
  // Narrow tabs, so that ten map pages fit in one row; with more, the tab
  // bar scrolls with its arrow buttons and every number stays whole. The style sheet
  // is the tab bar's alone: the map pages keep the plain style, which is much
  // quicker to set up than a styled page. Set once the tabs are there, it
  // styles them all in one pass.
  PageControl2->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly)->setStyleSheet(
      QStringLiteral("QTabBar::tab { padding: 3px 2px; min-width: 50px; margin-top: 2px;"
                     " border: 1px solid #a8a8a8; border-bottom: none; background: #e4e4e4; }"
                     "QTabBar::tab:selected { margin-top: 0px; background: #f6f6f6; }"
                     "QTabBar::tab:hover { background: #f0f0f0; }"));
  PageControl2->setCurrentIndex(0);
  ShowCaptureLimits();
}

void TForm1::BuildMapPage(int s) {
  if (s < 0 || s >= kMapSlots || MapPageMade(s)) return;
  const std::size_t i = std::size_t(s);
  // From here on the page counts as made: what it held goes into its controls.
  const std::unique_ptr<TPendingPage> held = std::move(FPendingPages[i]);
  const int k = s + 1;
  QWidget* sheet = TabSheetMap[i];
  MapLabel.made(i) = makeLabel(sheet, mapLabelName(s), QStringLiteral("Choose a map:"), 6, 6);
  ComboMaps.made(i) = new TComboBox(sheet);
  ComboMaps.made(i)->setObjectName(QStringLiteral("ComboMaps%1").arg(k));
  ComboMaps.made(i)->setGeometry(84, 2, 123, 21);
  PanelMap.made(i) =
      makeLoweredFrame(sheet, QStringLiteral("PanelMap%1").arg(k), 6, 26, 201, 201);
  ImageMap.made(i) = new TImage(QStringLiteral("ImageMap%1").arg(k), PanelMap.made(i));
  ImageMap.made(i)->setGeometry(1, 1, 199, 199);
  TitleFrame.made(i) = makeLoweredFrame(sheet, titleFrameName(s), 6, 230, 201, 20);
  LabelMap.made(i) = new QLabel(TitleFrame.made(i));
  // A title from the catalogue is shown as it is, never read as markup.
  LabelMap.made(i)->setTextFormat(Qt::PlainText);
  LabelMap.made(i)->setObjectName(QStringLiteral("LabelMap%1").arg(k));
  LabelMap.made(i)->setGeometry(4, 2, 193, 16);
  LabelRedBots.made(i) = makeLabel(sheet, "", FRedCaption, 214, 4);
  LabelRedBots.made(i)->setObjectName(QStringLiteral("LabelRedBots%1").arg(k));
  LabelRedBots.made(i)->setFixedWidth(90);
  CheckListBoxRed.made(i) = new TCheckListBox(sheet);
  CheckListBoxRed.made(i)->setObjectName(QStringLiteral("CheckListBoxRed%1").arg(k));
  CheckListBoxRed.made(i)->setGeometry(214, 20, 89, 97);
  LabelBlueBots.made(i) = makeLabel(sheet, "", QStringLiteral("BLUE bots:"), 214, 122);
  LabelBlueBots.made(i)->setObjectName(QStringLiteral("LabelBlueBots%1").arg(k));
  CheckListBoxBlue.made(i) = new TCheckListBox(sheet);
  CheckListBoxBlue.made(i)->setObjectName(QStringLiteral("CheckListBoxBlue%1").arg(k));
  CheckListBoxBlue.made(i)->setGeometry(214, 138, 89, 97);
  PanelVS.made(i) =
      makeLoweredFrame(sheet, QStringLiteral("PanelVS%1").arg(k), 312, 4, 230, 257);
  PanelVSCaption.made(i) = new QLabel(QStringLiteral("VS."), PanelVS.made(i));
  PanelVSCaption.made(i)->setGeometry(1, 115, 228, 27);
  PanelVSCaption.made(i)->setAlignment(Qt::AlignCenter);
  const int rowY[4] = {1, 58, 142, 199};
  std::array<TImage*, 8>& redFrames = ImageRed.made(i);
  std::array<TImage*, 8>& blueFrames = ImageBlue.made(i);
  for (int f = 0; f < 8; ++f) {
    redFrames[std::size_t(f)] =
        new TImage(QStringLiteral("Image%1Red%2").arg(k).arg(f + 1), PanelVS.made(i));
    redFrames[std::size_t(f)]->setGeometry(1 + 57 * (f % 4), rowY[f / 4], 57, 57);
    blueFrames[std::size_t(f)] =
        new TImage(QStringLiteral("Image%1Blue%2").arg(k).arg(f + 1), PanelVS.made(i));
    blueFrames[std::size_t(f)]->setGeometry(1 + 57 * (f % 4), rowY[2 + f / 4], 57, 57);
  }
  // The map's own limits in one row under its title, named as on the
  // Options page; "Capturelimit:" (Capture the Flag only) reaches under
  // the blue list, which ends above the row.
  int x = 6;
  const struct {
    const TPageFamily<QLabel*>& labels;
    const TPageFamily<TBlankSpinner*>& spinners;
    int options;
    const char* limit;
  } limits[] = {{LabelFragLimit, SpinFragLimit, 0, "Frag"},
                {LabelTimeLimit, SpinTimeLimit, 1, "Time"},
                {LabelCaptureLimit, SpinCaptureLimit, 2, "Capture"}};
  for (const auto& limit : limits) {
    const QString name = QString::fromLatin1(limit.limit);
    QLabel* label = makeLabel(sheet, QStringLiteral("Label%1Limit%2").arg(name).arg(k),
                              TOptionsPage::limitCaption(limit.options), x, kLimitRowY + 4,
                              QStringLiteral("%1 on this map alone; left blank, the Options "
                                             "page's")
                                  .arg(TOptionsPage::limitCaption(limit.options).chopped(1)));
    auto* spinner = new TBlankSpinner(QStringLiteral("Spin%1Limit%2").arg(name).arg(k),
                                      QStringLiteral("Edit%1Limit%2").arg(name).arg(k),
                                      kLimitMinimum, kLimitMaximum, sheet);
    spinner->setGeometry(x + label->width() + 3, kLimitRowY, kLimitSpinnerWidth, 21);
    spinner->setStatusTip(label->statusTip());
    // Blank holds the number below the range, which a screen reader may
    // read as the value: the description says what blank means.
    spinner->setAccessibleDescription(QStringLiteral("Left blank, the Options page's"));
    x = spinner->geometry().right() + 7;
    limit.labels.made(i) = label;
    limit.spinners.made(i) = spinner;
  }

  ShowRulesOnPage(s);

  // What the page held: its map, its bots with their ticks, its own limits.
  ComboMaps.made(i)->addItemsBytes(held->maps);
  ComboMaps.made(i)->setCurrentIndex(held->map);
  for (const bool blue : {false, true}) {
    TCheckListBox* list = blue ? CheckListBoxBlue.made(i) : CheckListBoxRed.made(i);
    list->addItemsBytes(blue ? held->blue : held->red);
    const std::vector<bool>& ticks = blue ? held->blueTicks : held->redTicks;
    for (std::size_t item = 0; item < ticks.size(); ++item)
      if (ticks[item]) list->setTicked(int(item), true);
    list->setCurrentRow(blue ? held->blueRow : held->redRow);
  }
  SetSlotLimits(s, held->limits);
  ShowLevels(s);
  ShowMapTitle(s);

  // The names assistive technology gives the fields, and the handlers.
  nameAfterLabel(MapLabel.made(i), ComboMaps.made(i));
  nameAfterLabel(LabelRedBots.made(i), CheckListBoxRed.made(i));
  nameAfterLabel(LabelBlueBots.made(i), CheckListBoxBlue.made(i));
  nameAfterLabel(LabelFragLimit.made(i), SpinFragLimit.made(i));
  nameAfterLabel(LabelTimeLimit.made(i), SpinTimeLimit.made(i));
  nameAfterLabel(LabelCaptureLimit.made(i), SpinCaptureLimit.made(i));
  connect(ComboMaps.made(i), &QComboBox::activated, this,
          [this, s] { RunHandler([&] { ComboMapsChange(s); }); });
  connect(CheckListBoxRed.made(i), &TCheckListBox::tickToggled, this,
          [this, s] { RunHandler([&] { CheckListBoxRedClick(s); }); });
  connect(CheckListBoxBlue.made(i), &TCheckListBox::tickToggled, this,
          [this, s] { RunHandler([&] { CheckListBoxBlueClick(s); }); });
  for (const bool blue : {false, true}) {
    TCheckListBox* list = blue ? CheckListBoxBlue.made(i) : CheckListBoxRed.made(i);
    connect(list, &TCheckListBox::levelKeyPressed, this, [this, s, blue](int item, int level) {
      RunHandler([&] { SetBotLevel(s, blue, item, level); });
    });
    connect(list, &TCheckListBox::levelMenuRequested, this, [this, s, blue](int item, QPoint at) {
      RunHandler([&] { BotLevelMenu(s, blue, item, at); });
    });
  }

  // Controls added to a page already on show need showing themselves.
  if (sheet->isVisible())
    for (QWidget* control : sheet->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (!control->testAttribute(Qt::WA_WState_ExplicitShowHide)) control->show();
}

void TForm1::BuildMapPages() {
  for (int s = 0; s < kMapSlots; ++s) BuildMapPage(s);
}

void TForm1::NameFields() {
  // What assistive technology calls each field: the label that names it, and
  // for a field without a label of its own the caption it stands under.
  nameAfterLabel(Label7, TrackBar1);
  nameAfterLabel(Label13, UpDown6);
}

void TForm1::RunHandler(const std::function<void()>& handler) {
  guarded(this, [&] {
    CommitTypedNumbers();
    handler();
  });
  ReportPictureErrors();
}

void TForm1::CommitTypedNumbers() {
  OptionsPage->commitTypedNumbers();
  TeamModPage->commitTypedNumbers();
  UpDown6->commitTyped();
  // A page not made yet holds nothing typed.
  for (const auto* family : {&SpinFragLimit, &SpinTimeLimit, &SpinCaptureLimit})
    for (std::size_t s = 0; s < family->size(); ++s)
      if (TBlankSpinner* spinner = family->made(s)) spinner->commitTyped();
}

void TForm1::ConnectHandlers() {
  auto on = [this](auto handler) {
    return [this, handler](auto&&...) { RunHandler([&] { (this->*handler)(); }); };
  };
  connect(OptionsPage, &TOptionsPage::rulesClicked, this, on(&TForm1::RadioGroup1Click));
  // A map page shown is made, if it is not yet, and draws the pictures that
  // waited for it.
  connect(PageControl2, &QTabWidget::currentChanged, this, [this](int) {
    if (!FDeferHiddenPictures) RunHandler([this] { DrawWaitingPictures(); });
  });
  connect(OptionsPage, &TOptionsPage::modelChosen, this, on(&TForm1::ComboBox1Change));
  connect(OptionsPage, &TOptionsPage::sideClicked, this, on(&TForm1::RadioGroup2Click));
  connect(OptionsPage, &TOptionsPage::baseFolderPickRequested, this, on(&TForm1::Button1Click));
  connect(OptionsPage, &TOptionsPage::gameProgramPickRequested, this,
          on(&TForm1::ButtonGameProgramClick));
  connect(TrackBar1, &QSlider::valueChanged, this, on(&TForm1::TrackBar1Change));
  connect(Button2, &QPushButton::clicked, this, on(&TForm1::Button2Click));
  connect(ButtonRandomMaps, &QPushButton::clicked, this, on(&TForm1::ButtonRandomMapsClick));
  connect(BottomBar, &TBottomBar::aboutClicked, this, on(&TForm1::ButtonAboutClick));
  connect(BottomBar, &TBottomBar::createClicked, this, on(&TForm1::Button3Click));
  connect(BottomBar, &TBottomBar::setupChosen, this, on(&TForm1::ComboSetupChange));
  connect(BottomBar, &TBottomBar::saveSetupClicked, this, on(&TForm1::ButtonSaveSetupClick));
  connect(BottomBar, &TBottomBar::deleteSetupClicked, this, on(&TForm1::ButtonDeleteSetupClick));

  // Enter presses the default button, "Create && run Q3A"; on a focused
  // button it presses that button.
  for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
    auto* shortcut = new QShortcut(QKeySequence(key), this);
    connect(shortcut, &QShortcut::activated, this, [this] {
      if (auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget()))
        focused->click();
      else
        RunHandler([this] { Button3Click(); });
    });
  }
}

// ---- Helpers shared by the subsystems ---------------------------------------

std::array<TImage*, 16> TForm1::RedFrames(int s) const {
  std::array<TImage*, 16> frames{};
  for (int i = 0; i < 8; ++i) {
    frames[i] = ImageRed[s][i];
    frames[8 + i] = ImageBlue[s][i];
  }
  return frames;
}

std::array<TImage*, 8> TForm1::BlueFrames(int s) const { return ImageBlue[s]; }

int TForm1::ShownMapSlot() const {
  QWidget* page = PageControl2->currentWidget();
  if (!page || !PageControl2->isTabVisible(PageControl2->currentIndex())) return -1;
  return page->property("Tag").toInt();
}

void TForm1::closeEvent(QCloseEvent* event) {
  const std::optional<QString> failure = failureOf([this] {
    CommitTypedNumbers();
    FormClose();
  });
  // A failed save has left the file as it was. When the session ends no
  // question can wait: the program ends without its settings.
  if (!failure || FEnding) {
    event->accept();
    return;
  }
  const int answer = Dialogs::message(
      this, Dialogs::Icon::Warning, programCaption(),
      *failure + QStringLiteral("\n\nClose without saving the settings? The options changed "
                               "since the program started will be lost."),
      Dialogs::Yes | Dialogs::No, Dialogs::No);
  if (answer == Dialogs::Yes)
    event->accept();
  else
    event->ignore();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // The application is asked to quit (the session manager ends the session);
  // every window is closed next.
  if (watched == qApp && event->type() == QEvent::Quit) FEnding = true;
  // Drawn for the first time: the first reading of the logs begins, and the
  // map pages not made yet are made meanwhile.
  if (watched == this && event->type() == QEvent::Paint && !FPagesScheduled) {
    FPagesScheduled = true;
    QTimer::singleShot(0, this, [this] {
      RunHandler([this] {
        if (!FResultsStarted && FResultsTimer->isActive()) ReadResults();
        BuildMapPages();
      });
    });
  }
  return QMainWindow::eventFilter(watched, event);
}
