// SPDX-License-Identifier: MIT
// The bot lists of the map slots in the window: ticks by the user, the
// line-up tables, and the portraits loaded into the slot's frames.
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QtTest>
#include <set>

#include "editing/Random.h"
#include "tests/editing/LineupWindow.h"
#include "tests/support/QtTestRun.h"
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
  void levelsByKeysShowAndGoWithTheTick();
  void levelMenuByMouseAndKeyboard();
  void generatorDrawsLevelsAroundTheGroup();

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


void TestLineupWindow::levelsByKeysShowAndGoWithTheTick() {
  auto w = makeWindow();  // Team Deathmatch
  TCheckListBox* red = w->CheckListBoxRed[0];
  userTick(red, 3);
  userTick(red, 5);
  red->setCurrentRow(5);
  QTest::keyClick(red, Qt::Key_2);
  QCOMPARE(w->FRedLevels[0][5], 2);
  QCOMPARE(red->itemText(5), QStringLiteral("B05"));  // the name stays the text
  QCOMPARE(red->itemToolTip(5), QStringLiteral("Skill: Bring it on"));
  QCOMPARE(red->items()->index(5).data(Qt::AccessibleDescriptionRole).toString(),
           QStringLiteral("Skill: Bring it on"));
  QCOMPARE(red->itemToolTip(3), QStringLiteral("Skill: as Bot Skill"));
  QCOMPARE(red->itemLevel(5), 2);
  // The portrait of the second pick carries the badge; the first none.
  QCOMPARE(w->ImageRed[0][1]->badge(), 2);
  QCOMPARE(w->ImageRed[0][0]->badge(), 0);

  // Typing a name still finds the bot.
  red->keyboardSearch(QStringLiteral("B07"));
  QCOMPARE(red->currentRow(), 7);

  // 0 goes back to the group; unticking forgets a level, ticking again does not bring it back.
  red->setCurrentRow(5);
  QTest::keyClick(red, Qt::Key_0);
  QCOMPARE(w->FRedLevels[0][5], 0);
  QCOMPARE(red->itemToolTip(5), QStringLiteral("Skill: as Bot Skill"));
  QTest::keyClick(red, Qt::Key_5);
  QCOMPARE(w->ImageRed[0][1]->badge(), 5);
  userTick(red, 5, false);
  QCOMPARE(w->FRedLevels[0][5], 0);
  QCOMPARE(w->ImageRed[0][1]->badge(), 0);
  userTick(red, 5);
  QCOMPARE(w->FRedLevels[0][5], 0);

  // A blue bot's level is its own list's; 6 is no level.
  TCheckListBox* blue = w->CheckListBoxBlue[0];
  userTick(blue, 5);
  blue->setCurrentRow(5);
  QTest::keyClick(blue, Qt::Key_4);
  QTest::keyClick(blue, Qt::Key_6);
  QCOMPARE(w->FBlueLevels[0][5], 4);
  QCOMPARE(w->FRedLevels[0][5], 0);
  QCOMPARE(w->ImageBlue[0][0]->badge(), 4);

  // The script carries each level, the group's (here 3) for the others.
  control<TRadioGroup>(*w, "RadioSkill")->setItemIndex(2);
  red->setCurrentRow(3);
  QTest::keyClick(red, Qt::Key_1);
  w->BuildScript();
  QCOMPARE(w->Memo1[6], QStringLiteral("set add_1r \"addbot B03 1 red;addbot B05 3 red;\""));
  QCOMPARE(w->Memo1[7], QStringLiteral("set add_1b \"addbot B05 4 blue;\""));
}

void TestLineupWindow::levelMenuByMouseAndKeyboard() {
  auto w = makeWindow();
  userRules(*w, 1);  // Tournament: the highlighted bot, ticked or not
  TCheckListBox* red = w->CheckListBoxRed[2];
  red->setCurrentRow(6);
  QStringList offered;
  // Answers the menu once it is up: the level named `choice`.
  auto answer = [&](const QString& choice) {
    QTimer::singleShot(0, [&, choice] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      offered.clear();
      for (QAction* action : menu->actions())
        if (!action->isSeparator()) offered << action->text() + (action->isChecked() ? "*" : "");
      for (QAction* action : menu->actions())
        if (action->text() == choice) action->trigger();
      menu->close();
    });
  };
  answer(QStringLiteral("Hurt me plenty"));
  QTest::keyClick(red, Qt::Key_F10, Qt::ShiftModifier);
  QCOMPARE(offered, QStringList({"I can win", "Bring it on", "Hurt me plenty", "Hardcore",
                                 "Nightmare!", "As Bot Skill*"}));
  QCOMPARE(w->FRedLevels[2][6], 3);

  answer(QStringLiteral("As Bot Skill"));
  QTest::keyClick(red, Qt::Key_Menu);
  QCOMPARE(offered.at(2), QStringLiteral("Hurt me plenty*"));
  QCOMPARE(w->FRedLevels[2][6], 0);

  // Right-click names the bot under the mouse and highlights it.
  answer(QStringLiteral("Nightmare!"));
  const QPoint at = red->itemRect(1).center();
  QContextMenuEvent click(QContextMenuEvent::Mouse, at, red->viewport()->mapToGlobal(at));
  QApplication::sendEvent(red->viewport(), &click);
  QCOMPARE(red->currentRow(), 1);
  QCOMPARE(w->FRedLevels[2][1], 5);

  // The duel's bot plays at its level; the other slots at the group's.
  w->TrackBar1->setValue(3);
  control<TRadioGroup>(*w, "RadioSkill")->setItemIndex(1);
  w->BuildScript();
  QVERIFY2(w->Memo1.join('\n').contains(QStringLiteral("addbot B01 5;")), qPrintable(w->Memo1.join('\n')));
  QVERIFY(w->Memo1.join('\n').contains(QStringLiteral("addbot B00 2;")));
}

void TestLineupWindow::generatorDrawsLevelsAroundTheGroup() {
  // The window seeds the generator when it is built, so the seed is fixed first.
  TRandom::setFixedSeed(77);
  auto w = makeWindow();
  userRules(*w, 0);
  w->UpDown6->setValue(12);
  w->RadioGroup3->setItemIndex(0);
  for (const auto& [group, allowed] : {std::pair{0, std::set<int>{1, 2}},
                                       std::pair{2, std::set<int>{2, 3, 4}}}) {
    control<TRadioGroup>(*w, "RadioSkill")->setItemIndex(group);
    w->CheckRandomSkills->setChecked(true);
    w->Button2->click();
    std::set<int> seen;
    for (int j = 0; j < w->FRedCount[0]; ++j) seen.insert(w->FRedLevels[0][std::size_t(w->FRedPicks[0][j])]);
    QCOMPARE(w->FRedCount[0], 12);
    QCOMPARE(seen, allowed);  // twelve draws reach every allowed level here
    // Unticked, generated bots follow the group again.
    w->CheckRandomSkills->setChecked(false);
    w->Button2->click();
    for (int level : w->FRedLevels[0]) QCOMPARE(level, 0);
  }
  TRandom::setFixedSeed(std::nullopt);
}

TARVENOL_QTEST_MAIN(TestLineupWindow)
#include "test_lineup_window.moc"
