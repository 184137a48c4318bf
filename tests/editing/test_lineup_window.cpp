// SPDX-License-Identifier: MIT
// The bot lists of the map slots in the window: ticks by the user, the
// line-up tables, and the portraits loaded into the slot's frames.
#include <QCheckBox>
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

namespace {

// "B03" and so on: the bots' names, in the order given.
QStringList names(std::initializer_list<int> bots) {
  QStringList out;
  for (int b : bots) out << QStringLiteral("B%1").arg(b, 2, 10, QLatin1Char('0'));
  return out;
}

// The sixteen portrait frames of the slot on show: the red rows, then the
// blue rows (the red list's too without teams).
std::array<TImage*, 16> frames(const TForm1& w) {
  std::array<TImage*, 16> all{};
  for (int f = 0; f < 8; ++f) {
    all[std::size_t(f)] = control<TImage>(w, qPrintable(QStringLiteral("ImageRed%1").arg(f + 1)));
    all[std::size_t(8 + f)] =
        control<TImage>(w, qPrintable(QStringLiteral("ImageBlue%1").arg(f + 1)));
  }
  return all;
}
std::array<TImage*, 8> blueFrames(const TForm1& w) {
  std::array<TImage*, 8> blue{};
  for (int f = 0; f < 8; ++f)
    blue[std::size_t(f)] = control<TImage>(w, qPrintable(QStringLiteral("ImageBlue%1").arg(f + 1)));
  return blue;
}
TImage* redFrame(const TForm1& w, int f) {
  return control<TImage>(w, qPrintable(QStringLiteral("ImageRed%1").arg(f + 1)));
}
TImage* blueFrame(const TForm1& w, int f) {
  return control<TImage>(w, qPrintable(QStringLiteral("ImageBlue%1").arg(f + 1)));
}

void setMapCount(TForm1& w, int count) { control<QSlider>(w, "TrackBar1")->setValue(count); }
int redLevel(TForm1& w, int slot, int bot) {
  return w.cycle().level(slot, Team::Red, names({bot}).front().toStdString());
}
int blueLevel(TForm1& w, int slot, int bot) {
  return w.cycle().level(slot, Team::Blue, names({bot}).front().toStdString());
}

}  // namespace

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
  setMapCount(*w, 10);
  for (int s = 0; s < 10; ++s) {
    showSlot(*w, s);
    QCOMPARE(w->cycle().shownSlot(), s);
    for (Team team : {Team::Red, Team::Blue}) {
      TCheckListBox* list = botList(*w, team);
      QCOMPARE(list->count(), kTeamBots);  // the solo bot is in no list
      QCOMPARE(list->itemBytes(17), std::string("B17"));
      QCOMPARE(list->tickedCount(), 0);
      QCOMPARE(list->currentRow(), 0);
      QCOMPARE(lineupOf(*w, s, team), QStringList());
    }
    QCOMPARE(shownIn(frames(*w)), QStringList(16, QString()));
  }
}

void TestLineupWindow::freeForAllDropsTheOldestOfSeventeen() {
  auto w = makeWindow();
  userRules(*w, 0);
  QCOMPARE(w->cycle().limit(Team::Red), 16);
  setMapCount(*w, 4);
  // Ticked in reverse list order: the portraits follow the ticks, not the list.
  for (int b = 16; b >= 0; --b) userTick(*w, 3, Team::Red, b);

  TCheckListBox* list = botList(*w);
  QVERIFY(!list->isTicked(16));  // the first ticked went
  QCOMPARE(list->tickedCount(), 16);
  QStringList portraits;
  for (int b = 15; b >= 0; --b) portraits << names({b});
  QCOMPARE(lineupOf(*w, 3), portraits);
  QCOMPARE(shownIn(frames(*w)), portraits);
  // Other slots saw nothing.
  QCOMPARE(lineupOf(*w, 2), QStringList());
  showSlot(*w, 2);
  QCOMPARE(botList(*w)->tickedCount(), 0);
  QCOMPARE(shownIn(frames(*w)), QStringList(16, QString()));
}

void TestLineupWindow::untickInTheMiddleRedrawsInOrder() {
  auto w = makeWindow();
  userRules(*w, 0);
  for (int b : {4, 2, 9, 0, 7}) userTick(*w, 0, Team::Red, b);
  userTick(*w, 0, Team::Red, 9, false);
  QCOMPARE(lineupOf(*w, 0), names({4, 2, 0, 7}));
  QCOMPARE(botList(*w)->tickedCount(), 4);
  QCOMPARE(shownIn(frames(*w)).mid(0, 5), (QStringList{"B04", "B02", "B00", "B07", ""}));
  for (int b : {4, 2, 0, 7}) userTick(*w, 0, Team::Red, b, false);
  QCOMPARE(lineupOf(*w, 0), QStringList());
  QCOMPARE(botList(*w)->tickedCount(), 0);
  QCOMPARE(shownIn(frames(*w)), QStringList(16, QString()));
}

void TestLineupWindow::tournamentKeepsTheNewestTick() {
  auto w = makeWindow();
  userRules(*w, 1);
  setMapCount(*w, 6);
  userTick(*w, 5, Team::Red, 3);
  userTick(*w, 5, Team::Red, 11);
  TCheckListBox* list = botList(*w);
  QVERIFY(!list->isTicked(3));
  QVERIFY(list->isTicked(11));
  QCOMPARE(lineupOf(*w, 5), names({11}));
  QStringList expected(16, QString());
  expected[0] = QStringLiteral("B11");
  QCOMPARE(shownIn(frames(*w)), expected);
}

void TestLineupWindow::teamListsAreIndependent() {
  auto w = makeWindow();  // Team Deathmatch by default
  QCOMPARE(w->cycle().limit(Team::Red), 8);
  QCOMPARE(w->cycle().limit(Team::Blue), 8);
  setMapCount(*w, 2);
  // The same bot on both sides.
  userTick(*w, 1, Team::Blue, 5);
  userTick(*w, 1, Team::Red, 5);
  userTick(*w, 1, Team::Blue, 6);
  QCOMPARE(shownIn(frames(*w)),
           (QStringList{"B05/red", "", "", "", "", "", "", "", "B05/blue", "B06/blue", "", "",
                        "", "", "", ""}));
  // Nine red ticks: the oldest goes, the blue rows stay as they are.
  for (int b = 0; b < 8; ++b)
    if (b != 5) userTick(*w, 1, Team::Red, b);
  userTick(*w, 1, Team::Red, 9);
  TCheckListBox* red = botList(*w, Team::Red);
  TCheckListBox* blue = botList(*w, Team::Blue);
  QVERIFY(!red->isTicked(5));
  QVERIFY(blue->isTicked(5));
  QCOMPARE(lineupOf(*w, 1, Team::Red), names({0, 1, 2, 3, 4, 6, 7, 9}));
  QCOMPARE(red->tickedCount(), 8);
  QCOMPARE(lineupOf(*w, 1, Team::Blue), names({5, 6}));
  QCOMPARE(blue->tickedCount(), 2);
  QCOMPARE(shownIn(blueFrames(*w)), (QStringList{"B05/blue", "B06/blue", "", "", "", "", "", ""}));
  QCOMPARE(shownIn(redFrame(*w, 7)), QStringLiteral("B09/red"));
  // Nine blue ticks likewise.
  for (int b = 10; b < 17; ++b) userTick(*w, 1, Team::Blue, b);
  QCOMPARE(lineupOf(*w, 1, Team::Blue), names({6, 10, 11, 12, 13, 14, 15, 16}));
  QVERIFY(!blue->isTicked(5));
  QCOMPARE(blue->tickedCount(), 8);
  QCOMPARE(shownIn(blueFrame(*w, 0)), QStringLiteral("B06/blue"));
  QCOMPARE(shownIn(redFrame(*w, 0)), QStringLiteral("B00/red"));
  // Slot 1 alone changed.
  QCOMPARE(lineupOf(*w, 0, Team::Red), QStringList());
  QCOMPARE(lineupOf(*w, 0, Team::Blue), QStringList());
}

// A portrait that cannot be loaded leaves its own frame empty and stops
// nothing: the tables are right, the later portraits are drawn, and one
// warning lists it. Ticking that bot again shows no second box while its file
// is unchanged.
void TestLineupWindow::missingPortraitLeavesItsFrameEmpty() {
  QFile::remove(FSandbox->file(QStringLiteral("players/m2_default.jpg")));
  auto w = makeWindow();
  userRules(*w, 0);
  userTick(*w, 0, Team::Red, 1);
  userTick(*w, 0, Team::Red, 2);  // its portrait is missing
  userTick(*w, 0, Team::Red, 3);
  QCOMPARE(int(Dialogs::shown().size()), 1);
  const Dialogs::Shown box = Dialogs::shown().back();
  QCOMPARE(box.icon, Dialogs::Icon::Warning);
  QCOMPARE(box.caption, QStringLiteral("Q3A Tarvenol"));
  const QString missing = FSandbox->file(QStringLiteral("players/m2_default.jpg"));
  QCOMPARE(box.text, QStringLiteral("This picture could not be loaded:\n\n") + missing +
                         QStringLiteral("\nCannot open file ") + missing + '.');
  QCOMPARE(lineupOf(*w, 0), names({1, 2, 3}));
  QCOMPARE(botList(*w)->tickedCount(), 3);
  QCOMPARE(shownIn(frames(*w)).mid(0, 4), (QStringList{"B01", "", "B03", ""}));
  userTick(*w, 0, Team::Red, 2, false);
  userTick(*w, 0, Team::Red, 2);
  QCOMPARE(int(Dialogs::shown().size()), 1);
  QCOMPARE(lineupOf(*w, 0), names({1, 3, 2}));
  QCOMPARE(shownIn(frames(*w)).mid(0, 4), (QStringList{"B01", "B03", "", ""}));
}

// Portraits shown before are not read again on every tick, but a picture
// file that changed is.
void TestLineupWindow::changedPortraitFileIsReadAgain() {
  auto w = makeWindow();
  userRules(*w, 0);
  userTick(*w, 0, Team::Red, 1);
  QCOMPARE(shownIn(redFrame(*w, 0)), QStringLiteral("B01"));
  // B01's portrait now shows B07's colours (a larger file: another stamp).
  QFile::remove(FSandbox->file(QStringLiteral("players/m1_default.jpg")));
  QFile::copy(FSandbox->file(QStringLiteral("players/m7_default.jpg")),
              FSandbox->file(QStringLiteral("players/m1_default.jpg")));
  userTick(*w, 0, Team::Red, 2);
  QCOMPARE(shownIn(frames(*w)).mid(0, 2), (QStringList{"B07", "B02"}));
  // A file that went away is an error, not the old picture.
  QFile::remove(FSandbox->file(QStringLiteral("players/m2_default.jpg")));
  userTick(*w, 0, Team::Red, 3);
  QCOMPARE(int(Dialogs::shown().size()), 1);
  QCOMPARE(shownIn(frames(*w)).mid(0, 4), (QStringList{"B07", "", "B03", ""}));
}


void TestLineupWindow::levelsByKeysShowAndGoWithTheTick() {
  auto w = makeWindow();  // Team Deathmatch
  TCheckListBox* red = botList(*w, Team::Red);
  userTick(*w, 0, Team::Red, 3);
  userTick(*w, 0, Team::Red, 5);
  red->setCurrentRow(5);
  QTest::keyClick(red, Qt::Key_2);
  QCOMPARE(redLevel(*w, 0, 5), 2);
  QCOMPARE(red->itemText(5), QStringLiteral("B05"));  // the name stays the text
  QCOMPARE(red->itemToolTip(5), QStringLiteral("Skill: Bring it on"));
  QCOMPARE(red->items()->index(5).data(Qt::AccessibleDescriptionRole).toString(),
           QStringLiteral("Skill: Bring it on"));
  QCOMPARE(red->itemToolTip(3), QStringLiteral("Skill: as Bot Skill"));
  QCOMPARE(red->itemLevel(5), 2);
  // The portrait of the second pick carries the badge; the first none.
  QCOMPARE(redFrame(*w, 1)->badge(), 2);
  QCOMPARE(redFrame(*w, 0)->badge(), 0);

  // Typing a name still finds the bot.
  red->keyboardSearch(QStringLiteral("B07"));
  QCOMPARE(red->currentRow(), 7);

  // 0 goes back to the group; unticking forgets a level, ticking again does not bring it back.
  red->setCurrentRow(5);
  QTest::keyClick(red, Qt::Key_0);
  QCOMPARE(redLevel(*w, 0, 5), 0);
  QCOMPARE(red->itemToolTip(5), QStringLiteral("Skill: as Bot Skill"));
  QTest::keyClick(red, Qt::Key_5);
  QCOMPARE(redFrame(*w, 1)->badge(), 5);
  userTick(*w, 0, Team::Red, 5, false);
  QCOMPARE(redLevel(*w, 0, 5), 0);
  QCOMPARE(redFrame(*w, 1)->badge(), 0);
  userTick(*w, 0, Team::Red, 5);
  QCOMPARE(redLevel(*w, 0, 5), 0);

  // A blue bot's level is its own list's; 6 is no level.
  TCheckListBox* blue = botList(*w, Team::Blue);
  userTick(*w, 0, Team::Blue, 5);
  blue->setCurrentRow(5);
  QTest::keyClick(blue, Qt::Key_4);
  QTest::keyClick(blue, Qt::Key_6);
  QCOMPARE(blueLevel(*w, 0, 5), 4);
  QCOMPARE(redLevel(*w, 0, 5), 0);
  QCOMPARE(blueFrame(*w, 0)->badge(), 4);

  // The script carries each level, the group's (here 3) for the others.
  control<TRadioGroup>(*w, "RadioSkill")->setItemIndex(2);
  red->setCurrentRow(3);
  QTest::keyClick(red, Qt::Key_1);
  w->BuildScript();
  QCOMPARE(w->script()[6], QStringLiteral("set add_1r \"addbot B03 1 red;addbot B05 3 red;\""));
  QCOMPARE(w->script()[7], QStringLiteral("set add_1b \"addbot B05 4 blue;\""));
}

void TestLineupWindow::levelMenuByMouseAndKeyboard() {
  auto w = makeWindow();
  userRules(*w, 1);  // Tournament: the highlighted bot, ticked or not
  // Three maps: the duel's bot of the third is set below, the others keep theirs.
  setMapCount(*w, 3);
  showSlot(*w, 2);
  TCheckListBox* red = botList(*w, Team::Red);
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
  QCOMPARE(redLevel(*w, 2, 6), 3);

  answer(QStringLiteral("As Bot Skill"));
  QTest::keyClick(red, Qt::Key_Menu);
  QCOMPARE(offered.at(2), QStringLiteral("Hurt me plenty*"));
  QCOMPARE(redLevel(*w, 2, 6), 0);

  // Right-click names the bot under the mouse and highlights it.
  answer(QStringLiteral("Nightmare!"));
  const QPoint at = red->itemRect(1).center();
  QContextMenuEvent click(QContextMenuEvent::Mouse, at, red->viewport()->mapToGlobal(at));
  QApplication::sendEvent(red->viewport(), &click);
  QCOMPARE(red->currentRow(), 1);
  QCOMPARE(redLevel(*w, 2, 1), 5);

  // The duel's bot plays at its level; the other slots at the group's.
  control<TRadioGroup>(*w, "RadioSkill")->setItemIndex(1);
  w->BuildScript();
  const QString script = w->script().join('\n');
  QVERIFY2(script.contains(QStringLiteral("addbot B01 5;")), qPrintable(script));
  QVERIFY(script.contains(QStringLiteral("addbot B00 2;")));
}

void TestLineupWindow::generatorDrawsLevelsAroundTheGroup() {
  // The window seeds the generator when it is built, so the seed is fixed first.
  TRandom::setFixedSeed(77);
  auto w = makeWindow();
  userRules(*w, 0);
  control<TSpinner>(*w, "UpDown6")->setValue(12);
  control<TRadioGroup>(*w, "RadioGroup3")->setItemIndex(0);
  QCheckBox* randomSkills = control<QCheckBox>(*w, "CheckRandomSkills");
  QPushButton* generate = control<QPushButton>(*w, "Button2");
  for (const auto& [group, allowed] : {std::pair{0, std::set<int>{1, 2}},
                                       std::pair{2, std::set<int>{2, 3, 4}}}) {
    control<TRadioGroup>(*w, "RadioSkill")->setItemIndex(group);
    randomSkills->setChecked(true);
    generate->click();
    std::set<int> seen;
    const std::vector<Pick> drawn = w->cycle().lineup(0, Team::Red);
    for (const Pick& pick : drawn) seen.insert(pick.level);
    QCOMPARE(int(drawn.size()), 12);
    QCOMPARE(seen, allowed);  // twelve draws reach every allowed level here
    // Unticked, generated bots follow the group again.
    randomSkills->setChecked(false);
    generate->click();
    for (int b = 0; b < kTeamBots; ++b) QCOMPARE(redLevel(*w, 0, b), 0);
  }
  TRandom::setFixedSeed(std::nullopt);
}

TARVENOL_QTEST_MAIN(TestLineupWindow)
#include "test_lineup_window.moc"
