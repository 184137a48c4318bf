// SPDX-License-Identifier: MIT
// "Generate" in the window: line-ups drawn into the check lists and tables of
// the current map or of every used map.
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSlider>
#include <QTabWidget>
#include <QtTest>
#include <set>

#include "editing/Random.h"
#include "ui/Dialogs.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/TestSupport.h"

using namespace TestSupport;

namespace {

// Six team bots and one that only plays alone.
QByteArray catalogue(int teamBots = 6) {
  QByteArray ini = "[Maps]\r\nalpha=Alpha,1,1,1\r\nbravo=Bravo,1,1,1\r\n[Bots]\r\n";
  for (int i = 0; i < teamBots; ++i) ini += "Bot" + QByteArray::number(i) + "=1,m" +
                                            QByteArray::number(i) + "_default\r\n";
  ini += "Loner=0,loner_default\r\n";
  return ini;
}

void writePictures(const Sandbox& sandbox, int teamBots = 6) {
  sandbox.writeJpeg("maps/alpha.jpg");
  sandbox.writeJpeg("maps/bravo.jpg");
  for (int i = 0; i < teamBots; ++i)
    for (const char* variant : {"_default", "_red", "_blue"})
      sandbox.writeJpeg(QStringLiteral("players/m%1%2.jpg").arg(i).arg(variant));
  sandbox.writeJpeg("players/loner_default.jpg");
}

// The line-ups agree with the ticks: each bot once, within the rules' limit,
// and a slot in use shows exactly its picks ticked (the slot on show stays).
void checkInvariants(TForm1& w, int s) {
  const int shown = w.cycle().shownSlot();
  const bool inUse = s < w.cycle().mapCount();
  if (inUse) showSlot(w, s);
  for (Team team : {Team::Red, Team::Blue}) {
    const std::vector<Pick> picks = w.cycle().lineup(s, team);
    QVERIFY(int(picks.size()) <= w.cycle().limit(team));
    std::set<std::string> picked;
    for (const Pick& pick : picks) picked.insert(pick.bot);
    QCOMPARE(picked.size(), picks.size());
    if (!inUse) continue;
    const TCheckListBox* list = botList(w, team);
    QCOMPARE(list->tickedCount(), int(picks.size()));
    for (const Pick& pick : picks)
      QVERIFY(list->isTicked(itemOf(list, QString::fromStdString(pick.bot))));
  }
  showSlot(w, shown);
}

int redCount(TForm1& w, int s) { return int(w.cycle().lineup(s, Team::Red).size()); }
int blueCount(TForm1& w, int s) { return int(w.cycle().lineup(s, Team::Blue).size()); }

TSpinner* playersSpinner(const TForm1& w) { return control<TSpinner>(w, "UpDown6"); }
QCheckBox* sameBotOnOneTeam(const TForm1& w) { return control<QCheckBox>(w, "CheckBox1"); }
// "What": 0 the current map, 1 all used maps.
TRadioGroup* what(const TForm1& w) { return control<TRadioGroup>(w, "RadioGroup3"); }
void setMapCount(TForm1& w, int count) { control<QSlider>(w, "TrackBar1")->setValue(count); }
TImage* frame(const TForm1& w, Team team, std::size_t f) {
  return control<TImage>(
      w, qPrintable((team == Team::Red ? QStringLiteral("ImageRed%1") : QStringLiteral("ImageBlue%1"))
                        .arg(f + 1)));
}

}  // namespace

class TestGenerateWindow : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    FSandbox = std::make_unique<Sandbox>();
    FSandbox->writeIni(catalogue());
    writePictures(*FSandbox);
    TRandom::setFixedSeed(1234);
  }
  void cleanup() {
    TRandom::setFixedSeed(std::nullopt);
    FSandbox.reset();
  }
  void countsFollowRulesSideAndHumans_data();
  void countsFollowRulesSideAndHumans();
  void sameBotRuleKeepsSidesApart();
  void scopeIsCurrentMapOrUsedMaps();
  void secondPressReplacesTheFirst();
  void tooFewBotsEndsWithFewerPicks();
  void brokenPortraitsStopNothing_data();
  void brokenPortraitsStopNothing();
  void randomMapsFillTheCycleAndKeepTheBots();

 private:
  std::unique_ptr<Sandbox> FSandbox;
};

void TestGenerateWindow::countsFollowRulesSideAndHumans_data() {
  QTest::addColumn<int>("rules");
  QTest::addColumn<int>("side");
  QTest::addColumn<int>("players");
  QTest::addColumn<int>("same");
  QTest::addColumn<int>("opponents");
  QTest::addColumn<int>("red");
  QTest::addColumn<int>("blue");
  QTest::newRow("TDM red side") << 2 << 0 << 4 << 0 << 0 << 3 << 4;
  QTest::newRow("TDM blue side") << 2 << 1 << 4 << 0 << 0 << 4 << 3;
  QTest::newRow("CTF with humans") << 3 << 0 << 4 << 2 << 4 << 1 << 0;
  QTest::newRow("Team Mod, nobody") << 4 << 0 << 0 << 0 << 0 << 0 << 0;
  QTest::newRow("Free for all") << 0 << 0 << 5 << 0 << 0 << 5 << 0;
  QTest::newRow("Tournament") << 1 << 1 << 1 << 0 << 0 << 1 << 0;
}

void TestGenerateWindow::countsFollowRulesSideAndHumans() {
  QFETCH(int, rules);
  QFETCH(int, side);
  QFETCH(int, players);
  QFETCH(int, same);
  QFETCH(int, opponents);
  QFETCH(int, red);
  QFETCH(int, blue);
  auto w = makeWindow();
  control<TRadioGroup>(*w, "RadioGroup1")->setItemIndex(rules);
  w->RadioGroup1Click();
  control<TRadioGroup>(*w, "RadioGroup2")->setItemIndex(side);
  playersSpinner(*w)->setValue(players);
  control<TSpinner>(*w, "UpDown8")->setValue(same);
  control<TSpinner>(*w, "UpDown9")->setValue(opponents);
  what(*w)->setItemIndex(0);
  sameBotOnOneTeam(*w)->setChecked(false);
  // A blue line-up left from before goes, even where no blue bot is drawn.
  if (rules >= 2) userTick(*w, 0, Team::Blue, 2);
  w->Button2Click();
  QCOMPARE(redCount(*w, 0), red);
  QCOMPARE(blueCount(*w, 0), blue);
  checkInvariants(*w, 0);
  // Every red pick shows its portrait (the red rows, then the lower rows
  // without teams).
  for (int i = 0; i < red && i < 16; ++i)
    QVERIFY(!frame(*w, i < 8 ? Team::Red : Team::Blue, std::size_t(i % 8))->isFree());
}

void TestGenerateWindow::sameBotRuleKeepsSidesApart() {
  auto w = makeWindow();
  control<TRadioGroup>(*w, "RadioGroup1")->setItemIndex(2);
  w->RadioGroup1Click();
  playersSpinner(*w)->setValue(3);
  sameBotOnOneTeam(*w)->setChecked(true);
  what(*w)->setItemIndex(0);
  const TCheckListBox* red = botList(*w, Team::Red);
  const TCheckListBox* blue = botList(*w, Team::Blue);
  for (int run = 0; run < 30; ++run) {
    w->Button2Click();
    for (int i = 0; i < red->count(); ++i) QVERIFY(!(red->isTicked(i) && blue->isTicked(i)));
    checkInvariants(*w, 0);
  }
  // Six bots asked on each side: red takes five, blue the one left over.
  playersSpinner(*w)->setValue(6);
  w->Button2Click();
  QCOMPARE(redCount(*w, 0), 5);
  QCOMPARE(blueCount(*w, 0), 1);
  checkInvariants(*w, 0);
}

void TestGenerateWindow::scopeIsCurrentMapOrUsedMaps() {
  auto w = makeWindow();
  control<TRadioGroup>(*w, "RadioGroup1")->setItemIndex(2);
  w->RadioGroup1Click();
  sameBotOnOneTeam(*w)->setChecked(false);
  setMapCount(*w, 10);
  // A line-up of slot 5 that no draw below may touch.
  userTick(*w, 4, Team::Red, 1);

  what(*w)->setItemIndex(1);  // All used maps
  setMapCount(*w, 3);
  w->Button2Click();
  for (int s = 0; s < 10; ++s) {
    QCOMPARE(redCount(*w, s), s < 3 ? 3 : (s == 4 ? 1 : 0));
    QCOMPARE(blueCount(*w, s), s < 3 ? 4 : 0);
    checkInvariants(*w, s);
  }

  setMapCount(*w, 3);
  showSlot(*w, 1);  // "Map n°2 "
  what(*w)->setItemIndex(0);  // Current map
  playersSpinner(*w)->setValue(1);
  w->Button2Click();
  QCOMPARE(redCount(*w, 1), 0);  // 1 player less the user
  QCOMPARE(blueCount(*w, 1), 1);
  QCOMPARE(redCount(*w, 0), 3);
  QCOMPARE(redCount(*w, 2), 3);
  checkInvariants(*w, 1);
}

void TestGenerateWindow::secondPressReplacesTheFirst() {
  auto w = makeWindow();
  control<TRadioGroup>(*w, "RadioGroup1")->setItemIndex(0);
  w->RadioGroup1Click();
  playersSpinner(*w)->setValue(4);
  what(*w)->setItemIndex(0);
  for (int run = 0; run < 5; ++run) {
    w->Button2Click();
    QCOMPARE(redCount(*w, 0), 4);
    QCOMPARE(blueCount(*w, 0), 0);
    checkInvariants(*w, 0);
  }
}

void TestGenerateWindow::tooFewBotsEndsWithFewerPicks() {
  FSandbox->writeIni(catalogue(2));
  auto w = makeWindow();
  control<TRadioGroup>(*w, "RadioGroup1")->setItemIndex(0);
  w->RadioGroup1Click();
  playersSpinner(*w)->setValue(16);
  what(*w)->setItemIndex(1);
  w->Button2Click();
  QCOMPARE(redCount(*w, 0), 2);
  checkInvariants(*w, 0);

  // Same-bot rule in a team mode with two bots, both on red: blue gets none.
  control<TRadioGroup>(*w, "RadioGroup1")->setItemIndex(2);
  w->RadioGroup1Click();
  playersSpinner(*w)->setValue(8);
  sameBotOnOneTeam(*w)->setChecked(true);
  w->Button2Click();
  QCOMPARE(redCount(*w, 0), 2);
  QCOMPARE(blueCount(*w, 0), 0);
  checkInvariants(*w, 0);

  // No team bots at all: nothing to draw, nothing breaks.
  FSandbox->writeIni(catalogue(0));
  auto empty = makeWindow();
  what(*empty)->setItemIndex(1);
  empty->Button2Click();
  QCOMPARE(redCount(*empty, 0), 0);
  QCOMPARE(blueCount(*empty, 0), 0);
}

void TestGenerateWindow::brokenPortraitsStopNothing_data() {
  QTest::addColumn<bool>("damaged");
  QTest::newRow("missing portraits") << false;
  QTest::newRow("damaged portraits") << true;
}

// Portraits of one bot that cannot be loaded change nothing of what
// "Generate" draws: every used map gets the line-ups it gets with all
// pictures there, only that bot's frames stay empty as each map is shown, and
// the warnings list each broken picture once, in one box at most for each
// step (the press, each map shown).
void TestGenerateWindow::brokenPortraitsStopNothing() {
  QFETCH(bool, damaged);
  struct Drawn {
    QStringList red[3], blue[3];
    // Whether each pick's frame is empty, as each map is shown in turn.
    std::vector<bool> redFree[3], blueFree[3];
    // The boxes each step added: the press, then each map shown.
    int boxes[4] = {};
  };
  auto generate = [](TForm1& w) {
    control<TRadioGroup>(w, "RadioGroup1")->setItemIndex(2);
    w.RadioGroup1Click();
    what(w)->setItemIndex(1);  // All used maps
    setMapCount(w, 3);
    playersSpinner(w)->setValue(4);
    sameBotOnOneTeam(w)->setChecked(false);
    Dialogs::clearShown();
    control<QPushButton>(w, "Button2")->click();
    Drawn drawn;
    drawn.boxes[0] = int(Dialogs::shown().size());
    for (int s = 0; s < 3; ++s) {
      drawn.red[s] = lineupOf(w, s, Team::Red);
      drawn.blue[s] = lineupOf(w, s, Team::Blue);
      const std::size_t before = Dialogs::shown().size();
      showSlot(w, s);
      drawn.boxes[s + 1] = int(Dialogs::shown().size() - before);
      for (int i = 0; i < drawn.red[s].size(); ++i)
        drawn.redFree[s].push_back(frame(w, Team::Red, std::size_t(i))->isFree());
      for (int i = 0; i < drawn.blue[s].size(); ++i)
        drawn.blueFree[s].push_back(frame(w, Team::Blue, std::size_t(i))->isFree());
    }
    return drawn;
  };
  const Drawn expected = generate(*makeWindow());
  QVERIFY(Dialogs::shown().empty());

  const QStringList broken = {FSandbox->file(QStringLiteral("players/m1_red.jpg")),
                              FSandbox->file(QStringLiteral("players/m1_blue.jpg"))};
  for (const QString& path : broken) {
    QFile::remove(path);
    if (damaged) FSandbox->write(QFileInfo(path).fileName().prepend("players/"), "\xFF\xD8\xFF");
  }
  TRandom::setFixedSeed(1234);
  auto w = makeWindow();
  const Drawn drawn = generate(*w);
  bool redDrawn = false, blueDrawn = false;
  for (int s = 0; s < 3; ++s) {
    QCOMPARE(drawn.red[s], expected.red[s]);
    QCOMPARE(drawn.blue[s], expected.blue[s]);
    checkInvariants(*w, s);
    // Only bot 1's frames are empty.
    for (int i = 0; i < drawn.red[s].size(); ++i) {
      QCOMPARE(drawn.redFree[s][std::size_t(i)], drawn.red[s][i] == QLatin1String("Bot1"));
      redDrawn = redDrawn || drawn.red[s][i] == QLatin1String("Bot1");
    }
    for (int i = 0; i < drawn.blue[s].size(); ++i) {
      QCOMPARE(drawn.blueFree[s][std::size_t(i)], drawn.blue[s][i] == QLatin1String("Bot1"));
      blueDrawn = blueDrawn || drawn.blue[s][i] == QLatin1String("Bot1");
    }
  }
  QVERIFY(redDrawn || blueDrawn);
  for (int step : drawn.boxes) QVERIFY(step <= 1);
  QVERIFY(!Dialogs::shown().empty());
  QStringList texts;
  for (const Dialogs::Shown& box : Dialogs::shown()) {
    QCOMPARE(box.icon, Dialogs::Icon::Warning);
    QCOMPARE(box.caption, QStringLiteral("Q3A Tarvenol"));
    texts << box.text;
  }
  const QString text = texts.join(QStringLiteral("\n---\n"));
  QCOMPARE(text.count(broken[0] + '\n'), redDrawn ? 1 : 0);  // each path once,
  QCOMPARE(text.count(broken[1] + '\n'), blueDrawn ? 1 : 0);  // then its reason
  QCOMPARE(text.count(QStringLiteral("\n\n")), int(redDrawn) + int(blueDrawn));
}

// "Random maps": every used slot gets a map of the rules, all different
// while any is left; bots, hidden slots and the map pictures follow.
void TestGenerateWindow::randomMapsFillTheCycleAndKeepTheBots() {
  // Three maps for teams, one for Capture the Flag only, one listed twice.
  FSandbox->writeIni("[Maps]\r\nalpha=Alpha,1,0,1\r\nbravo=Bravo,1,0,0\r\n"
                     "charlie=Charlie,1,1,0\r\nflag=Flag,0,1,0\r\nbravo=Bravo 2,1,0,0\r\n"
                     "[Bots]\r\nBot0=1,m0_default\r\nBot1=1,m1_default\r\n");
  for (const char* map : {"alpha", "bravo", "charlie", "flag"})
    FSandbox->writeJpeg(QStringLiteral("maps/%1.jpg").arg(QLatin1String(map)));
  auto w = makeWindow();
  control<TRadioGroup>(*w, "RadioGroup1")->setItemIndex(2);  // Team Deathmatch
  w->RadioGroup1Click();
  // Its hint, in the status bar as every hint of the window, says what goes.
  QPushButton* randomMaps = control<QPushButton>(*w, "ButtonRandomMaps");
  const QString tip = randomMaps->statusTip();
  QVERIFY2(tip.contains(QStringLiteral("Replaces the maps of the cycle")) && tip.contains(QStringLiteral("bots")),
           qPrintable(tip));
  // Slot 2's bots and slot 6's map, which lies beyond the cycle below.
  setMapCount(*w, 6);
  userTick(*w, 1, Team::Red, 1);
  userTick(*w, 1, Team::Blue, 0);
  chooseMap(*w, 5, QStringLiteral("charlie"));

  for (int n : {3, 5, 1}) {
    setMapCount(*w, n);
    for (int run = 0; run < 10; ++run) {
      randomMaps->click();
      QStringList drawn;
      for (int s = 0; s < n; ++s) {
        showSlot(*w, s);
        drawn << mapList(*w)->currentText();
        QCOMPARE(QString::fromStdString(w->cycle().map(s)), drawn.back());
        QCOMPARE(control<QLabel>(*w, "LabelMap")->text().toLower().left(4),
                 drawn.back().left(4));  // the map's own title
        QVERIFY(!control<TImage>(*w, "ImageMap")->isFree());
      }
      // Only the team maps, each of them before any comes again.
      for (const QString& map : drawn)
        QVERIFY2(QStringList({"alpha", "bravo", "charlie"}).contains(map), qPrintable(map));
      QCOMPARE(QSet<QString>(drawn.begin(), drawn.begin() + std::min(n, 3)).size(), std::min(n, 3));
      QCOMPARE(lineupOf(*w, 1, Team::Red), QStringList{QStringLiteral("Bot1")});
      QCOMPARE(lineupOf(*w, 1, Team::Blue), QStringList{QStringLiteral("Bot0")});
      checkInvariants(*w, 1);
      QCOMPARE(w->cycle().map(5), std::string("charlie"));
    }
  }
  QVERIFY(Dialogs::shown().empty());
}

TARVENOL_QTEST_MAIN(TestGenerateWindow)
#include "test_generate_window.moc"
