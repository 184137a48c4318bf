// SPDX-License-Identifier: MIT
#include "ui/pages/OptionsPage.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QStatusTipEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "script/DemoRecording.h"
#include "ui/Widgets.h"

// Builds the options page as fixed-position controls and gives the rest of the program typed
// access to what they hold. User actions leave as signals, and the window answers by reading the
// getters or pushing state back through the setters. The controls exist only once build() has run,
// so naming and connecting come after it. Most values live in the controls alone; the human player
// counts are also kept in fields, because the spinners show 0 while no teams are played. Qt's
// parent ownership deletes the controls with the page.
TOptionsPage::TOptionsPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TabSheet1"));
  build();
  nameFields();
  connect(RadioGroup1, &TRadioGroup::clicked, this, &TOptionsPage::rulesClicked);
  connect(RadioGroup2, &TRadioGroup::clicked, this, &TOptionsPage::sideClicked);
  // QComboBox emits activated only when the user picks an item, so setModels can refill the list
  // without emitting modelChosen. The index is dropped; a receiver reads modelIndex() or
  // modelBytes().
  connect(ComboBox1, &QComboBox::activated, this, [this](int) { emit modelChosen(); });
  connect(Button1, &QPushButton::clicked, this, &TOptionsPage::baseFolderPickRequested);
  connect(ButtonGameProgram, &QPushButton::clicked, this, &TOptionsPage::gameProgramPickRequested);
  // The warm-up's seconds count only with a warm-up.
  connect(CheckBox4, &QCheckBox::toggled, UpDown4, &QWidget::setEnabled);
  // The counts stepped by the user are the ones kept.
  connect(UpDown8, &TSpinner::stepped, this, [this] { FSameTeamHumans = UpDown8->value(); });
  // Storing on a user's step, not on every change of value, keeps the 0 that showTeamLayout writes
  // from replacing the kept count.
  connect(UpDown9, &TSpinner::stepped, this, [this] { FOpponentHumans = UpDown9->value(); });
  // The game's own configuration may change while the window is open: the
  // hint is read again each time the pointer comes onto the box.
  connect(CheckRecordDemos, &QCheckBox::toggled, this, [this] { showRecordHint(); });
  // The filter sees the box's events before the box does, so the hint is already fresh when the
  // box handles the pointer's entry and sends its status tip.
  CheckRecordDemos->installEventFilter(this);
}

// buildConditions must run before buildHumans: the latter ends in showRecordHint, which reads the
// folder from Edit9.
void TOptionsPage::build() {
  buildConditions();
  buildPlayer();
  buildServer();
  buildHumans();
}

void TOptionsPage::buildConditions() {
  QWidget* page = this;
  // The order of the items is the number rules() returns, so an item inserted in the middle would
  // shift the meaning of those after it. After the items come the column count and the item chosen
  // at first: one column, item 2, Team Deathmatch, which agrees with FTeams starting as true.
  RadioGroup1 = makeRadioGroup(
      page, "RadioGroup1", QStringLiteral("Rules"),
      {QStringLiteral("Free for all"), QStringLiteral("Tournament"),
       QStringLiteral("Team Deathmatch"), QStringLiteral("Capture the Flag"),
       QStringLiteral("Team Mod")},
      1, 2, 6, 4, 240, 116,
      QStringLiteral("First two games don't seem to work under 1.27 point release; first map "
                     "is OK, but later on players turn into phantoms"));

  QGroupBox* GroupBox4 =
      makeGroup(page, "GroupBox4", QStringLiteral("Conditions"), 6, 124, 240, 98);
  Label2 = makeLabel(GroupBox4, "Label2", QStringLiteral("Fraglimit:"), 10, 22,
                     QStringLiteral("Q3A console command: fraglimit"));
  // The numbers are the start value, the minimum and the maximum, then left, top and width within
  // the group: here 20 in the range 0 to 100.
  UpDown1 = makeSpinner(GroupBox4, "UpDown1", "Edit3", 20, 0, 100, 110, 18, 60);
  Label3 = makeLabel(GroupBox4, "Label3", QStringLiteral("Timelimit:"), 10, 46,
                     QStringLiteral("Q3A console command: timelimit"));
  UpDown2 = makeSpinner(GroupBox4, "UpDown2", "Edit4", 15, 0, 100, 110, 42, 60);
  Label4 = makeLabel(GroupBox4, "Label4", QStringLiteral("Capturelimit:"), 10, 70,
                     QStringLiteral("Q3A console command: capturelimit"));
  UpDown3 = makeSpinner(GroupBox4, "UpDown3", "Edit5", 10, 0, 100, 110, 66, 60);

  QGroupBox* GroupBox3 =
      makeGroup(page, "GroupBox3", QStringLiteral("Miscellaneous"), 6, 228, 240, 154);
  Label9 = makeLabel(GroupBox3, "Label9", QStringLiteral("Arena's baseq3 DIR:"), 10, 20);
  Edit9 = makeEdit(GroupBox3, "Edit9", 10, 36, 192);
  // A starting folder, set before showRecordHint first reads this field.
  Edit9->setText(QStringLiteral("C:\\"));
  Button1 = makeButton(GroupBox3, "Button1", QStringLiteral("..."), 206, 36, 24, 21);
  Label11 = makeLabel(GroupBox3, "Label11",
                      QStringLiteral("The name of the script you wish to run:"), 10, 62);
  Edit10 = makeEdit(GroupBox3, "Edit10", 10, 78, 150);
  makeLabel(GroupBox3, "Label12", QStringLiteral(".cfg"), 164, 81);
  // The game to start: a program, or a program followed by arguments of its own.
  LabelGameProgram =
      makeLabel(GroupBox3, "LabelGameProgram", QStringLiteral("Game program:"), 10, 104);
  EditGameProgram = makeEdit(GroupBox3, "EditGameProgram", 10, 120, 192);
  EditGameProgram->setStatusTip(
      QStringLiteral("The game started by \"Create && run Q3A\", from the game folder: a program, "
                     "or a program followed by its own arguments"));
  ButtonGameProgram = makeButton(GroupBox3, "ButtonGameProgram", QStringLiteral("..."), 206, 120,
                                 24, 21, QStringLiteral("Choose the game program"));
}

void TOptionsPage::buildPlayer() {
  QGroupBox* GroupBox1 = makeGroup(this, "GroupBox1", QStringLiteral("ID"), 252, 4, 318, 112);
  Label15 = makeLabel(GroupBox1, "Label15", QStringLiteral("My name:"), 10, 20,
                      QStringLiteral("Q3A console command: name"));
  Edit8 = makeEdit(GroupBox1, "Edit8", 80, 16, 150);
  Label16 = makeLabel(GroupBox1, "Label16", QStringLiteral("My model:"), 10, 44,
                      QStringLiteral("Q3A console command: model"));
  // Made without a helper, so its object name is set by hand; the options' bindings find controls
  // by that name.
  ComboBox1 = new TComboBox(GroupBox1);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setGeometry(80, 40, 150, 21);
  // The frame is 59 pixels wide and the picture 57, placed at 1,1, which leaves one pixel on each
  // side for the frame's edge.
  QFrame* Panel1 = makeLoweredFrame(GroupBox1, QStringLiteral("Panel1"), 246, 16, 59, 59);
  ImagePlayer = new TImage(QStringLiteral("ImagePlayer"), Panel1);
  ImagePlayer->setGeometry(1, 1, 57, 57);
  // Two columns with item 0, Red, chosen at first.
  RadioGroup2 =
      makeRadioGroup(GroupBox1, "RadioGroup2", QStringLiteral("Team side"),
                     {QStringLiteral("Red"), QStringLiteral("Blue")}, 2, 0, 10, 64, 220, 44,
                     QStringLiteral("Bot randomization generator takes this setting "
                                    "into account"));
}

void TOptionsPage::buildServer() {
  QGroupBox* GroupBox2 =
      makeGroup(this, "GroupBox2", QStringLiteral("Server's settings"), 252, 118, 318, 248);
  Label1 = makeLabel(GroupBox2, "Label1", QStringLiteral("Server's name :"), 10, 22,
                     QStringLiteral("Q3A console command: sv_hostname"));
  Edit1 = makeEdit(GroupBox2, "Edit1", 120, 18, 188);
  Label14 = makeLabel(GroupBox2, "Label14", QStringLiteral("Message of the day:"), 10, 46,
                      QStringLiteral("Q3A console command: g_motd"));
  Edit2 = makeEdit(GroupBox2, "Edit2", 120, 42, 188);
  // The pointer is not kept, as no method here reads this box. The group owns it, and its object
  // name is the way to reach it; the same holds for CheckBox6 and CheckBox2.
  makeCheck(GroupBox2, "CheckBox3", QStringLiteral("Friendly fire"), 10, 62, true,
            QStringLiteral("Q3A console command: g_friendlyFire"));
  // The tick and the command it names run in opposite senses: ticked lets the bots talk, while
  // bot_nochat 1 silences them.
  makeCheck(GroupBox2, "CheckBox6", QStringLiteral("Bots are allowed to talk"), 120, 62, false,
            QStringLiteral("Q3A console command: bot_nochat"));
  makeCheck(GroupBox2, "CheckBox2", QStringLiteral("CRC checking of paks (cheat detection)"), 10,
            80, false, QStringLiteral("Q3A console command: sv_pure"));
  // Starts ticked, in step with UpDown4, which starts enabled. The toggled connection acts only on
  // later changes, so starting this box unticked would also need UpDown4 disabled by hand.
  CheckBox4 = makeCheck(GroupBox2, "CheckBox4", QStringLiteral("Do warmup:"), 10, 100, true,
                        QStringLiteral("Q3A console command: g_doWarmup"));
  UpDown4 = makeSpinner(GroupBox2, "UpDown4", "Edit6", 35, 0, 100, 120, 98, 52);
  UpDown4->setStatusTip(QStringLiteral("Q3A console command: g_warmup"));
  makeLabel(GroupBox2, "Label5", QStringLiteral("seconds"), 178, 102);
  Label6 = makeLabel(GroupBox2, "Label6", QStringLiteral("Quadfactor (default = 3):"), 10, 126,
                     QStringLiteral("Q3A console command: g_quadfactor"));
  UpDown5 = makeSpinner(GroupBox2, "UpDown5", "Edit7", 3, 0, 100, 196, 122, 52);
  Label21 = makeLabel(GroupBox2, "Label21", QStringLiteral("Amount of RAM available to Quake:"), 10,
                      150, QStringLiteral("Q3A console command: com_hunkmegs"));
  UpDown7 = makeSpinner(GroupBox2, "UpDown7", "Edit11", 128, 56, 256, 196, 146, 52);
  makeLabel(GroupBox2, "Label22", QStringLiteral("MB"), 254, 150);
  // Two columns with item 3, Hardcore, chosen at first, for which botSkill() returns 4.
  RadioSkill = makeRadioGroup(
      GroupBox2, "RadioSkill", QStringLiteral("Bot Skill"),
      {QStringLiteral("I can win"), QStringLiteral("Bring it on"), QStringLiteral("Hurt me plenty"),
       QStringLiteral("Hardcore"), QStringLiteral("Nightmare!")},
      2, 3, 10, 168, 298, 76);
}

void TOptionsPage::buildHumans() {
  QGroupBox* GroupBox7 =
      makeGroup(this, "GroupBox7", QStringLiteral("Human players"), 252, 368, 318, 44);
  Label31 = makeLabel(GroupBox7, "Label31", QStringLiteral("Same team:"), 10, 20,
                      QStringLiteral("Bot randomization generator takes this setting into "
                                     "account"));
  // Starts at 0 like FSameTeamHumans, so the spinner and the kept count agree before setHumans is
  // called.
  UpDown8 = makeSpinner(GroupBox7, "UpDown8", "Edit13", 0, 0, 8, 90, 16, 44);
  Label32 = makeLabel(GroupBox7, "Label32", QStringLiteral("Opponents:"), 170, 20,
                      QStringLiteral("Bot randomization generator takes this setting into "
                                     "account"));
  UpDown9 = makeSpinner(GroupBox7, "UpDown9", "Edit14", 0, 0, 8, 250, 16, 44);

  // A child of the page itself, not of a group: it sits at 387, just under the Miscellaneous
  // group, which ends at 228 + 154 = 382.
  CheckRecordDemos = makeCheck(this, "CheckRecordDemos", QStringLiteral("Record every match"), 12,
                               387, false);
  // Gives the box its first hint; otherwise it would have none until it is toggled or the pointer
  // enters it.
  showRecordHint();
}

namespace {
const QString kRecordHint = QStringLiteral(
    "The game records each map into its demos folder (cl_autoRecordDemo); the Results page "
    "plays them");
const QString kStillRecording = QStringLiteral(
    "The game still records every match: its q3config.cfg sets cl_autoRecordDemo 1 (type "
    "\\seta cl_autoRecordDemo 0 in its console to stop).");
}  // namespace

// The folder is examined only while the box is unticked, since && stops at the first false
// operand; a ticked box gets the ordinary hint whatever the game's configuration says. Editing the
// folder does not call this, so a new folder shows in the hint at the next toggle or pointer
// entry.
void TOptionsPage::showRecordHint() {
  const QString hint =
      !CheckRecordDemos->isChecked() && folderRecordsDemos(Edit9->text()) ? kStillRecording
                                                                          : kRecordHint;
  CheckRecordDemos->setStatusTip(hint);
  // Under the pointer, the status bar shows the new hint at once.
  if (CheckRecordDemos->underMouse()) {
    // Setting the status tip only stores the text; the status bar changes when a tip event
    // arrives. sendEvent delivers before it returns, so an event on the stack is enough.
    QStatusTipEvent tip(hint);
    QCoreApplication::sendEvent(CheckRecordDemos, &tip);
  }
}

// The event is passed on and not consumed, so the box still handles the pointer's entry itself.
bool TOptionsPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == CheckRecordDemos && event->type() == QEvent::Enter) showRecordHint();
  return QWidget::eventFilter(watched, event);
}

// Copies the control pointers into a table as they are now, so every builder must have run. A new
// labelled field needs its own pair here.
void TOptionsPage::nameFields() {
  // What assistive technology calls each field: the label that names it, and
  // for a field without a label of its own the caption it stands under.
  const std::pair<QLabel*, QWidget*> labelled[] = {
      {Label2, UpDown1},  {Label3, UpDown2},    {Label4, UpDown3},
      {Label9, Edit9},    {Label11, Edit10},    {LabelGameProgram, EditGameProgram},
      {Label15, Edit8},   {Label16, ComboBox1}, {Label1, Edit1},
      {Label14, Edit2},   {Label6, UpDown5},    {Label21, UpDown7},
      {Label31, UpDown8}, {Label32, UpDown9}};
  for (const auto& [label, field] : labelled) nameAfterLabel(label, field);
  UpDown4->setAccessibleName(CheckBox4->text());
}

int TOptionsPage::rules() const { return RadioGroup1->itemIndex(); }
// Changes the chosen item alone; the human player spinners follow only when showTeamLayout is
// called.
void TOptionsPage::setRules(int item) { RadioGroup1->setItemIndex(item); }
int TOptionsPage::side() const { return RadioGroup2->itemIndex(); }
int TOptionsPage::botSkill() const { return RadioSkill->itemIndex() + 1; }
int TOptionsPage::fragLimit() const { return UpDown1->value(); }
int TOptionsPage::timeLimit() const { return UpDown2->value(); }
int TOptionsPage::captureLimit() const { return UpDown3->value(); }

// Static, so a caption can be had without a page. Any number other than 0 or 1 gives the capture
// limit's caption.
QString TOptionsPage::limitCaption(int limit) {
  switch (limit) {
    case 0:
      return QStringLiteral("Fraglimit:");
    case 1:
      return QStringLiteral("Timelimit:");
    default:
      return QStringLiteral("Capturelimit:");
  }
}

QString TOptionsPage::baseFolder() const { return Edit9->text(); }
void TOptionsPage::setBaseFolder(const QString& folder) { Edit9->setText(folder); }
QString TOptionsPage::scriptName() const { return Edit10->text(); }
QString TOptionsPage::gameProgram() const { return EditGameProgram->text(); }
void TOptionsPage::setGameProgram(const QString& program) { EditGameProgram->setText(program); }
QString TOptionsPage::playerName() const { return Edit8->text(); }
bool TOptionsPage::recordDemos() const { return CheckRecordDemos->isChecked(); }

// Clearing first keeps the old rules' models from staying ahead of the new ones. The index is set
// last because filling an empty combo box selects its first item, which a chosen of -1 has to
// undo.
void TOptionsPage::setModels(const TItemTexts& models, int chosen) {
  ComboBox1->clear();
  ComboBox1->addItemsBytes(models);
  // An index outside the list selects nothing.
  ComboBox1->setCurrentIndex(chosen);
}
int TOptionsPage::modelIndex() const { return ComboBox1->currentIndex(); }
std::string TOptionsPage::modelBytes() const { return ComboBox1->selectedBytes(); }
// The widget's size is in logical pixels. At a scale of 2, the 57 by 57 image asks for a picture
// of 114 by 114.
QSize TOptionsPage::portraitSize() const {
  return ImagePlayer->size() * ImagePlayer->devicePixelRatioF();
}
void TOptionsPage::showPortrait(const QImage& picture) { ImagePlayer->setPicture(picture); }
void TOptionsPage::clearPortrait() { ImagePlayer->clearPicture(); }
bool TOptionsPage::portraitShown() const { return !ImagePlayer->isFree(); }

// The fields are stored first because showTeamLayout fills the spinners from them. Passing FTeams
// back keeps the current layout: without teams, setHumans(2, 3) leaves both spinners at 0, and a
// later showTeamLayout(true) shows 2 and 3.
void TOptionsPage::setHumans(int sameTeam, int opponents) {
  FSameTeamHumans = sameTeam;
  FOpponentHumans = opponents;
  showTeamLayout(FTeams);
}

// Reads the spinner, not the kept count, so the result is 0 while no teams are played even if
// FSameTeamHumans is 2.
int TOptionsPage::sameTeamShown() const { return UpDown8->value(); }
int TOptionsPage::opponentsShown() const { return UpDown9->value(); }

void TOptionsPage::showTeamLayout(bool teams) {
  FTeams = teams;
  // The human player counts show as 0 while no teams are played; the counts
  // themselves are kept and come back with the two-team layout.
  for (TSpinner* spinner : {UpDown8, UpDown9}) {
    spinner->setEnabled(teams);
    // The text field is switched along with its spinner, so a number can be neither stepped nor
    // typed while the counts are locked.
    spinner->edit()->setEnabled(teams);
  }
  // The value comes from the field and never from the spinner, which may be showing the 0 of a
  // layout without teams.
  UpDown8->setValue(teams ? FSameTeamHumans : 0);
  UpDown9->setValue(teams ? FOpponentHumans : 0);
}

void TOptionsPage::focusBaseFolder() { Edit9->setFocus(); }
void TOptionsPage::focusScriptName() { Edit10->setFocus(); }

void TOptionsPage::commitTypedNumbers() {
  // The spinners are listed by hand, so a new one on this page has to be added here. UpDown6 is
  // absent because it belongs to the maps page.
  for (TSpinner* spinner : {UpDown1, UpDown2, UpDown3, UpDown4, UpDown5, UpDown7, UpDown8, UpDown9})
    spinner->commitTyped();
}
