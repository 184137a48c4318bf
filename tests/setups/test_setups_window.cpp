// SPDX-License-Identifier: MIT
// The window's cycle survives a restart, maps and bots found by name, and
// named setups bring back everything a match needs.
#include <QDir>
#include <QAbstractItemView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTabWidget>
#include <QStatusBar>
#include <QtTest>

#include "ini/IniFile.h"
#include "setups/CycleStore.h"
#include "tests/support/FifoWatch.h"
#include "tests/editing/LineupWindow.h"
#include "tests/support/QtTestRun.h"
#include "script/ScriptLimits.h"
#include "ui/Dialogs.h"

using namespace TestSupport;
using namespace LineupWindow;
using Ints = std::vector<int>;

namespace {

QSlider* mapCount(const TForm1& w) { return control<QSlider>(w, "TrackBar1"); }

// The items of a list that are ticked, in list order.
Ints tickedItems(const TCheckListBox* list) {
  Ints ticked;
  for (int i = 0; i < list->count(); ++i)
    if (list->isTicked(i)) ticked.push_back(i);
  return ticked;
}

// One row of portraits of the slot on show: "ImageRed" or "ImageBlue".
std::array<TImage*, 8> frames(const TForm1& w, const char* row) {
  std::array<TImage*, 8> found{};
  for (int f = 0; f < 8; ++f)
    found[std::size_t(f)] = control<TImage>(w, QStringLiteral("%1%2").arg(QLatin1String(row)).arg(f + 1).toLatin1());
  return found;
}

// Sets a slot's own limits in its spinners, as the user types them; blank
// for none.
void setLimits(TForm1& w, int slot, const MapLimits& limits) {
  showSlot(w, slot);
  control<TBlankSpinner>(w, "SpinFragLimit")->setNumber(limits.frag);
  control<TBlankSpinner>(w, "SpinTimeLimit")->setNumber(limits.time);
  control<TBlankSpinner>(w, "SpinCaptureLimit")->setNumber(limits.capture);
}

// Whether the game takes the whole script: no line over the console's
// longest, the file no larger than its command buffer.
bool withinTheGamesLimits(const QStringList& script) {
  std::size_t bytes = 0;
  for (const QString& line : script) {
    const std::size_t size = std::size_t(line.toUtf8().size());
    if (size > kLongestConsoleLine) return false;
    bytes += size + 2;
  }
  return bytes <= kLargestScript;
}

}  // namespace

class TestSetupsWindow : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    FSandbox = std::make_unique<Sandbox>();
    writeCatalogue(*FSandbox);
  }
  void cleanup() {
    Dialogs::setDialogHook(nullptr);
    FSandbox.reset();
  }
  void cycleComesBackAfterARestart();
  void tournamentBotsAndLevelsComeBack();
  void mapLimitsComeBackAndStartEachStep();
  void setupsSaveLoadAndDelete();
  void badSetupFilesChangeNothing();
  void thirtyTwoMapsComeBackAndOptionsKeepTheirMeaning();
  void pagesNotOnShowAreMadeWhenNeeded();
  void setupFilesThatAreNotRegularNeverHoldTheStart();
  void noSetupIsReplacedWithoutAQuestion();
  void setupNamesAreShownAsText();

 private:
  // Answers the name dialog of "Save…" with `name`.
  void answerName(const QString& name) {
    Dialogs::setDialogHook([name](QDialog* dialog) {
      auto* input = qobject_cast<QInputDialog*>(dialog);
      if (!input) return int(QDialog::Rejected);
      input->setTextValue(name);
      return int(QDialog::Accepted);
    });
  }
  std::unique_ptr<Sandbox> FSandbox;
};

void TestSetupsWindow::cycleComesBackAfterARestart() {
  {
    auto w = makeWindow();  // Team Deathmatch
    mapCount(*w)->setValue(3);
    chooseMap(*w, 1, "m_teams2");
    for (int b : {7, 2, 4}) userTick(*w, 1, Team::Red, b);
    for (int b : {9, 11}) userTick(*w, 1, Team::Blue, b);
    botList(*w)->setCurrentRow(4);
    QTest::keyClick(botList(*w), Qt::Key_5);
    botList(*w, Team::Blue)->setCurrentRow(11);
    QTest::keyClick(botList(*w, Team::Blue), Qt::Key_1);
    showSlot(*w, 1);
    QVERIFY(w->close());
  }
  // An import puts a map in front of the others and a bot goes missing: the
  // slot keeps its map by name, the bot is left out with one line.
  QByteArray ini = FSandbox->read("KORVENTA.INI");
  QVERIFY(ini.contains("[Cycle]"));
  ini.replace("[Maps]\n", "[Maps]\nm_new=New,1,1,1\n");
  ini.replace("B02=1,m2_default\n", "");
  FSandbox->writeIni(ini);
  Dialogs::clearShown();
  auto w = makeWindow();
  QVERIFY2(Dialogs::shown().empty(), boxes().constData());
  QCOMPARE(mapCount(*w)->value(), 3);
  QCOMPARE(w->cycle().shownSlot(), 1);
  QCOMPARE(control<QTabWidget>(*w, "PageControl2")->currentIndex(), 1);
  QCOMPARE(mapList(*w)->currentText(), QStringLiteral("m_teams2"));
  // B02 is gone, so the items after it moved up one place.
  const TCheckListBox* red = botList(*w);
  const TCheckListBox* blue = botList(*w, Team::Blue);
  QCOMPARE(lineupOf(*w, 1), QStringList({"B07", "B04"}));
  QCOMPARE(tickedItems(red), Ints({3, 6}));
  QCOMPARE(red->itemBytes(6), std::string("B07"));
  QCOMPARE(red->itemBytes(3), std::string("B04"));
  QCOMPARE(w->cycle().level(1, Team::Red, "B04"), 5);
  QCOMPARE(red->itemLevel(3), 5);
  QCOMPARE(lineupOf(*w, 1, Team::Blue), QStringList({"B09", "B11"}));
  QCOMPARE(tickedItems(blue), Ints({8, 10}));
  QCOMPARE(w->cycle().level(1, Team::Blue, "B11"), 1);
  QCOMPARE(blue->itemLevel(10), 1);
  QCOMPARE(shownIn(frames(*w, "ImageRed")).mid(0, 3), QStringList({"B07/red", "B04/red", ""}));
  QCOMPARE(control<TImage>(*w, "ImageRed2")->badge(), 5);
  QCOMPARE(w->statusBar()->currentMessage(),
           QStringLiteral("Not in the catalogue any more, left out of the cycle: B02"));
  w->BuildScript();
  QCOMPARE(w->script()[10], QStringLiteral("set add_2r \"addbot B07 4 red;addbot B04 5 red;\""));
  QCOMPARE(w->script()[11], QStringLiteral("set add_2b \"addbot B09 4 blue;addbot B11 1 blue;\""));
}

void TestSetupsWindow::tournamentBotsAndLevelsComeBack() {
  {
    auto w = makeWindow();
    userRules(*w, 1);
    mapCount(*w)->setValue(2);
    showSlot(*w, 1);
    botList(*w)->setCurrentRow(8);
    QTest::keyClick(botList(*w), Qt::Key_2);
    QVERIFY(w->close());
  }
  auto w = makeWindow();
  QCOMPARE(w->cycle().tourney(1), (Pick{"B08", 2}));
  QCOMPARE(w->cycle().tourney(0), (Pick{"B00", 0}));
  showSlot(*w, 1);
  QCOMPARE(botList(*w)->currentRow(), 8);
  QCOMPARE(botList(*w)->itemLevel(8), 2);
  showSlot(*w, 0);
  QCOMPARE(botList(*w)->currentRow(), 0);
  w->BuildScript();
  QVERIFY(w->script().join('\n').contains("addbot B08 2;"));
}

// Each map's own limits come back after a restart, and every map's step of
// the script starts with its limits, the Options page's where it has none.
void TestSetupsWindow::mapLimitsComeBackAndStartEachStep() {
  {
    auto w = makeWindow();
    userRules(*w, 3);
    mapCount(*w)->setValue(3);
    setLimits(*w, 0, {1, std::nullopt, 4});
    setLimits(*w, 2, {std::nullopt, 0, std::nullopt});
    QVERIFY(w->close());
  }
  QVERIFY(FSandbox->read("KORVENTA.INI").contains("limits1=1,,4\n"));
  auto w = makeWindow();
  QCOMPARE(w->cycle().limits(0), (MapLimits{1, std::nullopt, 4}));
  QCOMPARE(w->cycle().limits(1), MapLimits());
  QCOMPARE(w->cycle().limits(2), (MapLimits{std::nullopt, 0, std::nullopt}));
  // The slot on show shows its own in its spinners.
  QCOMPARE(w->cycle().shownSlot(), 2);
  QCOMPARE(control<TBlankSpinner>(*w, "SpinFragLimit")->number(), std::nullopt);
  QCOMPARE(control<TBlankSpinner>(*w, "SpinTimeLimit")->number(), std::optional<int>(0));
  control<TSpinner>(*w, "UpDown1")->setValue(30);
  control<TSpinner>(*w, "UpDown2")->setValue(12);
  control<TSpinner>(*w, "UpDown3")->setValue(6);
  w->BuildScript();
  QStringList steps = w->script().filter(QRegularExpression("^set m\\d"));
  QCOMPARE(steps.size(), 3);
  QVERIFY2(steps[0].startsWith("set m1 \"fraglimit 1; timelimit 12; capturelimit 4; map "), qPrintable(steps[0]));
  QVERIFY2(steps[1].startsWith("set m2 \"fraglimit 30; timelimit 12; capturelimit 6; map "), qPrintable(steps[1]));
  QVERIFY2(steps[2].startsWith("set m3 \"fraglimit 30; timelimit 0; capturelimit 6; map "), qPrintable(steps[2]));
}

void TestSetupsWindow::setupsSaveLoadAndDelete() {
  auto w = makeWindow();
  QCOMPARE(control<TComboBox>(*w, "ComboSetup")->count(), 0);
  QCOMPARE(control<TComboBox>(*w, "ComboSetup")->accessibleName(), QStringLiteral("Setup"));
  control<QLineEdit>(*w, "Edit9")->setText(QDir::toNativeSeparators(FSandbox->path() + "baseq3"));
  userRules(*w, 0);
  mapCount(*w)->setValue(2);
  control<TSpinner>(*w, "UpDown1")->setValue(33);
  control<QLineEdit>(*w, "EditFsGame")->setText("osp");
  for (int b : {5, 1}) userTick(*w, 1, Team::Red, b);
  botList(*w)->setCurrentRow(1);
  QTest::keyClick(botList(*w), Qt::Key_3);
  setLimits(*w, 1, {std::nullopt, 9, std::nullopt});
  w->BuildScript();
  const QStringList script = w->script();
  QVERIFY(script.join('\n').contains("set m2 \"fraglimit 33; timelimit 9; capturelimit "));
  const std::string arguments = w->BuildCommandLine();

  answerName("Solo / night");
  control<QPushButton>(*w, "ButtonSaveSetup")->click();
  QCOMPARE(control<TComboBox>(*w, "ComboSetup")->count(), 1);
  QCOMPARE(control<TComboBox>(*w, "ComboSetup")->currentText(), QStringLiteral("Solo / night"));
  QVERIFY(QFile::exists(FSandbox->path() + "setups/Solo _2F night.ini"));

  // Everything changes, the base folder too; choosing the setup brings the
  // match back but keeps this machine's base folder.
  userRules(*w, 3);
  control<TSpinner>(*w, "UpDown1")->setValue(5);
  setLimits(*w, 1, {});
  control<QLineEdit>(*w, "EditFsGame")->setText("other");
  control<QLineEdit>(*w, "Edit9")->setText("/elsewhere/baseq3");
  control<TComboBox>(*w, "ComboSetup")->setCurrentIndex(0);
  emit control<TComboBox>(*w, "ComboSetup")->activated(0);
  QCOMPARE(control<TRadioGroup>(*w, "RadioGroup1")->itemIndex(), 0);
  QCOMPARE(control<TSpinner>(*w, "UpDown1")->value(), 33);
  QCOMPARE(control<QLineEdit>(*w, "EditFsGame")->text(), QStringLiteral("osp"));
  QCOMPARE(control<QLineEdit>(*w, "Edit9")->text(), QStringLiteral("/elsewhere/baseq3"));
  w->BuildScript();
  QCOMPARE(w->script(), script);
  control<QLineEdit>(*w, "Edit9")->setText(QDir::toNativeSeparators(FSandbox->path() + "baseq3"));
  QCOMPARE(w->BuildCommandLine(), arguments);

  // The same name asks before it replaces; No keeps the file.
  const QByteArray saved = FSandbox->read("setups/Solo _2F night.ini");
  control<TSpinner>(*w, "UpDown1")->setValue(44);
  Dialogs::clearShown();
  Dialogs::queueAnswer(Dialogs::No);
  control<QPushButton>(*w, "ButtonSaveSetup")->click();
  QCOMPARE(int(Dialogs::shown().size()), 1);
  QVERIFY2(Dialogs::shown()[0].text.contains("exists"), boxes().constData());
  QCOMPARE(FSandbox->read("setups/Solo _2F night.ini"), saved);
  Dialogs::queueAnswer(Dialogs::Yes);
  control<QPushButton>(*w, "ButtonSaveSetup")->click();
  QVERIFY(FSandbox->read("setups/Solo _2F night.ini").contains("fraglimit=44"));

  // A file copied in shows up at the next start.
  FSandbox->write("setups/copied.ini", FSandbox->read("setups/Solo _2F night.ini")
                                           .replace("name=Solo / night", "name=From a friend"));
  w.reset();
  w = makeWindow();
  QCOMPARE(items(control<TComboBox>(*w, "ComboSetup")),
           QStringList({"From a friend", "Solo / night"}));

  // Delete asks first.
  control<TComboBox>(*w, "ComboSetup")->setCurrentIndex(0);
  emit control<TComboBox>(*w, "ComboSetup")->activated(0);
  Dialogs::clearShown();
  Dialogs::queueAnswer(Dialogs::No);
  control<QPushButton>(*w, "ButtonDeleteSetup")->click();
  QCOMPARE(control<TComboBox>(*w, "ComboSetup")->count(), 2);
  Dialogs::queueAnswer(Dialogs::Yes);
  control<QPushButton>(*w, "ButtonDeleteSetup")->click();
  QCOMPARE(items(control<TComboBox>(*w, "ComboSetup")), QStringList({"Solo / night"}));
  QVERIFY(!QFile::exists(FSandbox->path() + "setups/copied.ini"));
}

void TestSetupsWindow::badSetupFilesChangeNothing() {
  FSandbox->write("setups/broken.ini", "\x01garbage without sections");
  FSandbox->write("setups/gone.ini", "[Options]\nfraglimit=1\n");
  auto w = makeWindow();
  QCOMPARE(items(control<TComboBox>(*w, "ComboSetup")), QStringList({"broken", "gone"}));
  control<TSpinner>(*w, "UpDown1")->setValue(12);
  for (const QString& name : {QStringLiteral("broken"), QStringLiteral("gone")}) {
    if (name == "gone") QFile::remove(FSandbox->path() + "setups/gone.ini");
    Dialogs::clearShown();
    control<TComboBox>(*w, "ComboSetup")
        ->setCurrentIndex(control<TComboBox>(*w, "ComboSetup")->findText(name));
    emit control<TComboBox>(*w, "ComboSetup")
        ->activated(control<TComboBox>(*w, "ComboSetup")->currentIndex());
    QCOMPARE(int(Dialogs::shown().size()), 1);
    QCOMPARE(Dialogs::shown()[0].icon, Dialogs::Icon::Warning);
    QVERIFY2(Dialogs::shown()[0].text.contains(name), qPrintable(Dialogs::shown()[0].text));
    QCOMPARE(control<TSpinner>(*w, "UpDown1")->value(), 12);
  }
}

// A cycle longer than ten maps lives in [Cycle] alone: [Options] counts ten
// maps for an older reader, and the restart and a setup bring back all 32.
void TestSetupsWindow::thirtyTwoMapsComeBackAndOptionsKeepTheirMeaning() {
  {
    auto w = makeWindow();  // Team Deathmatch
    mapCount(*w)->setValue(32);
    for (const int s : {10, 31}) {
      chooseMap(*w, s, "m_teams2");
      for (int b : {3, 1}) userTick(*w, s, Team::Red, b);
      userTick(*w, s, Team::Blue, s == 10 ? 5 : 6);
    }
    showSlot(*w, 31);
    answerName("Long");
    control<QPushButton>(*w, "ButtonSaveSetup")->click();
    QVERIFY(w->close());
  }
  const IniFile ini = IniFile::fromBytes(FSandbox->read("KORVENTA.INI").toStdString());
  QCOMPARE(ini.value("Options", "nMaps"), std::optional<std::string>("10"));
  QVERIFY(ini.value("Options", "lastMap10").has_value());
  QVERIFY(!ini.value("Options", "lastMap11").has_value());
  QCOMPARE(ini.value("Cycle", "maps"), std::optional<std::string>("32"));
  QCOMPARE(ini.value("Cycle", "map32"), std::optional<std::string>("m_teams2"));
  QCOMPARE(ini.value("Cycle", "red32"), std::optional<std::string>("B03,B01"));

  auto check = [](TForm1& w) {
    QCOMPARE(mapCount(w)->value(), 32);
    QCOMPARE(w.cycle().shownSlot(), 31);
    QCOMPARE(control<QTabWidget>(w, "PageControl2")->currentIndex(), 31);
    QCOMPARE(mapList(w)->currentText(), QStringLiteral("m_teams2"));
    for (const int s : {10, 31}) {
      QCOMPARE(w.cycle().map(s), std::string("m_teams2"));
      QCOMPARE(lineupOf(w, s), QStringList({"B03", "B01"}));
      QCOMPARE(lineupOf(w, s, Team::Blue), QStringList({s == 10 ? "B05" : "B06"}));
    }
    w.BuildScript();
    QVERIFY(w.script().contains("set add_32r \"addbot B03 4 red;addbot B01 4 red;\""));
    QVERIFY(w.script().contains("set add_11b \"addbot B05 4 blue;\""));
    QVERIFY(withinTheGamesLimits(w.script()));
  };
  auto w = makeWindow();
  // The portraits are those of the slot on show.
  QCOMPARE(shownIn(frames(*w, "ImageRed")[0]), QStringLiteral("B03/red"));
  QCOMPARE(shownIn(frames(*w, "ImageBlue")[0]), QStringLiteral("B06/blue"));
  showSlot(*w, 10);
  QCOMPARE(shownIn(frames(*w, "ImageRed")[0]), QStringLiteral("B03/red"));
  QCOMPARE(shownIn(frames(*w, "ImageBlue")[0]), QStringLiteral("B05/blue"));
  showSlot(*w, 31);
  check(*w);
  // The setup brings all 32 back over a cycle of two.
  mapCount(*w)->setValue(2);
  control<TComboBox>(*w, "ComboSetup")
      ->setCurrentIndex(control<TComboBox>(*w, "ComboSetup")->findText("Long"));
  emit control<TComboBox>(*w, "ComboSetup")
      ->activated(control<TComboBox>(*w, "ComboSetup")->currentIndex());
  check(*w);
}

TARVENOL_QTEST_MAIN(TestSetupsWindow)
#include "test_setups_window.moc"

// A start shows one map page: the slots not on show hold the stored cycle,
// and their pages hold no controls until they come on show. A page shown
// later draws every portrait of its line-up: without teams, the red list's
// ninth and tenth bots fill the lower rows.
void TestSetupsWindow::pagesNotOnShowAreMadeWhenNeeded() {
  const QStringList ten = {"B00", "B01", "B02", "B03", "B04", "B05", "B06", "B07", "B08", "B09"};
  {
    auto w = makeWindow();
    userRules(*w, 0);  // Free for all
    mapCount(*w)->setValue(3);
    for (int b = 0; b < 10; ++b) userTick(*w, 2, Team::Red, b);
    setLimits(*w, 1, {7, std::nullopt, std::nullopt});
    chooseMap(*w, 2, mapList(*w)->itemText(1));
    showSlot(*w, 0);
    QVERIFY(w->close());
  }
  Dialogs::clearShown();
  auto w = makeWindow();
  QCOMPARE(w->cycle().shownSlot(), 0);
  QVERIFY(control<QWidget>(*w, "TabSheetMap1")->findChild<TCheckListBox*>());
  for (const char* page : {"TabSheetMap2", "TabSheetMap3", "TabSheetMap32"})
    QVERIFY2(!control<QWidget>(*w, page)->findChild<TCheckListBox*>(), page);
  // What the slots not on show hold.
  QCOMPARE(lineupOf(*w, 2), ten);
  QVERIFY(w->cycle().isPicked(2, Team::Red, "B09") && !w->cycle().isPicked(2, Team::Red, "B10"));
  QCOMPARE(w->cycle().map(2), mapList(*w)->itemText(1).toStdString());
  QCOMPARE(w->cycle().limits(1).frag, std::optional<int>(7));

  w->show();
  QVERIFY(QTest::qWaitForWindowExposed(w.get()));
  QVERIFY(shownIn(frames(*w, "ImageRed")).join(QString()).isEmpty());
  showSlot(*w, 1);
  QCOMPARE(control<TBlankSpinner>(*w, "SpinFragLimit")->number(), std::optional<int>(7));
  showSlot(*w, 2);
  QVERIFY(control<QWidget>(*w, "TabSheetMap3")->findChild<TCheckListBox*>());
  QCOMPARE(mapList(*w)->currentIndex(), 1);
  QCOMPARE(botList(*w)->tickedCount(), 10);
  QCOMPARE(control<QLabel>(*w, "LabelRedBots")->text(), QStringLiteral("Choose bots:"));
  QVERIFY(botList(*w)->isVisible() && botList(*w, Team::Blue)->isHidden());
  QCOMPARE(shownIn(frames(*w, "ImageRed")) + shownIn(frames(*w, "ImageBlue")),
           QStringList({"B00", "B01", "B02", "B03", "B04", "B05", "B06", "B07", "B08", "B09", "",
                        "", "", "", "", ""}));
  QVERIFY2(Dialogs::shown().empty(), boxes().constData());
}

// A setup file that is a link to a FIFO or a device, as a file copied in
// could be, is left out of "Setup:" with one line in the status bar beside
// the cycle's own; the start never waits on it.
void TestSetupsWindow::setupFilesThatAreNotRegularNeverHoldTheStart() {
  {
    auto w = makeWindow();
    answerName("Good");
    control<QPushButton>(*w, "ButtonSaveSetup")->click();
    QVERIFY(w->close());
  }
  // A bot of the kept cycle goes missing, for the cycle's line.
  QByteArray ini = FSandbox->read("KORVENTA.INI");
  QVERIFY(ini.contains("\nred1="));
  ini.replace("\nred1=", "\nred1=Gone,");
  FSandbox->writeIni(ini);
  FifoWatch fifo(FSandbox->path() + "fifo");
  QVERIFY(fifo.made());
  for (const auto& [target, name] : {std::pair{"../fifo", "fifo.ini"}, {"/dev/zero", "zero.ini"}})
    QCOMPARE(::symlink(target, QFile::encodeName(FSandbox->path() + "setups/" + name).constData()), 0);
  Dialogs::clearShown();
  auto w = makeWindow();
  QVERIFY(!fifo.opened());
  QCOMPARE(items(control<TComboBox>(*w, "ComboSetup")), QStringList({"Good"}));
  QCOMPARE(w->statusBar()->currentMessage(),
           QStringLiteral("Not in the catalogue any more, left out of the cycle: Gone; Setup files left "
                          "out: fifo.ini (it is not a regular file), zero.ini (it is not a regular file)"));
  QVERIFY2(Dialogs::shown().empty(), boxes().constData());
}

// Every name has a file of its own, and "Save…" asks before it writes over any
// file that is there, whatever name the file holds: one copied in under
// another name, one of two files that hold the same name (listed each with
// its file name), a link (its target is written, the link stays). A name too
// long for a file name is refused with the longest allowed.
void TestSetupsWindow::noSetupIsReplacedWithoutAQuestion() {
  auto w = makeWindow();
  for (const char* name : {"a/b", "a_2Fb", "a_2fb"}) {
    answerName(name);
    control<QPushButton>(*w, "ButtonSaveSetup")->click();
  }
  QVERIFY2(Dialogs::shown().empty(), boxes().constData());
  QCOMPARE(items(control<TComboBox>(*w, "ComboSetup")), QStringList({"a/b", "a_2Fb", "a_2fb"}));
  QCOMPARE(QDir(FSandbox->path() + "setups").entryList(QDir::Files).size(), 3);

  const QByteArray fromAFriend = "[Setup]\nname=From a friend\n[Options]\nfraglimit=3\n";
  FSandbox->write("setups/copied.ini", fromAFriend);
  FSandbox->write("setups/twin1.ini", "[Setup]\nname=Twin\n[Options]\nfraglimit=1\n");
  FSandbox->write("setups/twin2.ini", "[Setup]\nname=Twin\n[Options]\nfraglimit=2\n");
  QVERIFY(QDir().mkpath(FSandbox->path() + "elsewhere"));
  FSandbox->write("elsewhere/target.ini", "[Setup]\nname=Linked\n[Options]\nfraglimit=4\n");
  QCOMPARE(::symlink("../elsewhere/target.ini",
                     QFile::encodeName(FSandbox->path() + "setups/linked.ini").constData()), 0);
  w->FillSetupList();
  QCOMPARE(items(control<TComboBox>(*w, "ComboSetup")),
           QStringList({"a/b", "a_2Fb", "a_2fb", "From a friend", "Linked", "Twin (twin1.ini)",
                        "Twin (twin2.ini)"}));

  // A name whose file holds another setup.
  control<TSpinner>(*w, "UpDown1")->setValue(44);
  answerName("copied");
  Dialogs::queueAnswer(Dialogs::No);
  control<QPushButton>(*w, "ButtonSaveSetup")->click();
  QCOMPARE(int(Dialogs::shown().size()), 1);
  QCOMPARE(Dialogs::shown()[0].text,
           QStringLiteral("The file %1 holds the setup \"From a friend\". "
                          "Replace it with the setup \"copied\"?")
               .arg(QDir::toNativeSeparators(FSandbox->path() + "setups/copied.ini")));
  QCOMPARE(FSandbox->read("setups/copied.ini"), fromAFriend);
  Dialogs::queueAnswer(Dialogs::Yes);
  control<QPushButton>(*w, "ButtonSaveSetup")->click();
  QVERIFY(FSandbox->read("setups/copied.ini").contains("name=copied\n"));

  // Of two files that hold one name, the one chosen; its name is offered.
  control<TComboBox>(*w, "ComboSetup")
      ->setCurrentIndex(control<TComboBox>(*w, "ComboSetup")->findText("Twin (twin2.ini)"));
  QString offered;
  Dialogs::setDialogHook([&offered](QDialog* dialog) {
    auto* input = qobject_cast<QInputDialog*>(dialog);
    offered = input->textValue();
    return int(QDialog::Accepted);
  });
  Dialogs::clearShown();
  Dialogs::queueAnswer(Dialogs::Yes);
  control<QPushButton>(*w, "ButtonSaveSetup")->click();
  QCOMPARE(offered, QStringLiteral("Twin"));
  QCOMPARE(int(Dialogs::shown().size()), 1);
  QCOMPARE(Dialogs::shown()[0].text,
           QStringLiteral("A setup named \"Twin (twin2.ini)\" exists. Replace it?"));
  QVERIFY(FSandbox->read("setups/twin2.ini").contains("fraglimit=44"));
  QVERIFY(FSandbox->read("setups/twin1.ini").contains("fraglimit=1\n"));

  // Through a link: the file it leads to, after the same question.
  control<TComboBox>(*w, "ComboSetup")
      ->setCurrentIndex(control<TComboBox>(*w, "ComboSetup")->findText("Linked"));
  answerName("Linked");
  Dialogs::clearShown();
  Dialogs::queueAnswer(Dialogs::Yes);
  control<QPushButton>(*w, "ButtonSaveSetup")->click();
  QCOMPARE(int(Dialogs::shown().size()), 1);
  QVERIFY(QFileInfo(FSandbox->path() + "setups/linked.ini").isSymLink());
  QVERIFY(FSandbox->read("elsewhere/target.ini").contains("fraglimit=44"));
  QCOMPARE(control<TComboBox>(*w, "ComboSetup")->currentText(), QStringLiteral("Linked"));

  // Too long: nothing is cut short to fit, nothing is written.
  const int files = int(QDir(FSandbox->path() + "setups").entryList(QDir::Files).size());
  answerName(QString(250, 'x'));
  Dialogs::clearShown();
  control<QPushButton>(*w, "ButtonSaveSetup")->click();
  QCOMPARE(int(Dialogs::shown().size()), 1);
  QVERIFY2(Dialogs::shown()[0].text.contains("the longest allowed is 200"),
           qPrintable(Dialogs::shown()[0].text));
  QCOMPARE(int(QDir(FSandbox->path() + "setups").entryList(QDir::Files).size()), files);
}

// Names from setup files are shown as text, never drawn as markup: in
// "Setup:" and its list, in the name "Save…" offers, in every question and
// box about a setup, and in the status-bar line of what a setup names that
// is not in the catalogue.
void TestSetupsWindow::setupNamesAreShownAsText() {
  const Markup markup;
  QLabel probe;  // the picture is there to be drawn
  probe.setTextFormat(Qt::RichText);
  probe.setText(markup.text());
  QVERIFY(markup.drawnIn(&probe));

  const QByteArray name = QByteArray::fromStdString(markup.bytes());
  FSandbox->write("setups/marked.ini",
                  "[Setup]\nname=" + name + "\n[Options]\nfraglimit=5\n[Cycle]\nmaps=1\nmap1=" +
                      QByteArray::fromStdString(CycleStore::encodeName(markup.bytes())) + "\n");
  FSandbox->write("setups/broken.ini", "[Setup]\nname=" + name + " broken\n");
  auto w = makeWindow();
  w->show();
  QVERIFY(QTest::qWaitForWindowExposed(w.get()));
  QCOMPARE(items(control<TComboBox>(*w, "ComboSetup")),
           QStringList({markup.text(), markup.text() + " broken"}));

  // Loaded: the map it names is not here.
  control<TComboBox>(*w, "ComboSetup")->setCurrentIndex(0);
  emit control<TComboBox>(*w, "ComboSetup")->activated(0);
  QVERIFY(w->statusBar()->currentMessage().endsWith(markup.text()));
  QVERIFY(!markup.drawnIn(w->statusBar()));
  QVERIFY(!markup.drawnIn(control<TComboBox>(*w, "ComboSetup")));
  control<TComboBox>(*w, "ComboSetup")->showPopup();
  QVERIFY(QTest::qWaitForWindowExposed(control<TComboBox>(*w, "ComboSetup")->view()->window()));
  QVERIFY(!markup.drawnIn(control<TComboBox>(*w, "ComboSetup")->view()->window()));
  control<TComboBox>(*w, "ComboSetup")->hidePopup();

  // The name "Save…" offers.
  bool dialogDrawn = true;
  Dialogs::setDialogHook([&](QDialog* dialog) {
    auto* input = qobject_cast<QInputDialog*>(dialog);
    input->show();
    if (QTest::qWaitForWindowExposed(input)) dialogDrawn = markup.drawnIn(input);
    input->hide();
    return int(QDialog::Accepted);
  });
  // Each question and box, really shown, then answered with Esc.
  std::vector<bool> drawn;
  Dialogs::setBoxHook([&](QWidget* box) {
    drawn.push_back(QTest::qWaitForWindowExposed(box) ? markup.drawnIn(box) : true);
  });
  Dialogs::clearShown();
  Dialogs::queueAnswer(Dialogs::PressEscape);
  control<QPushButton>(*w, "ButtonSaveSetup")->click();  // "A setup named … exists."
  QVERIFY(!dialogDrawn);
  answerName("marked");
  Dialogs::queueAnswer(Dialogs::PressEscape);
  control<QPushButton>(*w, "ButtonSaveSetup")->click();  // "The file … holds the setup …"
  Dialogs::queueAnswer(Dialogs::PressEscape);
  control<QPushButton>(*w, "ButtonDeleteSetup")->click();
  control<TComboBox>(*w, "ComboSetup")->setCurrentIndex(1);
  Dialogs::queueAnswer(Dialogs::PressEscape);
  emit control<TComboBox>(*w, "ComboSetup")->activated(1);  // it holds no setup
  Dialogs::setBoxHook(nullptr);

  QCOMPARE(int(Dialogs::shown().size()), 4);
  for (const Dialogs::Shown& box : Dialogs::shown())
    QVERIFY2(box.text.contains(markup.text()), qPrintable(box.text));
  QCOMPARE(drawn, std::vector<bool>(4, false));
  QCOMPARE(items(control<TComboBox>(*w, "ComboSetup")).size(), 2);  // nothing deleted
  QVERIFY(FSandbox->read("setups/marked.ini").contains("fraglimit=5\n"));
}
