// SPDX-License-Identifier: MIT
// Choosing rules in the window: what each switch refills, clears and keeps,
// the two layouts, and the player model with its portrait.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QtTest>

#include "tests/editing/LineupWindow.h"
#include "settings/Settings.h"
#include "tests/support/QtTestRun.h"
#include "ui/Dialogs.h"
#include "ui/pages/MapsPage.h"
#include "ui/pages/OptionsPage.h"

using namespace TestSupport;
using namespace LineupWindow;

namespace {

QStringList itemsOf(const TComboBox* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  return items;
}

// The 16 portrait frames of the slot on show: red 1..8, then blue 1..8.
std::array<TImage*, 16> frames(const TForm1& w) {
  std::array<TImage*, 16> all{};
  for (int f = 0; f < 8; ++f) {
    // Control names count from 1 and the array from 0: f = 0 puts ImageRed1 at index 0 and
    // ImageBlue1 at index 8.
    all[std::size_t(f)] =
        control<TImage>(w, QByteArray("ImageRed").append(QByteArray::number(f + 1)).constData());
    all[std::size_t(8 + f)] =
        control<TImage>(w, QByteArray("ImageBlue").append(QByteArray::number(f + 1)).constData());
  }
  return all;
}

// The user chooses item `index` of a slot's map list.
void pickMap(TForm1& w, int s, int index) {
  // The slot has to be on show first, because mapList() takes no slot number.
  showSlot(w, s);
  TComboBox* list = mapList(w);
  list->setCurrentIndex(index);
  // Qt sends activated() for a user's choice but not for setCurrentIndex(), so the helper sends it
  // itself to reach the window's handlers.
  emit list->activated(index);
}

// The user chooses a player model.
void chooseModel(TForm1& w, int index) {
  auto* models = control<TComboBox>(w, "ComboBox1");
  models->setCurrentIndex(index);
  emit models->activated(index);
}

// The player models the window remembers for the individual and the team
// modes, as it stores them.
int singleModel(const TForm1& w) { return w.CurrentSettings(Settings::Values()).singleModel; }
// Reading the settings rather than the combo box lets a test see the index of the group that is
// not on show.
int teamModel(const TForm1& w) { return w.CurrentSettings(Settings::Values()).teamModel; }

QString title(const TForm1& w) { return control<QLabel>(w, "LabelMap")->text(); }

// Expected map lists, indexed by rules mode. Rows 2 and 4 are equal, so a switch between those
// modes shows whether it refilled by the selected item, not by the items. Each row has at least
// two entries, which lets a test select item 1 under every mode.
const QStringList kMapsOf[5] = {
    {"m_all", "m_teams", "m_tourney", "m_teams2"},
    {"m_all", "m_tourney"},
    {"m_all", "m_teams", "m_teams2"},
    {"m_all", "m_ctf"},
    {"m_all", "m_teams", "m_teams2"},
};

}  // namespace

// The class is declared in a .cpp file, so the moc output has to be included at the end of that
// same file.
class TestRulesWindow : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test calls init() and cleanup() around each test function and each data row, so no row sees
  // files left by another.
  void init() { FSandbox = std::make_unique<Sandbox>(); }
  void cleanup() { FSandbox.reset(); }

  void switchKeepsAndClears_data();
  void switchKeepsAndClears();
  void layoutOfEachGroup();
  void generatorSpinnerFollowsTheLimit();
  void modelIndexRememberedPerGroup();
  void modelIndexOutsideTheListShowsNoPortrait();
  void damagedRulesIndexAppliesTeamDeathmatch();
  void noMapForTheRulesLeavesListsEmpty();

 private:
  // Windows are locals of the test functions, so they are gone before cleanup() destroys the
  // sandbox.
  std::unique_ptr<Sandbox> FSandbox;
};

void TestRulesWindow::switchKeepsAndClears_data() {
  // The column names and types must match the QFETCH lines of the test. The modes are indices 0 to
  // 4, and the three flags say what the switch is expected to do.
  QTest::addColumn<int>("prev");
  QTest::addColumn<int>("next");
  QTest::addColumn<bool>("refilled");
  QTest::addColumn<bool>("cleared");
  QTest::addColumn<bool>("rebuilt");
  QTest::newRow("Team Deathmatch to Team Mod") << 2 << 4 << false << false << false;
  QTest::newRow("Team Mod to Team Deathmatch") << 4 << 2 << false << false << false;
  QTest::newRow("Team Deathmatch to Capture the Flag") << 2 << 3 << true << false << false;
  QTest::newRow("Capture the Flag to Team Mod") << 3 << 4 << true << false << false;
  QTest::newRow("Free for all to Tournament") << 0 << 1 << true << true << false;
  QTest::newRow("Tournament to Free for all") << 1 << 0 << true << true << false;
  QTest::newRow("Free for all to Team Deathmatch") << 0 << 2 << true << true << true;
  QTest::newRow("Capture the Flag to Tournament") << 3 << 1 << true << true << true;
  // Choosing the current mode again is not a no-op: the maps are refilled, and in an individual
  // mode the lineups are cleared too.
  QTest::newRow("Free for all again") << 0 << 0 << true << true << false;
  QTest::newRow("Team Mod again") << 4 << 4 << true << false << false;
}

// Builds a state in which each choice differs from its default, switches the rules, and then
// compares every slot with what the row expects to be kept or lost.
void TestRulesWindow::switchKeepsAndClears() {
  QFETCH(int, prev);
  QFETCH(int, next);
  QFETCH(bool, refilled);
  QFETCH(bool, cleared);
  QFETCH(bool, rebuilt);
  writeCatalogue(*FSandbox);
  auto w = makeWindow();
  userRules(*w, prev);
  const bool team = prev >= 2;

  // The user's state under the previous rules: ten maps, the second map of
  // every slot, ticks in two slots, and the second player model.
  control<QSlider>(*w, "TrackBar1")->setValue(10);
  // Item 1 rather than 0, because a refilled list goes back to item 0 and the two outcomes must
  // differ.
  for (int s = 0; s < 10; ++s) pickMap(*w, s, 1);
  showSlot(*w, 4);
  const QString title4 = title(*w);
  // If the title were already "All", the later title check could not tell a refill from a kept
  // choice.
  QVERIFY(title4 != QStringLiteral("All"));
  // One red bot in a slot also fits Tournament, whose red limit is 1. Slots 0 and 9 cover both
  // ends of the range.
  userTick(*w, 0, Team::Red, 2);
  userTick(*w, 9, Team::Red, 7);
  // The individual modes have a blue limit of 0, so a blue tick is made just for the team modes.
  if (team) userTick(*w, 0, Team::Blue, 4);
  chooseModel(*w, 1);
  showSlot(*w, 0);
  const QStringList portraits0 = shownIn(frames(*w));
  const QString player = shownIn(control<TImage>(*w, "ImagePlayer"));
  // Guards the comparisons below: two empty portraits would match without proving that anything
  // was kept.
  QVERIFY(!portraits0[0].isEmpty());
  QVERIFY(!player.isEmpty());

  userRules(*w, next);
  QVERIFY2(Dialogs::shown().empty(), boxes().constData());
  QCOMPARE(w->cycle().rules(), *rulesMode(next));
  QCOMPARE(w->cycle().mapCount(), 10);

  for (int s = 0; s < 10; ++s) {
    showSlot(*w, s);
    // Without a refill the list must still be that of the previous mode.
    QCOMPARE(itemsOf(mapList(*w)), kMapsOf[refilled ? next : prev]);
    QCOMPARE(mapList(*w)->currentIndex(), refilled ? 0 : 1);
  }
  showSlot(*w, 4);
  QCOMPARE(title(*w), refilled ? QStringLiteral("All") : title4);

  if (cleared) {
    for (int s = 0; s < 10; ++s) {
      showSlot(*w, s);
      // Clearing has to reach three places: the ticks in the lists, the lineups in the cycle, and
      // the portrait frames. Each slot is shown in turn, since a reset of the visible slot alone
      // would leave the others filled.
      QCOMPARE(botList(*w, Team::Red)->tickedCount() + botList(*w, Team::Blue)->tickedCount(), 0);
      QVERIFY(w->cycle().lineup(s, Team::Red).empty());
      QVERIFY(w->cycle().lineup(s, Team::Blue).empty());
      QCOMPARE(shownIn(frames(*w)), QStringList(16, QString()));
    }
  } else {
    showSlot(*w, 0);
    // The blue tick can be expected without a condition, because every row that keeps its lineups
    // starts from a team mode.
    QVERIFY(botList(*w, Team::Red)->isTicked(2));
    QVERIFY(botList(*w, Team::Blue)->isTicked(4));
    QCOMPARE(lineupOf(*w, 9), QStringList{QStringLiteral("B07")});
    QCOMPARE(w->cycle().lineup(0, Team::Blue).size(), std::size_t(1));
    QCOMPARE(shownIn(frames(*w)), portraits0);
  }

  const bool nextTeam = next >= 2;
  // The individual modes list one bot more, the solo bot, which team modes leave out.
  QCOMPARE(control<TComboBox>(*w, "ComboBox1")->count(), nextTeam ? kTeamBots : kTeamBots + 1);
  if (rebuilt) {
    // The other group's remembered model: never chosen, so the first.
    QCOMPARE(control<TComboBox>(*w, "ComboBox1")->currentIndex(), 0);
    QCOMPARE(shownIn(control<TImage>(*w, "ImagePlayer")),
             nextTeam ? QStringLiteral("B00/red") : QStringLiteral("B00"));
  } else {
    // Within one group the model chosen above, index 1, stays selected with the same portrait.
    QCOMPARE(control<TComboBox>(*w, "ComboBox1")->currentIndex(), 1);
    QCOMPARE(shownIn(control<TImage>(*w, "ImagePlayer")), player);
  }
}

void TestRulesWindow::layoutOfEachGroup() {
  writeCatalogue(*FSandbox);
  auto w = makeWindow();
  // Two human team mates and one opponent, set with the arrows.
  control<TSpinner>(*w, "UpDown8")->stepBy(2);
  control<TSpinner>(*w, "UpDown9")->stepBy(1);
  QCOMPARE(w->options()->sameTeamHumans(), 2);
  control<QSlider>(*w, "TrackBar1")->setValue(10);
  // The caption between the portrait rows.
  auto* versus = control<QFrame>(*w, "PanelVS")->findChild<QLabel*>();
  QVERIFY(versus);

  // The order alternates between individual and team modes, so each step from one entry to the
  // next crosses the groups and rebuilds the layout.
  for (int rules : {0, 3, 1, 4}) {
    userRules(*w, rules);
    const bool individual = rules < 2;
    const QString red = rules == 0 ? "Choose bots:" : rules == 1 ? "Choose a bot:" : "RED bots:";
    for (int s = 0; s < 10; ++s) {
      showSlot(*w, s);
      QCOMPARE(control<QLabel>(*w, "LabelRedBots")->text(), red);
      QCOMPARE(control<QLabel>(*w, "LabelBlueBots")->isHidden(), individual);
      QCOMPARE(botList(*w, Team::Blue)->isHidden(), individual);
      QCOMPARE(versus->text(), individual ? QString() : QStringLiteral("VS."));
      // The red list is taller while the blue list is hidden.
      QCOMPARE(botList(*w, Team::Red)->height(), individual ? 241 : 97);
    }
    QCOMPARE(w->cycle().limit(Team::Red), rules == 0 ? 16 : rules == 1 ? 1 : 8);
    QCOMPARE(w->cycle().limit(Team::Blue), individual ? 0 : 8);
    // The spinners show 0 in the individual modes and return to 2 and 1 in the team modes, so
    // their displayed value must not overwrite the stored counts.
    QCOMPARE(control<TSpinner>(*w, "UpDown8")->value(), individual ? 0 : 2);
    QCOMPARE(control<TSpinner>(*w, "UpDown9")->value(), individual ? 0 : 1);
    // The casts give the list one element type, which a range-for over a braced list needs.
    for (QWidget* control : {static_cast<QWidget*>(control<TSpinner>(*w, "UpDown8")),
                             static_cast<QWidget*>(control<TSpinner>(*w, "UpDown9")),
                             static_cast<QWidget*>(control<TSpinner>(*w, "UpDown8")->edit()),
                             static_cast<QWidget*>(control<TSpinner>(*w, "UpDown9")->edit()),
                             static_cast<QWidget*>(control<QCheckBox>(*w, "CheckBox1"))})
      QCOMPARE(control->isEnabled(), !individual);
    QCOMPARE(control<QLabel>(*w, "Label13")->text(), individual ? "Players" : "Players per team");
    // The counts themselves survive the individual layout.
    QCOMPARE(w->options()->sameTeamHumans(), 2);
    QCOMPARE(w->options()->opponentHumans(), 1);
  }
}

void TestRulesWindow::generatorSpinnerFollowsTheLimit() {
  writeCatalogue(*FSandbox);
  auto w = makeWindow();
  auto* players = control<TSpinner>(*w, "UpDown6");
  QCOMPARE(players->value(), 4);
  userRules(*w, 0);
  QCOMPARE(players->maximum(), 16);
  QCOMPARE(players->value(), 4);  // raised maximum, same position
  players->setValue(12);
  userRules(*w, 2);
  QCOMPARE(players->maximum(), 8);
  // Lowering the maximum pulls the value down with it: 12 becomes 8 here, then 1 under Tournament.
  QCOMPARE(players->value(), 8);
  userRules(*w, 1);
  QCOMPARE(players->maximum(), 1);
  QCOMPARE(players->value(), 1);
  userRules(*w, 0);
  QCOMPARE(players->maximum(), 16);
  // Raising the maximum again does not bring back the earlier 12 or 8; the lowered value is the
  // one that remains.
  QCOMPARE(players->value(), 1);
  QCOMPARE(w->maps()->playersPerTeam(), 1);
}

void TestRulesWindow::modelIndexRememberedPerGroup() {
  writeCatalogue(*FSandbox, "teamMember=1\n");  // the blue side
  auto w = makeWindow();
  QCOMPARE(shownIn(control<TImage>(*w, "ImagePlayer")), QStringLiteral("B00/blue"));
  chooseModel(*w, 3);
  QCOMPARE(teamModel(*w), 3);
  QCOMPARE(shownIn(control<TImage>(*w, "ImagePlayer")), QStringLiteral("B03/blue"));

  userRules(*w, 1);
  QCOMPARE(control<TComboBox>(*w, "ComboBox1")->currentIndex(), 0);
  // Indices count from 0, so kTeamBots is the last entry of the individual list and lies one past
  // the end of the team list. Mixing up the two remembered indices would therefore show.
  chooseModel(*w, kTeamBots);  // the solo bot, last in the catalogue
  QCOMPARE(singleModel(*w), kTeamBots);
  QCOMPARE(teamModel(*w), 3);
  QCOMPARE(shownIn(control<TImage>(*w, "ImagePlayer")), QStringLiteral("Solo"));
  // The side does nothing in the individual modes.
  control<TRadioGroup>(*w, "RadioGroup2")->button(0)->click();
  QCOMPARE(shownIn(control<TImage>(*w, "ImagePlayer")), QStringLiteral("Solo"));

  userRules(*w, 3);
  // The team index comes back as 3, untouched by the choice made under Tournament.
  QCOMPARE(control<TComboBox>(*w, "ComboBox1")->currentIndex(), 3);
  QCOMPARE(control<TComboBox>(*w, "ComboBox1")->currentText(), QStringLiteral("B03"));
  // The side clicked under Tournament had no visible effect then, but it was recorded and now
  // selects the red portrait.
  QCOMPARE(shownIn(control<TImage>(*w, "ImagePlayer")), QStringLiteral("B03/red"));
  control<TRadioGroup>(*w, "RadioGroup2")->button(1)->click();
  QCOMPARE(shownIn(control<TImage>(*w, "ImagePlayer")), QStringLiteral("B03/blue"));
  userRules(*w, 0);
  // Free for all and Tournament share one remembered index, so the solo bot chosen under mode 1
  // appears under mode 0.
  QCOMPARE(control<TComboBox>(*w, "ComboBox1")->currentText(), QStringLiteral("Solo"));
  QCOMPARE(shownIn(control<TImage>(*w, "ImagePlayer")), QStringLiteral("Solo"));
  QCOMPARE(teamModel(*w), 3);
  QCOMPARE(singleModel(*w), kTeamBots);
  QVERIFY(Dialogs::shown().empty());
}

void TestRulesWindow::modelIndexOutsideTheListShowsNoPortrait() {
  // Remembered indices from a larger catalogue.
  writeCatalogue(*FSandbox, "lastRules=0\nsingleModel=40\nteamModel=25\n");
  auto w = makeWindow();
  QVERIFY(Dialogs::shown().empty());
  QCOMPARE(control<TComboBox>(*w, "ComboBox1")->currentIndex(), -1);
  QVERIFY(control<TImage>(*w, "ImagePlayer")->isFree());
  // The index 40 from the file is not carried along: the window now reports -1, meaning no
  // selection.
  QCOMPARE(singleModel(*w), -1);
  // A portrait shown, then a team mode whose remembered index is outside.
  chooseModel(*w, 2);
  // A portrait must be on show first, so that the empty image after the switch proves it was
  // removed.
  QVERIFY(!control<TImage>(*w, "ImagePlayer")->isFree());
  userRules(*w, 2);
  QCOMPARE(control<TComboBox>(*w, "ComboBox1")->currentIndex(), -1);
  QVERIFY(control<TImage>(*w, "ImagePlayer")->isFree());
  QCOMPARE(teamModel(*w), -1);
  // An empty catalogue: nothing to show, nothing read.
  FSandbox->writeIni("[Options]\nlastRules=1\n");
  auto empty = makeWindow();
  QCOMPARE(control<TComboBox>(*empty, "ComboBox1")->count(), 0);
  QVERIFY(control<TImage>(*empty, "ImagePlayer")->isFree());
  QVERIFY(Dialogs::shown().empty());
}

void TestRulesWindow::damagedRulesIndexAppliesTeamDeathmatch() {
  writeCatalogue(*FSandbox, "lastRules=-1\n");
  auto w = makeWindow();
  // The index -1 names no mode. The checks that follow make sure that the button, cycle, limit,
  // maps, layout and portrait all agree on mode 2, not just the radio group.
  QCOMPARE(control<TRadioGroup>(*w, "RadioGroup1")->itemIndex(), 2);
  QCOMPARE(w->cycle().rules(), RulesMode::TeamDeathmatch);
  QCOMPARE(w->cycle().limit(Team::Red), 8);
  QCOMPARE(itemsOf(mapList(*w)), kMapsOf[2]);
  QVERIFY(!botList(*w, Team::Blue)->isHidden());
  QCOMPARE(control<TComboBox>(*w, "ComboBox1")->count(), kTeamBots);
  QCOMPARE(shownIn(control<TImage>(*w, "ImagePlayer")), QStringLiteral("B00/red"));
  QVERIFY(Dialogs::shown().empty());
}

void TestRulesWindow::noMapForTheRulesLeavesListsEmpty() {
  writeCatalogue(*FSandbox);
  auto w = makeWindow();
  userRules(*w, 1);
  // The usual catalogue offers two Tournament maps, which shows that the empty lists below come
  // from the catalogue and not from the mode.
  QCOMPARE(mapList(*w)->count(), 2);
  // A catalogue with no Tournament map.
  FSandbox->writeIni("[Maps]\nm_teams=Teams,1,0,0\n[Bots]\nB00=1,m0_default\n");
  auto bare = makeWindow();
  // Puts every slot in use, so the loop covers all of them.
  control<QSlider>(*bare, "TrackBar1")->setValue(kMapSlots);
  userRules(*bare, 1);
  for (int s = 0; s < kMapSlots; ++s) {
    showSlot(*bare, s);
    QCOMPARE(mapList(*bare)->count(), 0);
    // An empty list has no current item, and the slot's map in the cycle must be the empty string
    // rather than a name left from the previous rules.
    QCOMPARE(mapList(*bare)->currentIndex(), -1);
    QCOMPARE(bare->cycle().map(s), std::string());
  }
  QVERIFY(Dialogs::shown().empty());
}

TARVENOL_QTEST_MAIN(TestRulesWindow)
#include "test_rules_window.moc"
