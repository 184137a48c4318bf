// SPDX-License-Identifier: MIT
// The main window as it is drawn: names, kinds, captions, design values,
// ranges, hints and enabled states, and its small handlers.
#include <QAccessible>
#include <QCheckBox>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include "tests/support/QtTestRun.h"
#include "tests/support/TestSupport.h"
#include "text/Text.h"
#include "ui/Guard.h"
#include "ui/Widgets.h"
#include "ui/pages/OptionsPage.h"

using namespace TestSupport;

namespace {

// Shared by the rows of RadioGroup2, Label31 and Label32, so the three expected hints cannot drift
// apart.
const QString kGenerator =
    QStringLiteral("Bot randomization generator takes this setting into account");

// One expected control for everyControlAsDrawn(). Caption, value and range can each be left out
// with their own marker, but the hint and the enabled state are compared for every row, so an
// empty hint asserts that the control has no status tip.
struct ControlRow {
  const char* name;
  // Passed to QObject::inherits(), which compares class names from the meta-object. A subclass of
  // the named class passes as well.
  const char* kind;     // class the control must be
  QString caption;      // text, title or caption; null: not checked
  int value;            // design value (tick 0/1, item index, position); -99: not checked
  int minimum, maximum; // range of spinners and the track bar; 0,0: not checked
  QString hint;         // status-bar hint
  bool enabled;
};

// No design value in the table is negative, so this cannot clash with a real one. valueOf() also
// returns it for kinds it cannot read, which makes a row that gives such a control a value fail
// instead of passing unnoticed.
const int X = -99;
// S("") gives an empty string that is not null, whereas {} gives a null one. In the caption column
// the first demands an empty caption and the second skips the check.
QString S(const char* text) { return QString::fromUtf8(text); }

// The enabled column has to agree with the tick values: UpDown10 and UpDown11 are disabled because
// CheckBox5 and CheckBox7 start unticked, while UpDown4 is enabled because CheckBox4 starts
// ticked. Captions are written as the widget stores them, so a literal ampersand on a button
// appears as "&&".
std::vector<ControlRow> controlTable() {
  return {
      // Options page
      {"RadioGroup1", "TRadioGroup", S("Rules"), 2, 0, 0,
       S("First two games don't seem to work under 1.27 point release; first map is OK, but "
         "later on players turn into phantoms"),
       true},
      {"GroupBox4", "QGroupBox", S("Conditions"), X, 0, 0, {}, true},
      {"Label2", "QLabel", S("Fraglimit:"), X, 0, 0, S("Q3A console command: fraglimit"), true},
      {"UpDown1", "TSpinner", {}, 20, 0, 100, {}, true},
      {"Label3", "QLabel", S("Timelimit:"), X, 0, 0, S("Q3A console command: timelimit"), true},
      {"UpDown2", "TSpinner", {}, 15, 0, 100, {}, true},
      {"Label4", "QLabel", S("Capturelimit:"), X, 0, 0, S("Q3A console command: capturelimit"),
       true},
      {"UpDown3", "TSpinner", {}, 10, 0, 100, {}, true},
      {"GroupBox3", "QGroupBox", S("Miscellaneous"), X, 0, 0, {}, true},
      {"Label9", "QLabel", S("Arena's baseq3 DIR:"), X, 0, 0, {}, true},
      {"Edit9", "QLineEdit", {}, X, 0, 0, {}, true},
      {"Button1", "QPushButton", S("..."), X, 0, 0, {}, true},
      {"Label11", "QLabel", S("The name of the script you wish to run:"), X, 0, 0, {}, true},
      {"Edit10", "QLineEdit", S(""), X, 0, 0, {}, true},
      {"Label12", "QLabel", S(".cfg"), X, 0, 0, {}, true},
      {"GroupBox1", "QGroupBox", S("ID"), X, 0, 0, {}, true},
      {"Label15", "QLabel", S("My name:"), X, 0, 0, S("Q3A console command: name"), true},
      {"Edit8", "QLineEdit", S(""), X, 0, 0, {}, true},
      {"Label16", "QLabel", S("My model:"), X, 0, 0, S("Q3A console command: model"), true},
      {"ComboBox1", "TComboBox", {}, X, 0, 0, {}, true},
      {"ImagePlayer", "TImage", {}, X, 0, 0, {}, true},
      {"RadioGroup2", "TRadioGroup", S("Team side"), 0, 0, 0, kGenerator, true},
      {"GroupBox2", "QGroupBox", S("Server's settings"), X, 0, 0, {}, true},
      {"Label1", "QLabel", S("Server's name :"), X, 0, 0, S("Q3A console command: sv_hostname"),
       true},
      {"Edit1", "QLineEdit", S(""), X, 0, 0, {}, true},
      {"Label14", "QLabel", S("Message of the day:"), X, 0, 0, S("Q3A console command: g_motd"),
       true},
      {"Edit2", "QLineEdit", S(""), X, 0, 0, {}, true},
      {"CheckBox3", "QCheckBox", S("Friendly fire"), 1, 0, 0,
       S("Q3A console command: g_friendlyFire"), true},
      {"CheckBox6", "QCheckBox", S("Bots are allowed to talk"), 0, 0, 0,
       S("Q3A console command: bot_nochat"), true},
      {"CheckBox2", "QCheckBox", S("CRC checking of paks (cheat detection)"), 0, 0, 0,
       S("Q3A console command: sv_pure"), true},
      {"CheckBox4", "QCheckBox", S("Do warmup:"), 1, 0, 0, S("Q3A console command: g_doWarmup"),
       true},
      {"UpDown4", "TSpinner", {}, 35, 0, 100, S("Q3A console command: g_warmup"), true},
      {"Label5", "QLabel", S("seconds"), X, 0, 0, {}, true},
      {"Label6", "QLabel", S("Quadfactor (default = 3):"), X, 0, 0,
       S("Q3A console command: g_quadfactor"), true},
      {"UpDown5", "TSpinner", {}, 3, 0, 100, {}, true},
      {"Label21", "QLabel", S("Amount of RAM available to Quake:"), X, 0, 0,
       S("Q3A console command: com_hunkmegs"), true},
      {"UpDown7", "TSpinner", {}, 128, 56, 256, {}, true},
      {"Label22", "QLabel", S("MB"), X, 0, 0, {}, true},
      {"RadioSkill", "TRadioGroup", S("Bot Skill"), 3, 0, 0, {}, true},
      {"GroupBox7", "QGroupBox", S("Human players"), X, 0, 0, {}, true},
      {"Label31", "QLabel", S("Same team:"), X, 0, 0, kGenerator, true},
      {"UpDown8", "TSpinner", {}, 0, 0, 8, {}, true},
      {"Label32", "QLabel", S("Opponents:"), X, 0, 0, kGenerator, true},
      {"UpDown9", "TSpinner", {}, 0, 0, 8, {}, true},
      // Maps and bots page
      {"GroupBox5", "QGroupBox", S("Map cycle"), X, 0, 0, {}, true},
      {"Label7", "QLabel", S("Script is going to circle:"), X, 0, 0, {}, true},
      {"TrackBar1", "QSlider", {}, 1, 1, 32, {}, true},
      {"Label8", "QLabel", S("1 map"), X, 0, 0, {}, true},
      {"GroupBox6", "QGroupBox", S("Bot randomization generator"), X, 0, 0, {}, true},
      {"UpDown6", "TSpinner", {}, 4, 0, 8, {}, true},
      {"Label13", "QLabel", S("players per team"), X, 0, 0, {}, true},
      {"CheckBox1", "QCheckBox", S("Same bot only on 1 team"), 0, 0, 0, {}, true},
      {"RadioGroup3", "TRadioGroup", S("What"), 0, 0, 0, {}, true},
      {"Button2", "QPushButton", S("Generate"), X, 0, 0, {}, true},
      // Team Mod page
      {"GroupBox8", "QGroupBox", S("[dmflags]"), X, 0, 0,
       S("Settings on this groupbox add-up in a value that's passed to dmflags; descriptions "
         "are Freeze Tag specific"),
       true},
      {"CheckStartNew", "QCheckBox",
       S("[64] - Do not start with new health and ammo on a team win"), 0, 0, 0, {}, true},
      {"CheckUnFreezeOnWin", "QCheckBox", S("[128] - Don't have everyone unfreeze on a team win"),
       1, 0, 0, {}, true},
      {"CheckWeaponStay", "QCheckBox", S("[256] - Weapon stay"), 1, 0, 0, {}, true},
      {"CheckNoClip", "QCheckBox",
       S("[512] - Players can go into spots on map where \"invisible wall\" would have stopped "
         "him"),
       0, 0, 0, {}, true},
      {"CheckSteroids", "QCheckBox",
       S("[1024] - Thaw people faster, melt faster, mega damage and unlimited ammo - it's "
         "\"Freeze on Steroids\""),
       0, 0, 0, {}, true},
      {"CheckBox7", "QCheckBox", S("Enter a number manually:"), 0, 0, 0, {}, true},
      {"UpDown11", "TSpinner", {}, 1, 1, 10000, {}, false},
      {"GroupBox9", "QGroupBox", S("[wpflags]"), X, 0, 0,
       S("Settings on this groupbox add-up in a value that's passed to wpflags"), true},
      {"Label20", "QLabel", S("I wanna start with these weapons:"), X, 0, 0, {}, true},
      {"CheckMachinegun", "QCheckBox", S("[1] - Machinegun"), 1, 0, 0, {}, true},
      {"CheckShotgun", "QCheckBox", S("[2] - Shotgun"), 0, 0, 0, {}, true},
      {"CheckGrenade", "QCheckBox", S("[4] - Grenade Launcher"), 0, 0, 0, {}, true},
      {"CheckRockets", "QCheckBox", S("[8] - Rocket Launcher"), 0, 0, 0, {}, true},
      {"CheckLightning", "QCheckBox", S("[16] - Lightning Gun"), 0, 0, 0, {}, true},
      {"CheckRail", "QCheckBox", S("[32] - RailGun"), 0, 0, 0, {}, true},
      {"CheckPlasma", "QCheckBox", S("[64] - Plasma Gun"), 0, 0, 0, {}, true},
      {"CheckBFG", "QCheckBox", S("[128] - BFG10k"), 0, 0, 0, {}, true},
      {"CheckBox5", "QCheckBox", S("Enter a number manually:"), 0, 0, 0, {}, true},
      {"UpDown10", "TSpinner", {}, 1, 1, 10000, {}, false},
      {"GroupBox10", "QGroupBox", S("[fs_game]"), X, 0, 0, {}, true},
      {"Label23", "QLabel", S("If you plan to play a Team Mod, write in"), X, 0, 0, {}, true},
      {"Label24", "QLabel", S("editbox below string value for fs_game."), X, 0, 0, {}, true},
      {"Label33", "QLabel", S("That string is unique for every mod."), X, 0, 0, {}, true},
      {"Label34", "QLabel", S("e.g.:"), X, 0, 0, {}, true},
      {"Label35", "QLabel", S("for Freeze Tag you must enter: freeze"), X, 0, 0, {}, true},
      {"EditFsGame", "QLineEdit", S(""), X, 0, 0, {}, true},
      // Bottom panel
      {"ButtonAbout", "QPushButton", S("About"), X, 0, 0, S("Look who wrote this program"), true},
      {"Button3", "QPushButton", S("Create && run Q3A"), X, 0, 0,
       S("For execution is a valid cfg file mandatory, but you do not need to create a script "
         "every time"),
       true},
  };
}

// Tries the text-bearing base classes in turn, so derived controls are covered without a branch of
// their own. Spinners, sliders, lists and images fall through to a null string, which fitsText()
// takes as nothing to clip.
QString captionOf(QWidget* w) {
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  return QString();
}

// Brings the different kinds to one int so that a single table column can hold them: item index,
// position, number, or 0/1 for a tick. Anything else yields X.
int valueOf(QWidget* w) {
  if (auto* r = qobject_cast<TRadioGroup*>(w)) return r->itemIndex();
  if (auto* s = qobject_cast<QAbstractSlider*>(w)) return s->value();
  if (auto* s = qobject_cast<QSpinBox*>(w)) return s->value();
  if (auto* c = qobject_cast<QCheckBox*>(w)) return c->isChecked() ? 1 : 0;
  return X;
}

// The widget the pointer would rest on for a control's hint.
bool fitsText(QWidget* w) {
  // Controls without a caption have nothing to cut off, and a line edit scrolls its text, so both
  // count as fitting.
  const QString text = captionOf(w);
  if (text.isEmpty() || qobject_cast<QLineEdit*>(w)) return true;
  // A push button is measured by its text rather than by its size hint, since the hint includes
  // the style's own padding and may exceed a button whose text still fits. "&&" is drawn as one
  // "&", so "Create && run Q3A" is measured as "Create & run Q3A", plus 6 pixels for the edges.
  if (auto* button = qobject_cast<QPushButton*>(w))
    return button->fontMetrics().horizontalAdvance(button->text().replace("&&", "&")) + 6 <=
           button->width();
  // Labels, check boxes, radio buttons and group boxes go by their size hint, with one pixel of
  // slack in each direction.
  return w->sizeHint().width() <= w->width() + 1 && w->sizeHint().height() <= w->height() + 1;
}

// What assistive technology reads for a field: its accessible name, and the
// name of the label it is related to ("" without one).
struct Spoken {
  QString name, label;
};

// Asks Qt's accessibility layer directly, so no screen reader needs to be running. The interface
// belongs to Qt's cache and must not be deleted here.
Spoken spokenFor(QWidget* field) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(field);
  // This text equals none of the expected names, so a field without an interface fails the
  // comparison with a readable message instead of dereferencing null.
  if (!face) return {QStringLiteral("<no interface>"), QString()};
  // Each relation is a pair of interface and relation kind. When a field has several labels, the
  // first one is reported.
  const auto labels = face->relations(QAccessible::Label);
  return {face->text(QAccessible::Name),
          labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name)};
}

}  // namespace

// Qt Test runs the private slots in the order declared, with init() before and cleanup() after
// each test. Most tests build the window with Startup::ControlsOnly; those that need the real
// startup go through makeWindow().
class TestMainWindow : public QObject {
  Q_OBJECT
 private slots:
  // Gives each test a new sandbox and the test dialogs before it creates a window.
  // handlerErrorsShowTheErrorBox() expects exactly one recorded box, so nothing shown in an
  // earlier test may still be counted.
  void init() {
    FSandbox = std::make_unique<Sandbox>();
    useTestDialogs();
  }
  // Runs after the test function has returned, also when a check failed. Windows are locals of the
  // tests, so they are destroyed before the sandbox goes.
  void cleanup() { FSandbox.reset(); }

  void windowFrame();
  void everyControlAsDrawn();
  void radioGroupItems();
  void mapPagesFromOnePattern();
  void hintsGoToTheStatusBarOnly();
  void smallHandlers();
  void listsFilledAlikeKeepTheirOwnState();
  void humanSpinnersFollowStepsNotTyping();
  void startupLeavesTablesEmpty();
  void handlerErrorsShowTheErrorBox();
  void everyFieldIsNamed();

 private:
  // Set from init() to cleanup(), so test bodies may use it without a null check.
  std::unique_ptr<Sandbox> FSandbox;
};

// QCOMPARE and QVERIFY return from the function on failure, so the first mismatch hides the later
// ones.
void TestMainWindow::windowFrame() {
  TForm1 w(nullptr, TForm1::Startup::ControlsOnly);
  QCOMPARE(w.windowTitle(), QStringLiteral("Q3A Tarvenol"));
  QCOMPARE(w.size(), QSize(582, 508));
  // Equal limits are what makes the window fixed in size; together with the line above they pin it
  // to 582 by 508.
  QCOMPARE(w.minimumSize(), w.maximumSize());
  QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
  QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
  // QFontInfo reports the font really in use, not the one asked for, so this fails when Tahoma
  // cannot be resolved and another family stands in. The text widths checked by fitsText() depend
  // on that font.
  QCOMPARE(QFontInfo(control<QLabel>(w, "Label2")->font()).family(), QStringLiteral("Tahoma"));
  // pixelSize() is -1 for a font set in points, so this also demands a size given in pixels, which
  // does not change with the screen's resolution.
  QCOMPARE(w.font().pixelSize(), 11);

  QTabWidget* pages = control<QTabWidget>(w, "PageControl1");
  QCOMPARE(w.pages(), pages);
  QCOMPARE(pages->count(), 5);
  QCOMPARE(pages->tabText(0), QStringLiteral("Options"));
  QCOMPARE(pages->tabText(1), QStringLiteral("Maps and bots"));
  QCOMPARE(pages->tabText(2), QStringLiteral("Team Mod"));
  QCOMPARE(pages->tabText(3), QStringLiteral("Results"));
  QCOMPARE(pages->tabText(4), QStringLiteral("Server"));
  QCOMPARE(pages->currentWidget(), control<QWidget>(w, "TabSheet2"));
  QCOMPARE(pages->size(), QSize(582, 441));
  QCOMPARE(control<QTabWidget>(w, "PageControl2")->size(), QSize(572, 299));
  QVERIFY(control<QPushButton>(w, "Button3")->isDefault());
  // Nothing has been created or launched yet, so both the script and the command line must still
  // be empty.
  QVERIFY(w.script().isEmpty());
  QVERIFY(w.commandLine().empty());
}

// Works in three passes on one window: the table row by row, then the double names of the
// spinners, then the launch flags. The last pass changes ticks, so it has to come after the design
// values have been compared.
void TestMainWindow::everyControlAsDrawn() {
  TForm1 w(nullptr, TForm1::Startup::ControlsOnly);
  // fitsText() compares real widths and heights, which are settled once the window has been laid
  // out and exposed.
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  for (const ControlRow& row : controlTable()) {
    const QString name = QString::fromLatin1(row.name);
    // This local hides the control<>() helper inside the loop body, so the helper cannot be called
    // here.
    QWidget* control = w.findChild<QWidget*>(name);
    QVERIFY2(control, qPrintable(name));
    QVERIFY2(control->inherits(row.kind), qPrintable(name + " is not a " + row.kind));
    if (!row.caption.isNull())
      QVERIFY2(captionOf(control) == row.caption,
               qPrintable(name + ": " + captionOf(control)));
    if (row.value != X)
      QVERIFY2(valueOf(control) == row.value, qPrintable(name));
    // A range is skipped when both ends are 0, so 0 to 8 is still checked. A control that is
    // neither a spin box nor a slider passes this block unexamined.
    if (row.minimum != 0 || row.maximum != 0) {
      if (auto* spinner = qobject_cast<QSpinBox*>(control)) {
        QVERIFY2(spinner->minimum() == row.minimum && spinner->maximum() == row.maximum,
                 qPrintable(name));
        // Without wrapping, a step up at the maximum stays there instead of jumping to the
        // minimum. humanSpinnersFollowStepsNotTyping() relies on this.
        QVERIFY2(!spinner->wrapping(), qPrintable(name));
      } else if (auto* slider = qobject_cast<QSlider*>(control)) {
        QVERIFY2(slider->minimum() == row.minimum && slider->maximum() == row.maximum,
                 qPrintable(name));
      }
    }
    // A null and an empty QString compare equal, so rows with {} match a control whose status tip
    // was never set.
    QVERIFY2(control->statusTip() == row.hint, qPrintable(name + ": " + control->statusTip()));
    // isEnabledTo() looks at the control and its parents below the window, so a disabled page or
    // group box would show up here too, but the window's own state does not count.
    QVERIFY2(control->isEnabledTo(&w) == row.enabled, qPrintable(name));
    QVERIFY2(fitsText(control), qPrintable(name + " clips its caption"));
  }
  // Each spinner is found by both its names.
  const std::pair<const char*, const char*> spinners[] = {
      {"UpDown1", "Edit3"},   {"UpDown2", "Edit4"},   {"UpDown3", "Edit5"},
      {"UpDown4", "Edit6"},   {"UpDown5", "Edit7"},   {"UpDown6", "Edit12"},
      {"UpDown7", "Edit11"},  {"UpDown8", "Edit13"},  {"UpDown9", "Edit14"},
      {"UpDown10", "Edit15"}, {"UpDown11", "Edit16"}};
  // The two numberings do not run in step (UpDown1 goes with Edit3, UpDown6 with Edit12), hence
  // the list of pairs. The "Edit" name belongs to the line edit inside the spinner, which is why
  // its direct parent must be that spinner.
  for (const auto& [upDown, edit] : spinners) {
    auto* spinner = w.findChild<TSpinner*>(QString::fromLatin1(upDown));
    auto* field = w.findChild<QLineEdit*>(QString::fromLatin1(edit));
    QVERIFY2(spinner && field && field->parent() == spinner, upDown);
  }
  QCOMPARE(control<TImage>(w, "ImagePlayer")->size(), QSize(57, 57));
  // Each flag box adds its bit, the one its caption names, to the launch.
  const struct {
    const char* box;
    // Says which of the two launch values receives the bit. The number alone would not do, since
    // 64 and 128 occur in both groups.
    const char* flags;
    int bit;
  } bits[] = {{"CheckStartNew", "dmflags", 64},    {"CheckUnFreezeOnWin", "dmflags", 128},
              {"CheckWeaponStay", "dmflags", 256}, {"CheckNoClip", "dmflags", 512},
              {"CheckSteroids", "dmflags", 1024},  {"CheckMachinegun", "wpflags", 1},
              {"CheckShotgun", "wpflags", 2},      {"CheckGrenade", "wpflags", 4},
              {"CheckRockets", "wpflags", 8},      {"CheckLightning", "wpflags", 16},
              {"CheckRail", "wpflags", 32},        {"CheckPlasma", "wpflags", 64},
              {"CheckBFG", "wpflags", 128}};
  // Clears every flag box before ticking one, so the value in the launch line is that single bit.
  // For CheckRail, dm is "0" and wp is "32", and the text sought is " +set dmflags 0 +set wpflags
  // 32 ".
  for (const auto& bit : bits) {
    for (const auto& other : bits) control<QCheckBox>(w, other.box)->setChecked(false);
    control<QCheckBox>(w, bit.box)->setChecked(true);
    const std::string launch = w.BuildCommandLine();
    // The conversion to std::string makes this compare characters; comparing two const char* would
    // compare addresses.
    const std::string dm = std::string(bit.flags) == "dmflags" ? std::to_string(bit.bit) : "0";
    const std::string wp = std::string(bit.flags) == "wpflags" ? std::to_string(bit.bit) : "0";
    // The trailing space matters: without it, the expected "wpflags 1" would also be found in
    // "wpflags 128".
    QVERIFY2(launch.find(" +set dmflags " + dm + " +set wpflags " + wp + " ") != std::string::npos,
             bit.box);
    // Ties the number the user reads to the one that is launched: CheckRail's caption has to start
    // with "[32]".
    QVERIFY(control<QCheckBox>(w, bit.box)->text().startsWith(QStringLiteral("[%1]").arg(bit.bit)));
  }
}

void TestMainWindow::radioGroupItems() {
  TForm1 w(nullptr, TForm1::Startup::ControlsOnly);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  const std::pair<TRadioGroup*, QStringList> groups[] = {
      {control<TRadioGroup>(w, "RadioGroup1"),
       {"Free for all", "Tournament", "Team Deathmatch", "Capture the Flag", "Team Mod"}},
      {control<TRadioGroup>(w, "RadioGroup2"), {"Red", "Blue"}},
      {control<TRadioGroup>(w, "RadioSkill"),
       {"I can win", "Bring it on", "Hurt me plenty", "Hardcore", "Nightmare!"}},
      {control<TRadioGroup>(w, "RadioGroup3"), {"Current map", "All used maps"}}};
  for (const auto& [group, items] : groups) {
    // Checked before the loop so that button(i) is not asked for an item that does not exist.
    QCOMPARE(group->count(), int(items.size()));
    for (int i = 0; i < items.size(); ++i) {
      QCOMPARE(group->button(i)->text(), items[i]);
      // The window was shown first because the buttons are measured at the size the layout gave
      // them.
      QVERIFY2(fitsText(group->button(i)), qPrintable(items[i]));
    }
  }
  // Setting an index by code runs no handler; -1 selects nothing.
  QSignalSpy clicks(control<TRadioGroup>(w, "RadioGroup1"), &TRadioGroup::clicked);
  control<TRadioGroup>(w, "RadioGroup1")->setItemIndex(-1);
  QCOMPARE(control<TRadioGroup>(w, "RadioGroup1")->itemIndex(), -1);
  control<TRadioGroup>(w, "RadioGroup1")->setItemIndex(4);
  QCOMPARE(control<TRadioGroup>(w, "RadioGroup1")->itemIndex(), 4);
  QCOMPARE(clicks.count(), 0);
  // A click moves the choice from item 4 to item 1, so one button goes off and another goes on.
  // The signal must still arrive once, not once per button.
  control<TRadioGroup>(w, "RadioGroup1")->button(1)->click();
  QCOMPARE(clicks.count(), 1);
}

// Every map page shows the one set of controls, for its own slot: the page
// whose tab is chosen holds it, and the cycle shows that slot.
void TestMainWindow::mapPagesFromOnePattern() {
  TForm1 w(nullptr, TForm1::Startup::ControlsOnly);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  auto* tabs = control<QTabWidget>(w, "PageControl2");
  QCOMPARE(tabs->count(), 32);
  // TrackBar1 starts at 1, so just the first of the 32 pages has a visible tab. The others already
  // exist and are hidden.
  for (int s = 0; s < 32; ++s) QCOMPARE(tabs->isTabVisible(s), s == 0);
  // The controls exist once, whichever page is on show.
  for (const char* name : {"ComboMaps", "ImageMap", "LabelMap", "CheckListBoxRed",
                           "CheckListBoxBlue", "ImageRed1", "ImageBlue8", "SpinFragLimit"})
    QCOMPARE(w.findChildren<QWidget*>(QString::fromLatin1(name)).size(), 1);
  // Makes all 32 tabs visible; the loop below needs that to bring each page to the front.
  control<QSlider>(w, "TrackBar1")->setValue(32);
  for (int s = 0; s < 32; ++s) {
    // Slots count from 0, while object names and captions count from 1: slot 0 is TabSheetMap1.
    const int k = s + 1;
    QWidget* page = w.findChild<QWidget*>(QStringLiteral("TabSheetMap%1").arg(k));
    QVERIFY(page);
    QCOMPARE(tabs->indexOf(page), s);
    // The caption ends with a space, which belongs to the expected text.
    QCOMPARE(tabs->tabText(s), QString::fromUtf8("Map n\u00B0%1 ").arg(k));
    QVERIFY(tabs->isTabVisible(s));
    // Must come before the lookups below. They search under this page, and since the controls
    // exist once, finding them there proves that they moved along with the slot.
    showSlot(w, s);
    QCOMPARE(w.cycle().shownSlot(), s);
    QCOMPARE(tabs->currentWidget(), page);
    auto* label = page->findChild<QLabel*>(QStringLiteral("MapLabel"));
    // isVisibleTo() fails if any parent between the label and the window is hidden, so the outer
    // page has to be the current one as well.
    QVERIFY(label && label->isVisibleTo(&w));
    QCOMPARE(label->text(), QStringLiteral("Choose a map:"));
    QVERIFY(fitsText(label));
    auto* combo = page->findChild<TComboBox*>(QStringLiteral("ComboMaps"));
    QVERIFY(combo && !combo->isEditable() && combo->isVisibleTo(&w));
    auto* preview = page->findChild<TImage*>(QStringLiteral("ImageMap"));
    // No map has been chosen for the slot, so the preview must hold no picture.
    QVERIFY(preview && preview->size() == QSize(199, 199) && preview->isFree());
    // A picture is stretched over the whole frame.
    QImage tiny(2, 2, QImage::Format_RGB32);
    // A plain 2 by 2 image shows the stretching: drawn unscaled or centred, it would leave at
    // least one of the two opposite corners of the 199 by 199 preview in another colour.
    tiny.fill(Qt::red);
    preview->setPicture(tiny);
    const QImage shown = preview->grab().toImage();
    QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(shown.pixelColor(shown.width() - 1, shown.height() - 1), QColor(Qt::red));
    // The next round looks at this same widget and expects it to be free again.
    preview->clearPicture();
    auto* frame = page->findChild<QFrame*>(QStringLiteral("TitleFrame"));
    QVERIFY(frame && frame->size() == QSize(201, 20));
    auto* title = frame->findChild<QLabel*>(QStringLiteral("LabelMap"));
    QVERIFY(title && title->text().isEmpty());
    auto* redLabel = page->findChild<QLabel*>(QStringLiteral("LabelRedBots"));
    auto* blueLabel = page->findChild<QLabel*>(QStringLiteral("LabelBlueBots"));
    QVERIFY(redLabel && redLabel->text() == QStringLiteral("RED bots:"));
    QVERIFY(blueLabel && blueLabel->text() == QStringLiteral("BLUE bots:"));
    auto* red = page->findChild<TCheckListBox*>(QStringLiteral("CheckListBoxRed"));
    auto* blue = page->findChild<TCheckListBox*>(QStringLiteral("CheckListBoxBlue"));
    QVERIFY(red && red->size() == QSize(89, 97));
    QVERIFY(blue && blue->size() == QSize(89, 97));
    auto* vs = page->findChild<QFrame*>(QStringLiteral("PanelVS"));
    QVERIFY(vs && vs->size() == QSize(230, 257));
    for (const char* colour : {"Red", "Blue"})
      for (int i = 1; i <= 8; ++i) {
        // Searched for under PanelVS rather than the page, so a portrait placed outside the panel
        // is not found. The names run from ImageRed1 to ImageBlue8.
        auto* portrait = vs->findChild<TImage*>(QStringLiteral("Image%1%2").arg(colour).arg(i));
        QVERIFY(portrait && portrait->size() == QSize(57, 57) && portrait->isFree());
      }
  }
}

void TestMainWindow::hintsGoToTheStatusBarOnly() {
  TForm1 w(nullptr, TForm1::Startup::ControlsOnly);
  // Takes in the widgets Qt creates inside the controls too, not just the named ones.
  for (QWidget* control : w.findChildren<QWidget*>())
    QVERIFY2(control->toolTip().isEmpty(), qPrintable(control->objectName()));
  // Resting on a control shows its hint in the status bar.
  QStatusTipEvent tip(control<QLabel>(w, "Label2")->statusTip());
  // Sends the event Qt itself sends when the pointer enters a widget, so the result does not
  // depend on where the real pointer is. The event travels up through the parents until the main
  // window puts its text in the status bar.
  QCoreApplication::sendEvent(control<QLabel>(w, "Label2"), &tip);
  QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Q3A console command: fraglimit"));
}

void TestMainWindow::smallHandlers() {
  TForm1 w(nullptr, TForm1::Startup::ControlsOnly);
  // "Do warmup:" enables the warm-up spinner, its value untouched.
  control<TSpinner>(w, "UpDown4")->setValue(40);
  // The box starts ticked, so this is a real change that runs the handler. The spinner was set to
  // 40, not its design value 35, so a handler that reset it would be noticed.
  control<QCheckBox>(w, "CheckBox4")->setChecked(false);
  QVERIFY(!control<TSpinner>(w, "UpDown4")->isEnabled());
  control<QCheckBox>(w, "CheckBox4")->setChecked(true);
  QVERIFY(control<TSpinner>(w, "UpDown4")->isEnabled());
  QCOMPARE(control<TSpinner>(w, "UpDown4")->value(), 40);

  // A manual-entry box, the spinner it switches on, and the flag boxes it switches off in
  // exchange.
  struct Manual {
    QCheckBox* box;
    TSpinner* spinner;
    std::vector<QCheckBox*> flags;
  };
  const Manual manuals[] = {
      {control<QCheckBox>(w, "CheckBox5"),
       control<TSpinner>(w, "UpDown10"),
       {control<QCheckBox>(w, "CheckMachinegun"), control<QCheckBox>(w, "CheckShotgun"),
        control<QCheckBox>(w, "CheckGrenade"), control<QCheckBox>(w, "CheckRockets"),
        control<QCheckBox>(w, "CheckLightning"), control<QCheckBox>(w, "CheckRail"),
        control<QCheckBox>(w, "CheckPlasma"), control<QCheckBox>(w, "CheckBFG")}},
      {control<QCheckBox>(w, "CheckBox7"),
       control<TSpinner>(w, "UpDown11"),
       {control<QCheckBox>(w, "CheckStartNew"), control<QCheckBox>(w, "CheckUnFreezeOnWin"),
        control<QCheckBox>(w, "CheckWeaponStay"), control<QCheckBox>(w, "CheckNoClip"),
        control<QCheckBox>(w, "CheckSteroids")}}};
  for (const Manual& m : manuals) {
    // Taken before the box is touched: switching to manual entry and back must disable and enable
    // the flags without losing their ticks.
    std::vector<bool> ticks;
    for (QCheckBox* flag : m.flags) ticks.push_back(flag->isChecked());
    // The box starts unticked, so true has to come first for both assignments to change it and run
    // the handler.
    for (bool manual : {true, false}) {
      m.box->setChecked(manual);
      QCOMPARE(m.spinner->isEnabled(), manual);
      for (std::size_t i = 0; i < m.flags.size(); ++i) {
        QCOMPARE(m.flags[i]->isEnabled(), !manual);
        // An element of vector<bool> is a proxy object, and QCOMPARE needs both sides to have the
        // same type, hence the conversion.
        QCOMPARE(m.flags[i]->isChecked(), bool(ticks[i]));
      }
    }
  }
}

// Lists filled from the same texts share them, yet each keeps its own ticks,
// levels, highlighted item and contents; the bytes come back as they went in.
void TestMainWindow::listsFilledAlikeKeepTheirOwnState() {
  // Declared before the lists so that it is destroyed after them. The other way round, it would
  // try to delete its children, which live on the stack.
  QWidget owner;
  owner.resize(200, 200);
  // The byte 0xEF opens a three-byte UTF-8 sequence, and "n" cannot continue it. A conversion to
  // QString and back would therefore lose the byte, which is what the comparisons with itemBytes()
  // and selectedBytes() would reveal.
  const std::string odd("Ra\xefn", 4);  // not UTF-8
  const TItemTexts texts({"Anarki", odd, "Sarge"});
  TCheckListBox first(&owner), second(&owner);
  first.setGeometry(0, 0, 100, 100);
  first.addItemsBytes(texts);
  second.addItemsBytes(texts);
  QCOMPARE(second.itemBytes(1), odd);
  // What is drawn is the readable form from displayText(), while itemBytes() keeps the original
  // bytes.
  QCOMPARE(items(&second), QStringList({QStringLiteral("Anarki"), displayText(odd),
                                        QStringLiteral("Sarge")}));

  // Collects the rows reported by the signal. Row 0, ticked by code, must not turn up in it.
  QList<int> toggled;
  connect(&first, &TCheckListBox::tickToggled, &owner, [&toggled](int row) { toggled << row; });
  first.setTicked(0, true);  // by code: no handler
  // The first list gives a level per row, the second a tool tip per level. Row 2 has level 4, so
  // it takes the text at index 4, "Skill: Hurt me plenty".
  first.setItemLevels({0, 0, 4}, {QStringLiteral("Skill: as Bot Skill"), QString(), QString(),
                                  QString(), QStringLiteral("Skill: Hurt me plenty"), QString()});
  // Row 2 is highlighted and row 1 is clicked below, so the later check of currentRow() shows that
  // ticking does not move the highlight.
  first.setCurrentRow(2);
  owner.show();
  QVERIFY(QTest::qWaitForWindowExposed(&owner));
  // A click on the tick box ticks the item and tells the window.
  const QRect rect = first.itemRect(1);
  // itemRect() is in viewport coordinates, so the click goes to the viewport. The point 8 pixels
  // from the left edge has to fall inside the tick box; on the text it would be a different kind
  // of click.
  QTest::mouseClick(first.viewport(), Qt::LeftButton, {},
                    QPoint(rect.left() + 8, rect.center().y()));
  QCOMPARE(toggled, QList<int>({1}));
  QVERIFY(first.isTicked(0) && first.isTicked(1) && !first.isTicked(2));
  // One tick set by code and one by mouse; both count.
  QCOMPARE(first.tickedCount(), 2);
  QCOMPARE(first.itemLevel(2), 4);
  QCOMPARE(first.itemToolTip(2), QStringLiteral("Skill: Hurt me plenty"));
  QCOMPARE(first.currentRow(), 2);
  // The second list was filled from the same texts and then left alone, so a tick, level or
  // highlight here would mean that state is shared.
  QCOMPARE(second.tickedCount(), 0);
  QCOMPARE(second.itemLevel(2), 0);
  QCOMPARE(second.currentRow(), -1);
  first.clear();
  QCOMPARE(first.count(), 0);
  QCOMPARE(first.tickedCount(), 0);
  // Clearing the first list must not take the shared texts away from the second.
  QCOMPARE(second.count(), 3);

  // A drop-down list takes shared texts, and other data through addItem.
  TComboBox maps(&owner);
  maps.addItemsBytes(texts);
  // Filling an empty drop-down list selects its first item.
  QCOMPARE(maps.currentIndex(), 0);
  maps.setCurrentIndex(1);
  QCOMPARE(maps.selectedBytes(), odd);
  // The item's data holds the raw bytes, so an entry can be found by them even though they are not
  // valid text.
  QCOMPARE(maps.findData(QByteArray(odd.data(), 4)), 1);
  TComboBox setups(&owner);
  setups.addItem(QStringLiteral("Duel"), QStringLiteral("/setups/duel.ini"));
  QCOMPARE(setups.currentText(), QStringLiteral("Duel"));
  QCOMPARE(setups.currentData().toString(), QStringLiteral("/setups/duel.ini"));
  QCOMPARE(setups.findData(QStringLiteral("/setups/duel.ini")), 0);
  setups.clear();
  QCOMPARE(setups.currentIndex(), -1);
}

void TestMainWindow::humanSpinnersFollowStepsNotTyping() {
  TForm1 w(nullptr, TForm1::Startup::ControlsOnly);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  struct Row {
    TSpinner* spinner;
    // A pointer to the getter of the count that the Options page keeps apart from the spinner's
    // own value. It lets one loop body test both spinners.
    int (TOptionsPage::*kept)() const;
  };
  for (Row row : {Row{control<TSpinner>(w, "UpDown8"), &TOptionsPage::sameTeamHumans},
                  Row{control<TSpinner>(w, "UpDown9"), &TOptionsPage::opponentHumans}}) {
    row.spinner->setFocus();
    // Both spinners start at 0, so two steps make 2, and the kept count follows each step.
    QTest::keyClick(row.spinner, Qt::Key_Up);
    QTest::keyClick(row.spinner, Qt::Key_Up);
    QCOMPARE(row.spinner->value(), 2);
    QCOMPARE((w.options()->*row.kept)(), 2);
    // Typing changes the spinner, which the generator reads, but not the count.
    row.spinner->edit()->selectAll();
    // The old text was selected first, so "5" replaces the 2 instead of being added to it. Tab
    // then leaves the field and commits the entry.
    QTest::keyClicks(row.spinner, QStringLiteral("5"));
    QTest::keyClick(row.spinner, Qt::Key_Tab);
    QCOMPARE(row.spinner->value(), 5);
    QCOMPARE((w.options()->*row.kept)(), 2);
    // Stepping past the range stays in it.
    row.spinner->setFocus();
    // Starting from 5, three steps reach the maximum of 8 and the other nine must change nothing.
    for (int i = 0; i < 12; ++i) QTest::keyClick(row.spinner, Qt::Key_Up);
    QCOMPARE(row.spinner->value(), 8);
    // Stepping brings the kept count level with the spinner again, including the part that had
    // been typed: it goes from 2 to 8.
    QCOMPARE((w.options()->*row.kept)(), 8);
  }
  // A typed number beyond the range is not taken.
  control<TSpinner>(w, "UpDown7")->edit()->selectAll();
  control<TSpinner>(w, "UpDown7")->setFocus();
  QTest::keyClicks(control<TSpinner>(w, "UpDown7"), QStringLiteral("999"));
  QTest::keyClick(control<TSpinner>(w, "UpDown7"), Qt::Key_Tab);
  // Checks the range rather than one number, because what remains depends on how the spin box
  // refuses the input: for instance 99 after rejecting the third digit, or the earlier value.
  QVERIFY(control<TSpinner>(w, "UpDown7")->value() >= 56 &&
          control<TSpinner>(w, "UpDown7")->value() <= 256);
}

void TestMainWindow::startupLeavesTablesEmpty() {
  // Uses the full startup rather than ControlsOnly, to show that it fills in no bots for any slot
  // by itself.
  auto w = makeWindow();
  for (int s = 0; s < kMapSlots; ++s) {
    QVERIFY(w->cycle().lineup(s, Team::Red).empty());
    QVERIFY(w->cycle().lineup(s, Team::Blue).empty());
    QVERIFY(w->cycle().tourney(s).bot.empty());
  }
  QCOMPARE(botList(*w, Team::Red)->tickedCount(), 0);
  QCOMPARE(botList(*w, Team::Blue)->tickedCount(), 0);
  // Startup must also end on the same page, map tab and slot that a window with bare controls
  // begins with.
  QCOMPARE(w->pages()->currentWidget(), control<QWidget>(*w, "TabSheet2"));
  QCOMPARE(control<QTabWidget>(*w, "PageControl2")->currentIndex(), 0);
  QCOMPARE(w->cycle().shownSlot(), 0);
}

void TestMainWindow::handlerErrorsShowTheErrorBox() {
  TForm1 w(nullptr, TForm1::Startup::ControlsOnly);
  // Shows that the error stopped at the first guarded() call and that a later handler still runs.
  // An exception that escaped would end the test before this is set.
  bool ranOn = false;
  guarded(&w, [] { throw TError(QStringLiteral("Cannot open file /x/y.jpg.")); });
  guarded(&w, [&] { ranOn = true; });
  QVERIFY(ranOn);
  // Exactly one box: the handler that succeeded must not add another.
  QCOMPARE(Dialogs::shown().size(), std::size_t(1));
  const Dialogs::Shown& box = Dialogs::shown().front();
  QCOMPARE(box.caption, QStringLiteral("Q3A Tarvenol"));
  QCOMPARE(box.icon, Dialogs::Icon::Error);
  QCOMPARE(box.text, QStringLiteral("Cannot open file /x/y.jpg."));
  QCOMPARE(box.buttons, int(Dialogs::Ok));
}

void TestMainWindow::everyFieldIsNamed() {
  // The settings and the pictures have to be in the sandbox before makeWindow(), so that startup
  // finds two maps and two bots to offer.
  FSandbox->writeIni(
      "[Maps]\nq3dm1=\"Arena Gate\",1,1,1\nq3dm2=\"House of Pain\",1,1,1\n"
      "[Bots]\nAnarki=1,anarki_default\nSarge=1,sarge_default\n");
  for (const char* picture : {"maps/q3dm1.jpg", "maps/q3dm2.jpg", "players/anarki_default.jpg",
                              "players/anarki_red.jpg", "players/anarki_blue.jpg",
                              "players/sarge_default.jpg", "players/sarge_red.jpg",
                              "players/sarge_blue.jpg"})
    FSandbox->writeJpeg(QString::fromLatin1(picture));
  auto w = makeWindow();
  w->show();
  QVERIFY(QTest::qWaitForWindowExposed(w.get()));
  // Gives ComboMaps a chosen item, so that the check of drop-down lists below sees one that has a
  // current text.
  chooseMap(*w, 0, QStringLiteral("q3dm2"));

  struct Field {
    // Empty for buttons without an object name; those are looked up by the spoken text instead.
    QString name;     // the field's object name
    QString spoken;   // what it is called
  };
  // Some names do not come from a plain label: UpDown4, UpDown10 and UpDown11 take the caption of
  // their check box, and EditFsGame takes the title of its group box. UpDown6 is read as "Players
  // per team", although the label beside it starts with a small letter.
  std::vector<Field> fields = {
      {"UpDown1", "Fraglimit:"},
      {"UpDown2", "Timelimit:"},
      {"UpDown3", "Capturelimit:"},
      {"Edit9", "Arena's baseq3 DIR:"},
      {"Edit10", "The name of the script you wish to run:"},
      {"Edit8", "My name:"},
      {"ComboBox1", "My model:"},
      {"Edit1", "Server's name :"},
      {"Edit2", "Message of the day:"},
      {"UpDown4", "Do warmup:"},
      {"UpDown5", "Quadfactor (default = 3):"},
      {"UpDown7", "Amount of RAM available to Quake:"},
      {"UpDown8", "Same team:"},
      {"UpDown9", "Opponents:"},
      {"TrackBar1", "Script is going to circle:"},
      {"UpDown6", "Players per team"},
      {"UpDown11", "Enter a number manually:"},
      {"UpDown10", "Enter a number manually:"},
      {"EditFsGame", "[fs_game]"},
  };
  // These controls exist once and sit on the map page on show, here the one for slot 0.
  fields.push_back({"ComboMaps", "Choose a map:"});
  fields.push_back({"CheckListBoxRed", "RED bots:"});
  fields.push_back({"CheckListBoxBlue", "BLUE bots:"});
  // The map's own limits are read out as the Options page's.
  for (const auto& [limit, spoken] : {std::pair{"Frag", "Fraglimit:"}, std::pair{"Time", "Timelimit:"},
                                      std::pair{"Capture", "Capturelimit:"}})
    fields.push_back({QStringLiteral("Spin%1Limit").arg(QLatin1String(limit)), spoken});
  // Check boxes and radio buttons are named by their own captions.
  for (QAbstractButton* button : w->findChildren<QAbstractButton*>())
    if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
      fields.push_back({button->objectName(), button->text()});

  for (const Field& field : fields) {
    QWidget* control = w->findChild<QWidget*>(field.name);
    // An empty name does not identify a widget, so whatever findChild() returned is replaced by
    // the radio button with the expected caption.
    if (field.name.isEmpty())  // a radio button: found by its caption
      for (QRadioButton* b : w->findChildren<QRadioButton*>())
        if (b->text() == field.spoken) control = b;
    QVERIFY2(control, qPrintable(field.name + field.spoken));
    const Spoken spoken = spokenFor(control);
    // Holds both the name and the label, so that a failure shows at once which of the two is
    // wrong.
    const QString what = field.name + QStringLiteral(": name \"") + spoken.name +
                         QStringLiteral("\", label \"") + spoken.label + QLatin1Char('"');
    if (auto* list = qobject_cast<QComboBox*>(control)) {
      // On X11 and Wayland Qt names a drop-down list after its chosen item
      // (after its label while none is chosen) and relates it to the label.
      const QString chosen = list->currentText();
      QVERIFY2(spoken.name == (chosen.isEmpty() ? field.spoken : chosen), qPrintable(what));
      QVERIFY2(spoken.label == field.spoken, qPrintable(what));
    } else {
      // Everything else must carry the expected text as its own name; being related to a label is
      // not enough.
      QVERIFY2(spoken.name == field.spoken, qPrintable(what));
    }
  }

  // Relabelled lists and captions are read out with their new text, on
  // whichever map page is on show.
  control<QSlider>(*w, "TrackBar1")->setValue(10);
  TSpinner* players = control<TSpinner>(*w, "UpDown6");
  // A real click is needed, because setItemIndex() runs no handler and the captions would stay as
  // they were. Items 0, 1 and 3 are "Free for all", "Tournament" and "Capture the Flag", each with
  // its own wording for the bot list.
  control<TRadioGroup>(*w, "RadioGroup1")->button(0)->click();
  // The bar now stands at 10, so slots 0 to 9 can be shown. Changing the page after each change of
  // rules checks that the new wording goes along with the shared list.
  showSlot(*w, 3);
  QCOMPARE(spokenFor(botList(*w)).name, QStringLiteral("Choose bots:"));
  QCOMPARE(spokenFor(players).name, QStringLiteral("Players"));
  control<TRadioGroup>(*w, "RadioGroup1")->button(1)->click();
  showSlot(*w, 0);
  QCOMPARE(spokenFor(botList(*w)).name, QStringLiteral("Choose a bot:"));
  control<TRadioGroup>(*w, "RadioGroup1")->button(3)->click();
  // Slot 9 is the last one within ten maps; the next line makes sure that it was really reached.
  showSlot(*w, 9);
  QCOMPARE(w->cycle().shownSlot(), 9);
  QCOMPARE(spokenFor(botList(*w)).name, QStringLiteral("RED bots:"));
  QCOMPARE(spokenFor(players).name, QStringLiteral("Players per team"));
}

// Supplies the program's main(). The .moc include after it is needed because a class with Q_OBJECT
// is defined in this .cpp; without it, the class's meta-object would be missing at link time.
TARVENOL_QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
