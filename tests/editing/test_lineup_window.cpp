// SPDX-License-Identifier: MIT
// The bot lists of the map slots in the window: ticks by the user, the
// line-up tables, and the portraits loaded into the slot's frames.
#include <QtTest>

#include "tests/editing/LineupWindow.h"
#include "ui/Dialogs.h"

using namespace TestSupport;
using namespace LineupWindow;
using Ints = std::vector<int>;

class TestLineupWindow : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    FSandbox = std::make_unique<Sandbox>();
    writeCatalogue(*FSandbox);
  }
  void cleanup() { FSandbox.reset(); }

  void startsWithFullUntickedLists();
  void freeForAllDropsTheOldestOfSeventeen();
  void untickInTheMiddleRedrawsInOrder();
  void tournamentKeepsTheNewestTick();
  void teamListsAreIndependent();
  void missingPortraitLeavesItsFrameEmpty();
  void changedPortraitFileIsReadAgain();

 private:
  std::unique_ptr<Sandbox> FSandbox;
};

void TestLineupWindow::startsWithFullUntickedLists() {
  auto w = makeWindow();
  QVERIFY(Dialogs::shown().empty());
  for (int s = 0; s < 10; ++s) {
    for (TCheckListBox* list : {w->CheckListBoxRed[s], w->CheckListBoxBlue[s]}) {
      QCOMPARE(list->count(), kTeamBots);  // the solo bot is in no list
      QCOMPARE(list->itemBytes(17), std::string("B17"));
      QCOMPARE(list->tickedCount(), 0);
      QCOMPARE(list->currentRow(), 0);
    }
    QCOMPARE(row(w->FRedPicks[s]), Ints(17, -1));
    QCOMPARE(row(w->FBluePicks[s]), Ints(17, -1));
    QCOMPARE(w->FRedLast[s], -1);
    QCOMPARE(w->FBlueCount[s], 0);
  }
}

void TestLineupWindow::freeForAllDropsTheOldestOfSeventeen() {
  auto w = makeWindow();
  userRules(*w, 0);
  QCOMPARE(w->FMaxPicks, 16);
  TCheckListBox* list = w->CheckListBoxRed[3];
  // Ticked in reverse list order: the portraits follow the ticks, not the list.
  for (int b = 16; b >= 0; --b) userTick(list, b);

  QVERIFY(!list->isTicked(16));  // the first ticked went
  QCOMPARE(list->tickedCount(), 16);
  Ints expected;
  for (int b = 15; b >= 0; --b) expected.push_back(b);
  expected.push_back(-1);
  QCOMPARE(row(w->FRedPicks[3]), expected);
  QCOMPARE(w->FRedCount[3], 16);
  QCOMPARE(w->FRedLast[3], 15);
  QStringList portraits;
  for (int b = 15; b >= 0; --b) portraits << QStringLiteral("B%1").arg(b, 2, 10, QLatin1Char('0'));
  QCOMPARE(shownIn(w->RedFrames(3)), portraits);
  // Other slots saw nothing.
  QCOMPARE(w->FRedCount[2], 0);
  QCOMPARE(shownIn(w->RedFrames(2)), QStringList(16, QString()));
}

void TestLineupWindow::untickInTheMiddleRedrawsInOrder() {
  auto w = makeWindow();
  userRules(*w, 0);
  TCheckListBox* list = w->CheckListBoxRed[0];
  for (int b : {4, 2, 9, 0, 7}) userTick(list, b);
  userTick(list, 9, false);
  QCOMPARE(picks(w->FRedPicks[0]), (Ints{4, 2, 0, 7}));
  QCOMPARE(w->FRedCount[0], 4);
  QCOMPARE(shownIn(w->RedFrames(0)).mid(0, 5),
           (QStringList{"B04", "B02", "B00", "B07", ""}));
  for (int b : {4, 2, 0, 7}) userTick(list, b, false);
  QCOMPARE(w->FRedLast[0], -1);
  QCOMPARE(w->FRedCount[0], 0);
  QCOMPARE(shownIn(w->RedFrames(0)), QStringList(16, QString()));
}

void TestLineupWindow::tournamentKeepsTheNewestTick() {
  auto w = makeWindow();
  userRules(*w, 1);
  TCheckListBox* list = w->CheckListBoxRed[5];
  userTick(list, 3);
  userTick(list, 11);
  QVERIFY(!list->isTicked(3));
  QVERIFY(list->isTicked(11));
  QCOMPARE(row(w->FRedPicks[5]).front(), 11);
  QCOMPARE(w->FRedCount[5], 1);
  QStringList expected(16, QString());
  expected[0] = QStringLiteral("B11");
  QCOMPARE(shownIn(w->RedFrames(5)), expected);
}

void TestLineupWindow::teamListsAreIndependent() {
  auto w = makeWindow();  // Team Deathmatch by default
  QCOMPARE(w->FMaxPicks, 8);
  TCheckListBox* red = w->CheckListBoxRed[1];
  TCheckListBox* blue = w->CheckListBoxBlue[1];
  // The same bot on both sides.
  userTick(blue, 5);
  userTick(red, 5);
  userTick(blue, 6);
  QCOMPARE(shownIn(w->RedFrames(1)),
           (QStringList{"B05/red", "", "", "", "", "", "", "", "B05/blue", "B06/blue", "", "",
                        "", "", "", ""}));
  // Nine red ticks: the oldest goes, the blue rows stay as they are.
  for (int b = 0; b < 8; ++b)
    if (b != 5) userTick(red, b);
  userTick(red, 9);
  QVERIFY(!red->isTicked(5));
  QVERIFY(blue->isTicked(5));
  QCOMPARE(picks(w->FRedPicks[1]), (Ints{0, 1, 2, 3, 4, 6, 7, 9}));
  QCOMPARE(w->FRedCount[1], 8);
  QCOMPARE(picks(w->FBluePicks[1]), (Ints{5, 6}));
  QCOMPARE(w->FBlueCount[1], 2);
  QCOMPARE(shownIn(w->BlueFrames(1)), (QStringList{"B05/blue", "B06/blue", "", "", "", "", "", ""}));
  QCOMPARE(shownIn(w->ImageRed[1][7]), QStringLiteral("B09/red"));
  // Nine blue ticks likewise.
  for (int b = 10; b < 17; ++b) userTick(blue, b);
  QCOMPARE(picks(w->FBluePicks[1]), (Ints{6, 10, 11, 12, 13, 14, 15, 16}));
  QVERIFY(!blue->isTicked(5));
  QCOMPARE(w->FBlueLast[1], 7);
  QCOMPARE(shownIn(w->ImageBlue[1][0]), QStringLiteral("B06/blue"));
  QCOMPARE(shownIn(w->ImageRed[1][0]), QStringLiteral("B00/red"));
}

// A portrait that cannot be loaded leaves its own frame empty and stops
// nothing: the tables are right, the later portraits are drawn, and one
// warning lists it. Ticking that bot again shows no second box while its file
// is unchanged.
void TestLineupWindow::missingPortraitLeavesItsFrameEmpty() {
  QFile::remove(FSandbox->file(QStringLiteral("players/m2_default.jpg")));
  auto w = makeWindow();
  userRules(*w, 0);
  TCheckListBox* list = w->CheckListBoxRed[0];
  userTick(list, 1);
  userTick(list, 2);  // its portrait is missing
  userTick(list, 3);
  QCOMPARE(int(Dialogs::shown().size()), 1);
  const Dialogs::Shown box = Dialogs::shown().back();
  QCOMPARE(box.icon, Dialogs::Icon::Warning);
  QCOMPARE(box.caption, QStringLiteral("Q3A Tarvenol"));
  const QString missing = FSandbox->file(QStringLiteral("players/m2_default.jpg"));
  QCOMPARE(box.text, QStringLiteral("This picture could not be loaded:\n\n") + missing +
                         QStringLiteral("\nCannot open file ") + missing + '.');
  QCOMPARE(picks(w->FRedPicks[0]), (Ints{1, 2, 3}));
  QCOMPARE(w->FRedCount[0], 3);
  QCOMPARE(w->FRedLast[0], 2);
  QCOMPARE(shownIn(w->RedFrames(0)).mid(0, 4), (QStringList{"B01", "", "B03", ""}));
  userTick(list, 2, false);
  userTick(list, 2);
  QCOMPARE(int(Dialogs::shown().size()), 1);
  QCOMPARE(picks(w->FRedPicks[0]), (Ints{1, 3, 2}));
  QCOMPARE(shownIn(w->RedFrames(0)).mid(0, 4), (QStringList{"B01", "B03", "", ""}));
}

// Portraits shown before are not read again on every tick, but a picture
// file that changed is.
void TestLineupWindow::changedPortraitFileIsReadAgain() {
  auto w = makeWindow();
  userRules(*w, 0);
  TCheckListBox* list = w->CheckListBoxRed[0];
  userTick(list, 1);
  QCOMPARE(shownIn(w->ImageRed[0][0]), QStringLiteral("B01"));
  // B01's portrait now shows B07's colours (a larger file: another stamp).
  QFile::remove(FSandbox->file(QStringLiteral("players/m1_default.jpg")));
  QFile::copy(FSandbox->file(QStringLiteral("players/m7_default.jpg")),
              FSandbox->file(QStringLiteral("players/m1_default.jpg")));
  userTick(list, 2);
  QCOMPARE(shownIn(w->RedFrames(0)).mid(0, 2), (QStringList{"B07", "B02"}));
  // A file that went away is an error, not the old picture.
  QFile::remove(FSandbox->file(QStringLiteral("players/m2_default.jpg")));
  userTick(list, 3);
  QCOMPARE(int(Dialogs::shown().size()), 1);
  QCOMPARE(shownIn(w->RedFrames(0)).mid(0, 4), (QStringList{"B07", "", "B03", ""}));
}

QTEST_MAIN(TestLineupWindow)
#include "test_lineup_window.moc"
