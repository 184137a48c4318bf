// SPDX-License-Identifier: MIT
// "Generate" in the window: line-ups drawn into the check lists and tables of
// the current map or of every used map.
#include <QFile>
#include <QFileInfo>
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

// The line-up tables agree with the ticks: picks are the ticked items, each
// once, then -1; the last position and the count follow.
void checkInvariants(const TForm1& w, int s) {
  struct Side {
    const TCheckListBox* list;
    const int* picks;
    int last, count;
  };
  for (Side side : {Side{w.CheckListBoxRed[s], w.FRedPicks[s], w.FRedLast[s], w.FRedCount[s]},
                    Side{w.CheckListBoxBlue[s], w.FBluePicks[s], w.FBlueLast[s],
                         w.FBlueCount[s]}}) {
    QCOMPARE(side.count, side.list->tickedCount());
    QCOMPARE(side.last, side.count - 1);
    std::set<int> picked;
    for (int k = 0; k < side.count; ++k) {
      QVERIFY(side.list->isTicked(side.picks[k]));
      picked.insert(side.picks[k]);
    }
    QCOMPARE(int(picked.size()), side.count);
    for (int k = side.count; k < 17; ++k) QCOMPARE(side.picks[k], -1);
  }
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
  w->UpDown6->setValue(players);
  control<TSpinner>(*w, "UpDown8")->setValue(same);
  control<TSpinner>(*w, "UpDown9")->setValue(opponents);
  w->RadioGroup3->setItemIndex(0);
  w->CheckBox1->setChecked(false);
  // A blue line-up left from before goes, even where no blue bot is drawn.
  if (rules >= 2) {
    w->CheckListBoxBlue[0]->setTicked(2, true);
    w->CheckListBoxBlueClick(0);
  }
  w->Button2Click();
  QCOMPARE(w->FRedCount[0], red);
  QCOMPARE(w->FBlueCount[0], blue);
  checkInvariants(*w, 0);
  // Every red pick shows its portrait.
  for (int i = 0; i < red && i < 16; ++i) QVERIFY(!w->RedFrames(0)[std::size_t(i)]->isFree());
}

void TestGenerateWindow::sameBotRuleKeepsSidesApart() {
  auto w = makeWindow();
  control<TRadioGroup>(*w, "RadioGroup1")->setItemIndex(2);
  w->RadioGroup1Click();
  w->UpDown6->setValue(3);
  w->CheckBox1->setChecked(true);
  w->RadioGroup3->setItemIndex(0);
  for (int run = 0; run < 30; ++run) {
    w->Button2Click();
    for (int i = 0; i < w->CheckListBoxRed[0]->count(); ++i)
      QVERIFY(!(w->CheckListBoxRed[0]->isTicked(i) && w->CheckListBoxBlue[0]->isTicked(i)));
    checkInvariants(*w, 0);
  }
  // Six bots asked on each side: red takes five, blue the one left over.
  w->UpDown6->setValue(6);
  w->Button2Click();
  QCOMPARE(w->FRedCount[0], 5);
  QCOMPARE(w->FBlueCount[0], 1);
  checkInvariants(*w, 0);
}

void TestGenerateWindow::scopeIsCurrentMapOrUsedMaps() {
  auto w = makeWindow();
  control<TRadioGroup>(*w, "RadioGroup1")->setItemIndex(2);
  w->RadioGroup1Click();
  w->CheckBox1->setChecked(false);
  w->TrackBar1->setValue(10);
  // A line-up of slot 5 that no draw below may touch.
  w->CheckListBoxRed[4]->setTicked(1, true);
  w->CheckListBoxRedClick(4);

  w->RadioGroup3->setItemIndex(1);  // All used maps
  w->TrackBar1->setValue(3);
  w->Button2Click();
  for (int s = 0; s < 10; ++s) {
    QCOMPARE(w->FRedCount[s], s < 3 ? 3 : (s == 4 ? 1 : 0));
    QCOMPARE(w->FBlueCount[s], s < 3 ? 4 : 0);
    checkInvariants(*w, s);
  }

  w->TrackBar1->setValue(3);
  w->PageControl2->setCurrentIndex(1);  // "Map n°2 "
  w->RadioGroup3->setItemIndex(0);  // Current map
  w->UpDown6->setValue(1);
  w->Button2Click();
  QCOMPARE(w->FRedCount[1], 0);  // 1 player less the user
  QCOMPARE(w->FBlueCount[1], 1);
  QCOMPARE(w->FRedCount[0], 3);
  QCOMPARE(w->FRedCount[2], 3);
}

void TestGenerateWindow::secondPressReplacesTheFirst() {
  auto w = makeWindow();
  control<TRadioGroup>(*w, "RadioGroup1")->setItemIndex(0);
  w->RadioGroup1Click();
  w->UpDown6->setValue(4);
  w->RadioGroup3->setItemIndex(0);
  for (int run = 0; run < 5; ++run) {
    w->Button2Click();
    QCOMPARE(w->FRedCount[0], 4);
    QCOMPARE(w->FBlueCount[0], 0);
    checkInvariants(*w, 0);
  }
}

void TestGenerateWindow::tooFewBotsEndsWithFewerPicks() {
  FSandbox->writeIni(catalogue(2));
  auto w = makeWindow();
  control<TRadioGroup>(*w, "RadioGroup1")->setItemIndex(0);
  w->RadioGroup1Click();
  w->UpDown6->setValue(16);
  w->RadioGroup3->setItemIndex(1);
  w->Button2Click();
  QCOMPARE(w->FRedCount[0], 2);
  checkInvariants(*w, 0);

  // Same-bot rule in a team mode with two bots, both on red: blue gets none.
  control<TRadioGroup>(*w, "RadioGroup1")->setItemIndex(2);
  w->RadioGroup1Click();
  w->UpDown6->setValue(8);
  w->CheckBox1->setChecked(true);
  w->Button2Click();
  QCOMPARE(w->FRedCount[0], 2);
  QCOMPARE(w->FBlueCount[0], 0);
  checkInvariants(*w, 0);

  // No team bots at all: nothing to draw, nothing breaks.
  FSandbox->writeIni(catalogue(0));
  auto empty = makeWindow();
  empty->RadioGroup3->setItemIndex(1);
  empty->Button2Click();
  QCOMPARE(empty->FRedCount[0], 0);
  QCOMPARE(empty->FBlueCount[0], 0);
}

void TestGenerateWindow::brokenPortraitsStopNothing_data() {
  QTest::addColumn<bool>("damaged");
  QTest::newRow("missing portraits") << false;
  QTest::newRow("damaged portraits") << true;
}

// Portraits of one bot that cannot be loaded change nothing of what
// "Generate" draws: every used map gets the line-ups it gets with all
// pictures there, only that bot's frames stay empty, and one warning lists
// each broken picture once.
void TestGenerateWindow::brokenPortraitsStopNothing() {
  QFETCH(bool, damaged);
  struct Drawn {
    std::vector<int> red[3], blue[3];
  };
  auto generate = [](TForm1& w) {
    control<TRadioGroup>(w, "RadioGroup1")->setItemIndex(2);
    w.RadioGroup1Click();
    w.RadioGroup3->setItemIndex(1);  // All used maps
    w.TrackBar1->setValue(3);
    w.UpDown6->setValue(4);
    w.CheckBox1->setChecked(false);
    Dialogs::clearShown();
    w.Button2->click();
    Drawn drawn;
    for (int s = 0; s < 3; ++s) {
      drawn.red[s].assign(w.FRedPicks[s], w.FRedPicks[s] + w.FRedCount[s]);
      drawn.blue[s].assign(w.FBluePicks[s], w.FBluePicks[s] + w.FBlueCount[s]);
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
    for (std::size_t i = 0; i < drawn.red[s].size(); ++i) {
      QCOMPARE(w->ImageRed[s][i]->isFree(), drawn.red[s][i] == 1);
      redDrawn = redDrawn || drawn.red[s][i] == 1;
    }
    for (std::size_t i = 0; i < drawn.blue[s].size(); ++i) {
      QCOMPARE(w->ImageBlue[s][i]->isFree(), drawn.blue[s][i] == 1);
      blueDrawn = blueDrawn || drawn.blue[s][i] == 1;
    }
  }
  QVERIFY(redDrawn || blueDrawn);
  QCOMPARE(int(Dialogs::shown().size()), 1);
  const Dialogs::Shown box = Dialogs::shown()[0];
  QCOMPARE(box.icon, Dialogs::Icon::Warning);
  QCOMPARE(box.caption, QStringLiteral("Q3A Tarvenol"));
  QCOMPARE(box.text.count(broken[0] + '\n'), redDrawn ? 1 : 0);  // each path once,
  QCOMPARE(box.text.count(broken[1] + '\n'), blueDrawn ? 1 : 0);  // then its reason
  QCOMPARE(box.text.count(QStringLiteral("\n\n")), int(redDrawn) + int(blueDrawn));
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
  const QString tip = w->ButtonRandomMaps->statusTip();
  QVERIFY2(tip.contains(QStringLiteral("Replaces the maps of the cycle")) && tip.contains(QStringLiteral("bots")),
           qPrintable(tip));
  // Slot 2's bots and slot 6's map, which lies beyond the cycle.
  w->CheckListBoxRed[1]->setTicked(1, true);
  w->CheckListBoxRedClick(1);
  w->CheckListBoxBlue[1]->setTicked(0, true);
  w->CheckListBoxBlueClick(1);
  w->ComboMaps[5]->setCurrentIndex(2);
  w->ComboMapsChange(5);

  for (int n : {3, 5, 1}) {
    w->TrackBar1->setValue(n);
    for (int run = 0; run < 10; ++run) {
      w->ButtonRandomMaps->click();
      QStringList drawn;
      for (int s = 0; s < n; ++s) {
        drawn << w->ComboMaps[std::size_t(s)]->currentText();
        QCOMPARE(w->LabelMap[std::size_t(s)]->text().toLower().left(4),
                 drawn.back().left(4));  // the map's own title
        QVERIFY(!w->ImageMap[std::size_t(s)]->isFree());
      }
      // Only the team maps, each of them before any comes again.
      for (const QString& map : drawn)
        QVERIFY2(QStringList({"alpha", "bravo", "charlie"}).contains(map), qPrintable(map));
      QCOMPARE(QSet<QString>(drawn.begin(), drawn.begin() + std::min(n, 3)).size(), std::min(n, 3));
      QCOMPARE(w->FRedCount[1], 1);
      QCOMPARE(w->FBlueCount[1], 1);
      checkInvariants(*w, 1);
      QCOMPARE(w->ComboMaps[5]->currentText(), QStringLiteral("charlie"));
    }
  }
  QVERIFY(Dialogs::shown().empty());
}

TARVENOL_QTEST_MAIN(TestGenerateWindow)
#include "test_generate_window.moc"
