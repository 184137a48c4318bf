// SPDX-License-Identifier: MIT
#include "ui/TForm1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QFutureWatcher>
#include <iterator>

#include "editing/Lineup.h"
#include "editing/Rules.h"
#include "editing/Random.h"
#include "ui/Caption.h"
#include "ui/Guard.h"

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

QLineEdit* makeEdit(QWidget* parent, const char* name, int x, int y, int w) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setGeometry(x, y, w, 21);
  return edit;
}

QCheckBox* makeCheck(QWidget* parent, const char* name, const QString& text, int x, int y,
                     bool ticked, const QString& hint = QString()) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(QString::fromLatin1(name));
  box->move(x, y);
  box->setChecked(ticked);
  box->adjustSize();
  box->setStatusTip(hint);
  return box;
}

TSpinner* makeSpinner(QWidget* parent, const char* upDown, const char* edit, int value,
                      int minimum, int maximum, int x, int y, int w) {
  auto* spinner = new TSpinner(QString::fromLatin1(upDown), QString::fromLatin1(edit), value,
                               minimum, maximum, parent);
  spinner->setGeometry(x, y, w, 21);
  return spinner;
}

QGroupBox* makeGroup(QWidget* parent, const char* name, const QString& title, int x, int y,
                     int w, int h, const QString& hint = QString()) {
  auto* group = new QGroupBox(title, parent);
  group->setStyle(groupBoxStyle());
  group->setObjectName(QString::fromLatin1(name));
  group->setGeometry(x, y, w, h);
  group->setStatusTip(hint);
  return group;
}

TRadioGroup* makeRadioGroup(QWidget* parent, const char* name, const QString& title,
                            const QStringList& items, int columns, int index, int x, int y,
                            int w, int h, const QString& hint = QString()) {
  auto* group = new TRadioGroup(title, items, columns, parent);
  group->setObjectName(QString::fromLatin1(name));
  group->setGeometry(x, y, w, h);
  group->placeButtons();
  group->setItemIndex(index);
  group->setStatusTip(hint);
  return group;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, int x, int y,
                        int w, int h, const QString& hint = QString()) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(x, y, w, h);
  button->setStatusTip(hint);
  button->setAutoDefault(false);
  return button;
}

// Captions ending in a box on the right ("caption left of the box").
void putBoxOnRight(QCheckBox* box) {
  box->setLayoutDirection(Qt::RightToLeft);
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
  FAppliedRules = rulesIndex(Rules::isTeam(RadioGroup1->itemIndex()) ? RulesMode::Tournament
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
  TabSheet1 = new QWidget(PageControl1);
  TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  TabSheet2 = new QWidget(PageControl1);
  TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
  TabSheet3 = new QWidget(PageControl1);
  TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
  PageControl1->addTab(TabSheet1, QStringLiteral("Options"));
  PageControl1->addTab(TabSheet2, QStringLiteral("Maps and bots"));
  PageControl1->addTab(TabSheet3, QStringLiteral("Team Mod"));
  TabSheet4 = new QWidget(PageControl1);
  TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
  PageControl1->addTab(TabSheet4, QStringLiteral("Results"));

  BuildOptionsPage(TabSheet1);
  BuildMapsPage(TabSheet2);
  BuildTeamModPage(TabSheet3);
  BuildResultsPage(TabSheet4);
  BuildBottomPanel(client);
  PageControl1->setCurrentWidget(TabSheet2);
  NameFields();
}

// ---- Options ----------------------------------------------------------------

void TForm1::BuildOptionsPage(QWidget* page) {
  RadioGroup1 = makeRadioGroup(
      page, "RadioGroup1", QStringLiteral("Rules"),
      {QStringLiteral("Free for all"), QStringLiteral("Tournament"),
       QStringLiteral("Team Deathmatch"), QStringLiteral("Capture the Flag"),
       QStringLiteral("Team Mod")},
      1, 2, 6, 4, 240, 116,
      QStringLiteral("First two games don't seem to work under 1.27 point release; first map "
                     "is OK, but later on players turn into phantoms"));

  GroupBox4 = makeGroup(page, "GroupBox4", QStringLiteral("Conditions"), 6, 124, 240, 98);
  Label2 = makeLabel(GroupBox4, "Label2", QStringLiteral("Fraglimit:"), 10, 22,
                     QStringLiteral("Q3A console command: fraglimit"));
  UpDown1 = makeSpinner(GroupBox4, "UpDown1", "Edit3", 20, 0, 100, 110, 18, 60);
  Label3 = makeLabel(GroupBox4, "Label3", QStringLiteral("Timelimit:"), 10, 46,
                     QStringLiteral("Q3A console command: timelimit"));
  UpDown2 = makeSpinner(GroupBox4, "UpDown2", "Edit4", 15, 0, 100, 110, 42, 60);
  Label4 = makeLabel(GroupBox4, "Label4", QStringLiteral("Capturelimit:"), 10, 70,
                     QStringLiteral("Q3A console command: capturelimit"));
  UpDown3 = makeSpinner(GroupBox4, "UpDown3", "Edit5", 10, 0, 100, 110, 66, 60);

  GroupBox3 = makeGroup(page, "GroupBox3", QStringLiteral("Miscellaneous"), 6, 228, 240, 154);
  Label9 = makeLabel(GroupBox3, "Label9", QStringLiteral("Arena's baseq3 DIR:"), 10, 20);
  Edit9 = makeEdit(GroupBox3, "Edit9", 10, 36, 192);
  Edit9->setText(QStringLiteral("C:\\"));
  Button1 = makeButton(GroupBox3, "Button1", QStringLiteral("..."), 206, 36, 24, 21);
  Label11 = makeLabel(GroupBox3, "Label11",
                      QStringLiteral("The name of the script you wish to run:"), 10, 62);
  Edit10 = makeEdit(GroupBox3, "Edit10", 10, 78, 150);
  Label12 = makeLabel(GroupBox3, "Label12", QStringLiteral(".cfg"), 164, 81);
  // The game to start: a program, or a program followed by arguments of its own.
  LabelGameProgram = makeLabel(GroupBox3, "LabelGameProgram", QStringLiteral("Game program:"), 10,
                               104);
  EditGameProgram = makeEdit(GroupBox3, "EditGameProgram", 10, 120, 192);
  EditGameProgram->setStatusTip(
      QStringLiteral("The game started by \"Create && run Q3A\", from the game folder: a program, "
                     "or a program followed by its own arguments"));
  ButtonGameProgram = makeButton(GroupBox3, "ButtonGameProgram", QStringLiteral("..."), 206, 120,
                                 24, 21, QStringLiteral("Choose the game program"));

  GroupBox1 = makeGroup(page, "GroupBox1", QStringLiteral("ID"), 252, 4, 318, 112);
  Label15 = makeLabel(GroupBox1, "Label15", QStringLiteral("My name:"), 10, 20,
                      QStringLiteral("Q3A console command: name"));
  Edit8 = makeEdit(GroupBox1, "Edit8", 80, 16, 150);
  Label16 = makeLabel(GroupBox1, "Label16", QStringLiteral("My model:"), 10, 44,
                      QStringLiteral("Q3A console command: model"));
  ComboBox1 = new TComboBox(GroupBox1);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setGeometry(80, 40, 150, 21);
  Panel1 = makeLoweredFrame(GroupBox1, QStringLiteral("Panel1"), 246, 16, 59, 59);
  ImagePlayer = new TImage(QStringLiteral("ImagePlayer"), Panel1);
  ImagePlayer->setGeometry(1, 1, 57, 57);
  RadioGroup2 = makeRadioGroup(GroupBox1, "RadioGroup2", QStringLiteral("Team side"),
                               {QStringLiteral("Red"), QStringLiteral("Blue")}, 2, 0, 10, 64,
                               220, 44,
                               QStringLiteral("Bot randomization generator takes this setting "
                                              "into account"));

  GroupBox2 =
      makeGroup(page, "GroupBox2", QStringLiteral("Server's settings"), 252, 118, 318, 248);
  Label1 = makeLabel(GroupBox2, "Label1", QStringLiteral("Server's name :"), 10, 22,
                     QStringLiteral("Q3A console command: sv_hostname"));
  Edit1 = makeEdit(GroupBox2, "Edit1", 120, 18, 188);
  Label14 = makeLabel(GroupBox2, "Label14", QStringLiteral("Message of the day:"), 10, 46,
                      QStringLiteral("Q3A console command: g_motd"));
  Edit2 = makeEdit(GroupBox2, "Edit2", 120, 42, 188);
  CheckBox3 = makeCheck(GroupBox2, "CheckBox3", QStringLiteral("Friendly fire"), 10, 62, true,
                        QStringLiteral("Q3A console command: g_friendlyFire"));
  CheckBox6 = makeCheck(GroupBox2, "CheckBox6", QStringLiteral("Bots are allowed to talk"), 120,
                        62, false, QStringLiteral("Q3A console command: bot_nochat"));
  CheckBox2 = makeCheck(GroupBox2, "CheckBox2",
                        QStringLiteral("CRC checking of paks (cheat detection)"), 10, 80, false,
                        QStringLiteral("Q3A console command: sv_pure"));
  CheckBox4 = makeCheck(GroupBox2, "CheckBox4", QStringLiteral("Do warmup:"), 10, 100, true,
                        QStringLiteral("Q3A console command: g_doWarmup"));
  UpDown4 = makeSpinner(GroupBox2, "UpDown4", "Edit6", 35, 0, 100, 120, 98, 52);
  UpDown4->setStatusTip(QStringLiteral("Q3A console command: g_warmup"));
  Label5 = makeLabel(GroupBox2, "Label5", QStringLiteral("seconds"), 178, 102);
  Label6 = makeLabel(GroupBox2, "Label6", QStringLiteral("Quadfactor (default = 3):"), 10, 126,
                     QStringLiteral("Q3A console command: g_quadfactor"));
  UpDown5 = makeSpinner(GroupBox2, "UpDown5", "Edit7", 3, 0, 100, 196, 122, 52);
  Label21 = makeLabel(GroupBox2, "Label21", QStringLiteral("Amount of RAM available to Quake:"),
                      10, 150, QStringLiteral("Q3A console command: com_hunkmegs"));
  UpDown7 = makeSpinner(GroupBox2, "UpDown7", "Edit11", 128, 56, 256, 196, 146, 52);
  Label22 = makeLabel(GroupBox2, "Label22", QStringLiteral("MB"), 254, 150);
  RadioSkill = makeRadioGroup(GroupBox2, "RadioSkill", QStringLiteral("Bot Skill"),
                              {QStringLiteral("I can win"), QStringLiteral("Bring it on"),
                               QStringLiteral("Hurt me plenty"), QStringLiteral("Hardcore"),
                               QStringLiteral("Nightmare!")},
                              2, 3, 10, 168, 298, 76);

  GroupBox7 = makeGroup(page, "GroupBox7", QStringLiteral("Human players"), 252, 368, 318, 44);
  Label31 = makeLabel(GroupBox7, "Label31", QStringLiteral("Same team:"), 10, 20,
                      QStringLiteral("Bot randomization generator takes this setting into "
                                     "account"));
  UpDown8 = makeSpinner(GroupBox7, "UpDown8", "Edit13", 0, 0, 8, 90, 16, 44);
  Label32 = makeLabel(GroupBox7, "Label32", QStringLiteral("Opponents:"), 170, 20,
                      QStringLiteral("Bot randomization generator takes this setting into "
                                     "account"));
  UpDown9 = makeSpinner(GroupBox7, "UpDown9", "Edit14", 0, 0, 8, 250, 16, 44);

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
    const QLabel* options;
    const char* limit;
  } limits[] = {{LabelFragLimit, SpinFragLimit, Label2, "Frag"},
                {LabelTimeLimit, SpinTimeLimit, Label3, "Time"},
                {LabelCaptureLimit, SpinCaptureLimit, Label4, "Capture"}};
  for (const auto& limit : limits) {
    const QString name = QString::fromLatin1(limit.limit);
    QLabel* label = makeLabel(sheet, QStringLiteral("Label%1Limit%2").arg(name).arg(k),
                              limit.options->text(), x, kLimitRowY + 4,
                              QStringLiteral("%1 on this map alone; left blank, the Options "
                                             "page's")
                                  .arg(limit.options->text().chopped(1)));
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

// ---- Team Mod ---------------------------------------------------------------

void TForm1::BuildTeamModPage(QWidget* page) {
  GroupBox8 = makeGroup(page, "GroupBox8", QStringLiteral("[dmflags]"), 4, 2, 566, 130,
                        QStringLiteral("Settings on this groupbox add-up in a value that's "
                                       "passed to dmflags; descriptions are Freeze Tag specific"));
  CheckStartNew = makeCheck(
      GroupBox8, "CheckStartNew",
      QStringLiteral("[64] - Do not start with new health and ammo on a team win"), 10, 18, false);
  CheckUnFreezeOnWin =
      makeCheck(GroupBox8, "CheckUnFreezeOnWin",
                QStringLiteral("[128] - Don't have everyone unfreeze on a team win"), 10, 40, true);
  CheckWeaponStay =
      makeCheck(GroupBox8, "CheckWeaponStay", QStringLiteral("[256] - Weapon stay"), 10, 62, true);
  CheckNoClip = makeCheck(GroupBox8, "CheckNoClip",
                          QStringLiteral("[512] - Players can go into spots on map where "
                                         "\"invisible wall\" would have stopped him"),
                          10, 84, false);
  CheckSteroids = makeCheck(GroupBox8, "CheckSteroids",
                            QStringLiteral("[1024] - Thaw people faster, melt faster, mega damage "
                                           "and unlimited ammo - it's \"Freeze on Steroids\""),
                            10, 106, false);
  CheckStartNew->setProperty("Tag", 64);
  CheckUnFreezeOnWin->setProperty("Tag", 128);
  CheckWeaponStay->setProperty("Tag", 256);
  CheckNoClip->setProperty("Tag", 512);
  CheckSteroids->setProperty("Tag", 1024);
  CheckBox7 = makeCheck(GroupBox8, "CheckBox7", QStringLiteral("Enter a number manually:"), 400,
                        18, false);
  putBoxOnRight(CheckBox7);
  UpDown11 = makeSpinner(GroupBox8, "UpDown11", "Edit16", 1, 1, 10000, 430, 40, 80);
  UpDown11->setEnabled(false);

  GroupBox9 = makeGroup(page, "GroupBox9", QStringLiteral("[wpflags]"), 4, 136, 282, 276,
                        QStringLiteral("Settings on this groupbox add-up in a value that's "
                                       "passed to wpflags"));
  Label20 =
      makeLabel(GroupBox9, "Label20", QStringLiteral("I wanna start with these weapons:"), 10, 18);
  struct Weapon {
    QCheckBox** box;
    const char* name;
    const char* caption;
    int tag;
    bool ticked;
  };
  const Weapon weapons[8] = {
      {&CheckMachinegun, "CheckMachinegun", "[1] - Machinegun", 1, true},
      {&CheckShotgun, "CheckShotgun", "[2] - Shotgun", 2, false},
      {&CheckGrenade, "CheckGrenade", "[4] - Grenade Launcher", 4, false},
      {&CheckRockets, "CheckRockets", "[8] - Rocket Launcher", 8, false},
      {&CheckLightning, "CheckLightning", "[16] - Lightning Gun", 16, false},
      {&CheckRail, "CheckRail", "[32] - RailGun", 32, false},
      {&CheckPlasma, "CheckPlasma", "[64] - Plasma Gun", 64, false},
      {&CheckBFG, "CheckBFG", "[128] - BFG10k", 128, false},
  };
  for (int i = 0; i < 8; ++i) {
    *weapons[i].box = makeCheck(GroupBox9, weapons[i].name,
                                QString::fromLatin1(weapons[i].caption), 10, 36 + 20 * i,
                                weapons[i].ticked);
    (*weapons[i].box)->setProperty("Tag", weapons[i].tag);
  }
  CheckBox5 = makeCheck(GroupBox9, "CheckBox5", QStringLiteral("Enter a number manually:"), 116,
                        206, false);
  putBoxOnRight(CheckBox5);
  UpDown10 = makeSpinner(GroupBox9, "UpDown10", "Edit15", 1, 1, 10000, 176, 230, 80);
  UpDown10->setEnabled(false);

  GroupBox10 = makeGroup(page, "GroupBox10", QStringLiteral("[fs_game]"), 290, 136, 280, 276);
  Label23 = makeLabel(GroupBox10, "Label23",
                      QStringLiteral("If you plan to play a Team Mod, write in"), 10, 22);
  Label24 = makeLabel(GroupBox10, "Label24",
                      QStringLiteral("editbox below string value for fs_game."), 10, 40);
  Label33 =
      makeLabel(GroupBox10, "Label33", QStringLiteral("That string is unique for every mod."), 10, 58);
  Label34 = makeLabel(GroupBox10, "Label34", QStringLiteral("e.g.:"), 10, 76);
  Label35 = makeLabel(GroupBox10, "Label35",
                      QStringLiteral("for Freeze Tag you must enter: freeze"), 10, 94);
  EditFsGame = makeEdit(GroupBox10, "EditFsGame", 10, 120, 150);

}

// ---- Bottom panel -----------------------------------------------------------

void TForm1::BuildBottomPanel(QWidget* client) {
  Panel4 = makeLoweredFrame(client, QStringLiteral("Panel4"), 0, 441, 582, 48);
  ButtonAbout = makeButton(Panel4, "ButtonAbout", QStringLiteral("About"), 8, 12, 75, 25,
                           QStringLiteral("Look who wrote this program"));
  LabelSetup = makeLabel(Panel4, "LabelSetup", QStringLiteral("Setup:"), 92, 18);
  ComboSetup = new TComboBox(Panel4);
  ComboSetup->setObjectName(QStringLiteral("ComboSetup"));
  ComboSetup->setGeometry(130, 14, 150, 21);
  ComboSetup->setAccessibleName(QStringLiteral("Setup"));
  ComboSetup->setStatusTip(QStringLiteral("A saved setup: choosing one loads it"));
  LabelSetup->setBuddy(ComboSetup);
  ButtonSaveSetup = makeButton(Panel4, "ButtonSaveSetup", QStringLiteral("Save\u2026"), 286, 12,
                               70, 25, QStringLiteral("Save the options and the cycle as a setup"));
  ButtonDeleteSetup = makeButton(Panel4, "ButtonDeleteSetup", QStringLiteral("Delete"), 360, 12,
                                 70, 25, QStringLiteral("Delete the chosen setup"));
  Button3 = makeButton(Panel4, "Button3", QStringLiteral("Create && run Q3A"), 442, 12, 132, 25,
                       QStringLiteral("For execution is a valid cfg file mandatory, but you do "
                                      "not need to create a script every time"));
  Button3->setDefault(true);
}

void TForm1::NameFields() {
  // What assistive technology calls each field: the label that names it, and
  // for a field without a label of its own the caption it stands under.
  const std::pair<QLabel*, QWidget*> labelled[] = {
      {Label2, UpDown1},   {Label3, UpDown2},    {Label4, UpDown3},    {Label9, Edit9},
      {Label11, Edit10},   {LabelGameProgram, EditGameProgram}, {Label15, Edit8},     {Label16, ComboBox1}, {Label1, Edit1},
      {Label14, Edit2},    {Label6, UpDown5},    {Label21, UpDown7},   {Label31, UpDown8},
      {Label32, UpDown9},  {Label7, TrackBar1},  {Label13, UpDown6}};
  for (const auto& [label, field] : labelled) nameAfterLabel(label, field);
  UpDown4->setAccessibleName(CheckBox4->text());
  UpDown11->setAccessibleName(CheckBox7->text());
  UpDown10->setAccessibleName(CheckBox5->text());
  EditFsGame->setAccessibleName(GroupBox10->title());
}

void TForm1::RunHandler(const std::function<void()>& handler) {
  guarded(this, [&] {
    CommitTypedNumbers();
    handler();
  });
  ReportPictureErrors();
}

void TForm1::CommitTypedNumbers() {
  for (TSpinner* spinner : {UpDown1, UpDown2, UpDown3, UpDown4, UpDown5, UpDown6, UpDown7, UpDown8,
                            UpDown9, UpDown10, UpDown11})
    spinner->commitTyped();
  // A page not made yet holds nothing typed.
  for (const auto* family : {&SpinFragLimit, &SpinTimeLimit, &SpinCaptureLimit})
    for (std::size_t s = 0; s < family->size(); ++s)
      if (TBlankSpinner* spinner = family->made(s)) spinner->commitTyped();
}

void TForm1::ConnectHandlers() {
  auto on = [this](auto handler) {
    return [this, handler](auto&&...) { RunHandler([&] { (this->*handler)(); }); };
  };
  connect(RadioGroup1, &TRadioGroup::clicked, this, on(&TForm1::RadioGroup1Click));
  // A map page shown is made, if it is not yet, and draws the pictures that
  // waited for it.
  connect(PageControl2, &QTabWidget::currentChanged, this, [this](int) {
    if (!FDeferHiddenPictures) RunHandler([this] { DrawWaitingPictures(); });
  });
  connect(ComboBox1, &QComboBox::activated, this, on(&TForm1::ComboBox1Change));
  connect(RadioGroup2, &TRadioGroup::clicked, this, on(&TForm1::RadioGroup2Click));
  connect(Button1, &QPushButton::clicked, this, on(&TForm1::Button1Click));
  connect(ButtonGameProgram, &QPushButton::clicked, this, on(&TForm1::ButtonGameProgramClick));
  connect(CheckBox4, &QCheckBox::toggled, this, on(&TForm1::CheckBox4Click));
  connect(UpDown8, &TSpinner::stepped, this, on(&TForm1::UpDown8Click));
  connect(UpDown9, &TSpinner::stepped, this, on(&TForm1::UpDown9Click));
  connect(TrackBar1, &QSlider::valueChanged, this, on(&TForm1::TrackBar1Change));
  connect(Button2, &QPushButton::clicked, this, on(&TForm1::Button2Click));
  connect(ButtonRandomMaps, &QPushButton::clicked, this, on(&TForm1::ButtonRandomMapsClick));
  connect(CheckBox7, &QCheckBox::toggled, this, on(&TForm1::CheckBox7Click));
  connect(CheckBox5, &QCheckBox::toggled, this, on(&TForm1::CheckBox5Click));
  connect(ButtonAbout, &QPushButton::clicked, this, on(&TForm1::ButtonAboutClick));
  connect(Button3, &QPushButton::clicked, this, on(&TForm1::Button3Click));
  connect(ComboSetup, &QComboBox::activated, this, on(&TForm1::ComboSetupChange));
  connect(ButtonSaveSetup, &QPushButton::clicked, this, on(&TForm1::ButtonSaveSetupClick));
  connect(ButtonDeleteSetup, &QPushButton::clicked, this, on(&TForm1::ButtonDeleteSetupClick));

  // Enter presses the default button, "Create && run Q3A"; on a focused
  // button it presses that button.
  for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
    auto* shortcut = new QShortcut(QKeySequence(key), this);
    connect(shortcut, &QShortcut::activated, this, [this] {
      if (auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget()))
        focused->click();
      else
        Button3->click();
    });
  }
}

// ---- Small handlers ---------------------------------------------------------

void TForm1::CheckBox4Click() { UpDown4->setEnabled(CheckBox4->isChecked()); }

void TForm1::CheckBox5Click() {
  const bool manual = CheckBox5->isChecked();
  UpDown10->setEnabled(manual);
  for (QCheckBox* box : {CheckMachinegun, CheckShotgun, CheckGrenade, CheckRockets,
                         CheckLightning, CheckRail, CheckPlasma, CheckBFG})
    box->setEnabled(!manual);
}

void TForm1::CheckBox7Click() {
  const bool manual = CheckBox7->isChecked();
  UpDown11->setEnabled(manual);
  for (QCheckBox* box :
       {CheckStartNew, CheckUnFreezeOnWin, CheckWeaponStay, CheckSteroids, CheckNoClip})
    box->setEnabled(!manual);
}

void TForm1::UpDown8Click() { FSameTeamHumans = UpDown8->value(); }

void TForm1::UpDown9Click() { FOpponentHumans = UpDown9->value(); }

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

int TForm1::Tag(const QCheckBox* box) { return box->property("Tag").toInt(); }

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
