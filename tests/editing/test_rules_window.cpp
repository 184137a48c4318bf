// SPDX-License-Identifier: MIT
// Choosing rules in the window: what each switch refills, clears and keeps,
// the two layouts, and the player model with its portrait.
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

#include "tests/editing/LineupWindow.h"
#include "tests/support/QtTestRun.h"
#include "ui/Dialogs.h"
#include "ui/pages/OptionsPage.h"

using namespace TestSupport;
using namespace LineupWindow;
using Ints = std::vector<int>;

namespace {

QStringList itemsOf(const TComboBox* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  return items;
}

const QStringList kMapsOf[5] = {
    {"m_all", "m_teams", "m_tourney", "m_teams2"},
    {"m_all", "m_tourney"},
    {"m_all", "m_teams", "m_teams2"},
    {"m_all", "m_ctf"},
    {"m_all", "m_teams", "m_teams2"},
};

}  // namespace

class TestRulesWindow : public QObject {
  Q_OBJECT
 private slots:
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
  std::unique_ptr<Sandbox> FSandbox;
};

void TestRulesWindow::switchKeepsAndClears_data() {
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
  QTest::newRow("Free for all again") << 0 << 0 << true << true << false;
  QTest::newRow("Team Mod again") << 4 << 4 << true << false << false;
}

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

  // The user's state under the previous rules: the second map of every slot,
  // ticks in two slots, and the second player model.
  for (int s = 0; s < 10; ++s) {
    w->ComboMaps[s]->setCurrentIndex(1);
    w->ComboMapsChange(s);
  }
  const QString title = w->LabelMap[4]->text();
  QVERIFY(title != QStringLiteral("All"));
  userTick(w->CheckListBoxRed[0], 2);
  userTick(w->CheckListBoxRed[9], 7);
  if (team) userTick(w->CheckListBoxBlue[0], 4);
  control<TComboBox>(*w, "ComboBox1")->setCurrentIndex(1);
  w->ComboBox1Change();
  const QStringList portraits0 = shownIn(w->RedFrames(0));
  const QString player = shownIn(control<TImage>(*w, "ImagePlayer"));
  QVERIFY(!portraits0[0].isEmpty());
  QVERIFY(!player.isEmpty());

  userRules(*w, next);
  QVERIFY(Dialogs::shown().empty());
  QCOMPARE(w->FAppliedRules, next);

  for (int s = 0; s < 10; ++s) {
    QCOMPARE(itemsOf(w->ComboMaps[s]), kMapsOf[refilled ? next : prev]);
    QCOMPARE(w->ComboMaps[s]->currentIndex(), refilled ? 0 : 1);
  }
  QCOMPARE(w->LabelMap[4]->text(), refilled ? QStringLiteral("All") : title);

  if (cleared) {
    for (int s = 0; s < 10; ++s) {
      QCOMPARE(w->CheckListBoxRed[s]->tickedCount() + w->CheckListBoxBlue[s]->tickedCount(), 0);
      QCOMPARE(row(w->FRedPicks[s]), Ints(17, -1));
      QCOMPARE(row(w->FBluePicks[s]), Ints(17, -1));
      QCOMPARE(w->FRedLast[s] + w->FBlueLast[s], -2);
      QCOMPARE(w->FRedCount[s] + w->FBlueCount[s], 0);
      QCOMPARE(shownIn(w->RedFrames(s)), QStringList(16, QString()));
    }
  } else {
    QVERIFY(w->CheckListBoxRed[0]->isTicked(2));
    QVERIFY(w->CheckListBoxBlue[0]->isTicked(4));
    QCOMPARE(picks(w->FRedPicks[9]), Ints{7});
    QCOMPARE(w->FBlueCount[0], 1);
    QCOMPARE(shownIn(w->RedFrames(0)), portraits0);
  }

  const bool nextTeam = next >= 2;
  QCOMPARE(control<TComboBox>(*w, "ComboBox1")->count(), nextTeam ? kTeamBots : kTeamBots + 1);
  if (rebuilt) {
    // The other group's remembered model: never chosen, so the first.
    QCOMPARE(control<TComboBox>(*w, "ComboBox1")->currentIndex(), 0);
    QCOMPARE(shownIn(control<TImage>(*w, "ImagePlayer")),
             nextTeam ? QStringLiteral("B00/red") : QStringLiteral("B00"));
  } else {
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
  QCOMPARE(w->OptionsPage->sameTeamHumans(), 2);

  for (int rules : {0, 3, 1, 4}) {
    userRules(*w, rules);
    const bool individual = rules < 2;
    const QString red = rules == 0 ? "Choose bots:" : rules == 1 ? "Choose a bot:" : "RED bots:";
    for (int s = 0; s < 10; ++s) {
      QCOMPARE(w->LabelRedBots[s]->text(), red);
      QCOMPARE(w->LabelBlueBots[s]->isHidden(), individual);
      QCOMPARE(w->CheckListBoxBlue[s]->isHidden(), individual);
      QCOMPARE(w->PanelVSCaption[s]->text(), individual ? QString() : QStringLiteral("VS."));
      QCOMPARE(w->CheckListBoxRed[s]->height(), individual ? 241 : 97);
    }
    QCOMPARE(w->FMaxPicks, rules == 0 ? 16 : rules == 1 ? 1 : 8);
    QCOMPARE(control<TSpinner>(*w, "UpDown8")->value(), individual ? 0 : 2);
    QCOMPARE(control<TSpinner>(*w, "UpDown9")->value(), individual ? 0 : 1);
    for (QWidget* control : {static_cast<QWidget*>(control<TSpinner>(*w, "UpDown8")),
                             static_cast<QWidget*>(control<TSpinner>(*w, "UpDown9")),
                             static_cast<QWidget*>(control<TSpinner>(*w, "UpDown8")->edit()),
                             static_cast<QWidget*>(control<TSpinner>(*w, "UpDown9")->edit()),
                             static_cast<QWidget*>(w->CheckBox1)})
      QCOMPARE(control->isEnabled(), !individual);
    QCOMPARE(w->Label13->text(), individual ? "Players" : "Players per team");
    // The counts themselves survive the individual layout.
    QCOMPARE(w->OptionsPage->sameTeamHumans(), 2);
    QCOMPARE(w->OptionsPage->opponentHumans(), 1);
  }
}

void TestRulesWindow::generatorSpinnerFollowsTheLimit() {
  writeCatalogue(*FSandbox);
  auto w = makeWindow();
  QCOMPARE(w->UpDown6->value(), 4);
  userRules(*w, 0);
  QCOMPARE(w->UpDown6->maximum(), 16);
  QCOMPARE(w->UpDown6->value(), 4);  // raised maximum, same position
  w->UpDown6->setValue(12);
  userRules(*w, 2);
  QCOMPARE(w->UpDown6->maximum(), 8);
  QCOMPARE(w->UpDown6->value(), 8);
  userRules(*w, 1);
  QCOMPARE(w->UpDown6->maximum(), 1);
  QCOMPARE(w->UpDown6->value(), 1);
  userRules(*w, 0);
  QCOMPARE(w->UpDown6->maximum(), 16);
  QCOMPARE(w->UpDown6->value(), 1);
}

void TestRulesWindow::modelIndexRememberedPerGroup() {
  writeCatalogue(*FSandbox, "teamMember=1\n");  // the blue side
  auto w = makeWindow();
  QCOMPARE(shownIn(control<TImage>(*w, "ImagePlayer")), QStringLiteral("B00/blue"));
  control<TComboBox>(*w, "ComboBox1")->setCurrentIndex(3);
  w->ComboBox1Change();
  QCOMPARE(w->FTeamModelIndex, 3);
  QCOMPARE(shownIn(control<TImage>(*w, "ImagePlayer")), QStringLiteral("B03/blue"));

  userRules(*w, 1);
  QCOMPARE(control<TComboBox>(*w, "ComboBox1")->currentIndex(), 0);
  control<TComboBox>(*w, "ComboBox1")
      ->setCurrentIndex(kTeamBots);  // the solo bot, last in the catalogue
  w->ComboBox1Change();
  QCOMPARE(w->FSingleModelIndex, kTeamBots);
  QCOMPARE(shownIn(control<TImage>(*w, "ImagePlayer")), QStringLiteral("Solo"));
  // The side does nothing in the individual modes.
  control<TRadioGroup>(*w, "RadioGroup2")->button(0)->click();
  QCOMPARE(shownIn(control<TImage>(*w, "ImagePlayer")), QStringLiteral("Solo"));

  userRules(*w, 3);
  QCOMPARE(control<TComboBox>(*w, "ComboBox1")->currentIndex(), 3);
  QCOMPARE(control<TComboBox>(*w, "ComboBox1")->currentText(), QStringLiteral("B03"));
  QCOMPARE(shownIn(control<TImage>(*w, "ImagePlayer")), QStringLiteral("B03/red"));
  control<TRadioGroup>(*w, "RadioGroup2")->button(1)->click();
  QCOMPARE(shownIn(control<TImage>(*w, "ImagePlayer")), QStringLiteral("B03/blue"));
  userRules(*w, 0);
  QCOMPARE(control<TComboBox>(*w, "ComboBox1")->currentText(), QStringLiteral("Solo"));
  QCOMPARE(shownIn(control<TImage>(*w, "ImagePlayer")), QStringLiteral("Solo"));
  QCOMPARE(w->FTeamModelIndex, 3);
  QVERIFY(Dialogs::shown().empty());
}

void TestRulesWindow::modelIndexOutsideTheListShowsNoPortrait() {
  // Remembered indices from a larger catalogue.
  writeCatalogue(*FSandbox, "lastRules=0\nsingleModel=40\nteamModel=25\n");
  auto w = makeWindow();
  QVERIFY(Dialogs::shown().empty());
  QCOMPARE(control<TComboBox>(*w, "ComboBox1")->currentIndex(), -1);
  QVERIFY(control<TImage>(*w, "ImagePlayer")->isFree());
  QCOMPARE(w->FSingleModelIndex, -1);
  // A portrait shown, then a team mode whose remembered index is outside.
  control<TComboBox>(*w, "ComboBox1")->setCurrentIndex(2);
  w->ComboBox1Change();
  QVERIFY(!control<TImage>(*w, "ImagePlayer")->isFree());
  userRules(*w, 2);
  QCOMPARE(control<TComboBox>(*w, "ComboBox1")->currentIndex(), -1);
  QVERIFY(control<TImage>(*w, "ImagePlayer")->isFree());
  QCOMPARE(w->FTeamModelIndex, -1);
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
  QCOMPARE(control<TRadioGroup>(*w, "RadioGroup1")->itemIndex(), 2);
  QCOMPARE(w->FAppliedRules, 2);
  QCOMPARE(w->FMaxPicks, 8);
  QCOMPARE(itemsOf(w->ComboMaps[0]), kMapsOf[2]);
  QVERIFY(!w->CheckListBoxBlue[0]->isHidden());
  QCOMPARE(control<TComboBox>(*w, "ComboBox1")->count(), kTeamBots);
  QCOMPARE(shownIn(control<TImage>(*w, "ImagePlayer")), QStringLiteral("B00/red"));
  QVERIFY(Dialogs::shown().empty());
}

void TestRulesWindow::noMapForTheRulesLeavesListsEmpty() {
  writeCatalogue(*FSandbox);
  auto w = makeWindow();
  userRules(*w, 1);
  QCOMPARE(w->ComboMaps[0]->count(), 2);
  // A catalogue with no Tournament map.
  FSandbox->writeIni("[Maps]\nm_teams=Teams,1,0,0\n[Bots]\nB00=1,m0_default\n");
  auto bare = makeWindow();
  userRules(*bare, 1);
  for (TComboBox* list : bare->ComboMaps) {
    QCOMPARE(list->count(), 0);
    QCOMPARE(list->currentIndex(), -1);
  }
  QVERIFY(Dialogs::shown().empty());
}

TARVENOL_QTEST_MAIN(TestRulesWindow)
#include "test_rules_window.moc"
