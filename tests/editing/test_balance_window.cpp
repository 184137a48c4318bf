// SPDX-License-Identifier: MIT
// "Balance skills" and "Balanced skills" in the window: the levels the stored
// history calls for, on the map on show or on every used map, shown as the
// bots' badges and written into the script's addbot lines, with one
// status-bar line; too little history keeps the levels.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QStatusBar>
#include <QtTest>

#include "editing/Random.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/TestSupport.h"
#include "ui/ResultsControl.h"
#include "ui/pages/MapsPage.h"

using namespace TestSupport;

namespace {

// A Free-for-all match on alpha that the player wins by far against Bot0
// and Bot1, both at level 2, as the game logs it.
QByteArray wonMatch(int day) {
  const QByteArray date = "2026-12-" + QByteArray::number(10 + day) + " 20:00:00";
  return "  0:00 InitGame: \\g_gametype\\0\\mapname\\alpha\\g_timestamp\\" + date + "\n"
         "  0:00 ClientUserinfoChanged: 0 n\\Bot0\\t\\0\\model\\m0\\skill\\ 2.00\n"
         "  0:00 ClientUserinfoChanged: 1 n\\Bot1\\t\\0\\model\\m1\\skill\\ 2.00\n"
         "  0:05 ClientUserinfoChanged: 2 n\\Marvok\\t\\0\\model\\sarge\\hc\\100\n"
         "  5:00 Exit: Fraglimit hit.\n"
         "  5:00 score: 20  ping: 0  client: 2 Marvok\n"
         "  5:00 score: 3  ping: 0  client: 0 Bot0\n"
         "  5:00 score: 1  ping: 0  client: 1 Bot1\n"
         "  5:10 ShutdownGame:\n";
}

QPushButton* balanceButton(const TForm1& w) {
  return control<QPushButton>(w, "ButtonBalanceSkills");
}
QCheckBox* balancedSkills(const TForm1& w) { return control<QCheckBox>(w, "CheckBalancedSkills"); }
QCheckBox* randomSkills(const TForm1& w) { return control<QCheckBox>(w, "CheckRandomSkills"); }
TRadioGroup* what(const TForm1& w) { return control<TRadioGroup>(w, "RadioGroup3"); }

int levelOf(TForm1& w, int slot, const char* bot, Team team = Team::Red) {
  return w.cycle().level(slot, team, bot);
}

// The level of the bot's first addbot item in the script (a cycle of one
// map has one); -1 for none.
int scriptLevel(TForm1& w, const QString& bot) {
  w.BuildScript();
  const QRegularExpression item(QStringLiteral("addbot %1 (\\d)").arg(bot));
  for (const QString& line : w.script()) {
    const QRegularExpressionMatch found = item.match(line);
    if (found.hasMatch()) return found.captured(1).toInt();
  }
  return -1;
}

}  // namespace

class TestBalanceWindow : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    FSandbox = std::make_unique<Sandbox>();
    QVERIFY(QDir().mkpath(base()));
    TRandom::setFixedSeed(99);
  }
  void cleanup() {
    TRandom::setFixedSeed(std::nullopt);
    FSandbox.reset();
  }
  void balanceRaisesTheBotsThePlayerBeats();
  void allUsedMapsBalanceEveryMap();
  void teamRulesBalanceTheSides();
  void tooLittleHistoryKeepsTheLevels();
  void balancedSkillsGoWithGenerate();

 private:
  QString base() const { return FSandbox->file(QStringLiteral("game/baseoa")); }
  // The window in Free for all with `matches` won matches in the game's log,
  // read as the window reads it once drawn; Bot0 and Bot1 ticked on map 1
  // at level 2.
  std::unique_ptr<TForm1> window(int matches, int rules = 0) {
    QByteArray log;
    for (int m = 0; m < matches; ++m) log += wonMatch(m);
    QFile file(base() + QStringLiteral("/games.log"));
    if (!file.open(QIODevice::WriteOnly)) qFatal("no log");
    file.write(log);
    file.close();
    FSandbox->writeIni("[Maps]\r\nalpha=Alpha,1,1,1\r\nbravo=Bravo,1,1,1\r\n[Bots]\r\n"
                       "Bot0=1,m0_default\r\nBot1=1,m1_default\r\n[Options]\r\nbaseq3dir=" +
                       QFile::encodeName(base()) + "\r\nplayername=Marvok\r\n");
    std::unique_ptr<TForm1> w = makeWindow();
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get())) qWarning("the window was not exposed");
    [&] { QTRY_VERIFY_WITH_TIMEOUT(w->resultsControl()->readings() >= 1, 15000); }();
    control<TRadioGroup>(*w, "RadioGroup1")->setItemIndex(rules);
    w->RadioGroup1Click();
    for (const char* bot : {"Bot0", "Bot1"}) {
      const Team team = rules >= 2 && bot[3] == '1' ? Team::Blue : Team::Red;
      w->cycle().tick(0, team, bot);
      w->cycle().setLevel(0, team, bot, 2);
    }
    w->maps()->showCycle();
    return w;
  }
  std::unique_ptr<Sandbox> FSandbox;
};

void TestBalanceWindow::balanceRaisesTheBotsThePlayerBeats() {
  auto w = window(5);
  QCOMPARE(int(w->resultsControl()->reading().history.matches.size()), 5);
  what(*w)->setItemIndex(0);
  balanceButton(*w)->click();
  for (const char* bot : {"Bot0", "Bot1"}) {
    const int level = levelOf(*w, 0, bot);
    QVERIFY2(level > 2, bot);
    // The badge and the script follow the model.
    const TCheckListBox* list = botList(*w, Team::Red);
    QCOMPARE(list->itemLevel(itemOf(list, QString::fromLatin1(bot))), level);
    QCOMPARE(scriptLevel(*w, QString::fromLatin1(bot)), level);
  }
  QVERIFY2(QRegularExpression(QStringLiteral("^Levels set from 5 matches: expected place [1-3] of 3$"))
               .match(w->statusBar()->currentMessage())
               .hasMatch(),
           qPrintable(w->statusBar()->currentMessage()));
}

void TestBalanceWindow::allUsedMapsBalanceEveryMap() {
  auto w = window(5);
  control<QSlider>(*w, "TrackBar1")->setValue(3);
  w->cycle().tick(1, Team::Red, "Bot1");
  w->cycle().setLevel(1, Team::Red, "Bot1", 2);
  w->cycle().tick(3, Team::Red, "Bot1");  // beyond the cycle's count
  w->cycle().setLevel(3, Team::Red, "Bot1", 2);
  what(*w)->setItemIndex(1);
  balanceButton(*w)->click();
  QVERIFY(levelOf(*w, 0, "Bot0") > 2);
  QVERIFY(levelOf(*w, 1, "Bot1") > 2);
  QCOMPARE(levelOf(*w, 3, "Bot1"), 2);
}

void TestBalanceWindow::teamRulesBalanceTheSides() {
  // Team Deathmatch, the player on red with Bot0, Bot1 on blue: blue gets
  // the stronger level.
  auto w = window(5, 2);
  control<TRadioGroup>(*w, "RadioGroup2")->setItemIndex(0);
  what(*w)->setItemIndex(0);
  balanceButton(*w)->click();
  QVERIFY(levelOf(*w, 0, "Bot1", Team::Blue) >= levelOf(*w, 0, "Bot0"));
  QVERIFY(levelOf(*w, 0, "Bot1", Team::Blue) > 2);
  const QRegularExpressionMatch said =
      QRegularExpression(
          QStringLiteral("^Levels set from 5 matches: expected strength red (\\d+)% blue (\\d+)%$"))
          .match(w->statusBar()->currentMessage());
  QVERIFY2(said.hasMatch(), qPrintable(w->statusBar()->currentMessage()));
  QCOMPARE(said.captured(1).toInt() + said.captured(2).toInt(), 100);
}

void TestBalanceWindow::tooLittleHistoryKeepsTheLevels() {
  auto w = window(2);
  what(*w)->setItemIndex(0);
  balanceButton(*w)->click();
  QCOMPARE(levelOf(*w, 0, "Bot0"), 2);
  QCOMPARE(levelOf(*w, 0, "Bot1"), 2);
  QCOMPARE(w->statusBar()->currentMessage(),
           QStringLiteral("Too few matches to balance (2 of 3): the levels stay at Bot Skill"));
}

void TestBalanceWindow::balancedSkillsGoWithGenerate() {
  auto w = window(5);
  // The two ticks exclude each other.
  randomSkills(*w)->setChecked(true);
  balancedSkills(*w)->setChecked(true);
  QVERIFY(!randomSkills(*w)->isChecked());
  randomSkills(*w)->setChecked(true);
  QVERIFY(!balancedSkills(*w)->isChecked());
  balancedSkills(*w)->setChecked(true);

  w->cycle().clearLineups(0);
  control<TSpinner>(*w, "UpDown6")->setValue(2);
  what(*w)->setItemIndex(0);
  control<QPushButton>(*w, "Button2")->click();
  QCOMPARE(lineupOf(*w, 0).size(), 2);
  QVERIFY(levelOf(*w, 0, "Bot0") > 2);
  QVERIFY(levelOf(*w, 0, "Bot1") > 2);
  QVERIFY(w->statusBar()->currentMessage().startsWith(
      QStringLiteral("Levels set from 5 matches: expected place ")));
  QCOMPARE(scriptLevel(*w, QStringLiteral("Bot0")), levelOf(*w, 0, "Bot0"));
}

TARVENOL_QTEST_MAIN(TestBalanceWindow)
#include "test_balance_window.moc"
