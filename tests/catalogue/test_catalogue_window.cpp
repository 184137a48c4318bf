// SPDX-License-Identifier: MIT
// The catalogue step of the window's start-up: its boxes and its tables.
#include <QLabel>
#include <QSlider>
#include <QtTest>

#include "platform/Platform.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/TestSupport.h"
#include "ui/Dialogs.h"

using namespace TestSupport;

// Runs the window against a catalogue file in a sandbox folder and checks the boxes it raised, the
// tables it holds and what its controls show. QtTest calls init before each test function and
// cleanup after it, so no file carries over from one test to the next. A test writes its INI text
// before it builds the window, because the catalogue is read during start-up; a later change to
// the file needs RefreshCatalogue.
class TestCatalogueWindow : public QObject {
  Q_OBJECT
 private slots:
  void init() { FSandbox = std::make_unique<Sandbox>(); }
  void cleanup() { FSandbox.reset(); }
  void faultyLinesShowOneBoxEachInOrder();
  void missingFileShowsNothing();
  void namesInTheBoxesAreText();
  void resolveModelUsesTheExecutablesFolder();
  void reReadKeepsTheCycleByName();

 private:
  std::unique_ptr<Sandbox> FSandbox;
};

void TestCatalogueWindow::faultyLinesShowOneBoxEachInOrder() {
  FSandbox->writeIni(
      "[Bots]\r\n"
      "Ace=1,ace_default,extra\r\n"
      "Bolt=1,bolt_default\r\n"
      "[Maps]\r\n"
      "alpha=Alpha,1,0\r\n"
      "bravo=\"Bravo Yard\",1,1,0\r\n"
      "\xe9t\xe9=Summer,1,0,1,2\r\n");
  auto w = makeWindow();
  const auto& shown = Dialogs::shown();
  const QString tail = QStringLiteral(
      "\" doesn't contain enough information in a KORVENTA.INI file! Please edit INI file!");
  const QStringList expected = {QStringLiteral("Map \"alpha") + tail,
                                QStringLiteral("Map \"\u00e9t\u00e9") + tail,
                                QStringLiteral("Bot \"Ace") + tail};
  // The count is compared first because a failed QCOMPARE leaves the function, so the loop below
  // cannot index past the end of the list.
  QCOMPARE(int(shown.size()), int(expected.size()));
  for (int i = 0; i < expected.size(); ++i) {
    QCOMPARE(shown[i].caption, QStringLiteral("Information"));
    QCOMPARE(int(shown[i].icon), int(Dialogs::Icon::Information));
    QCOMPARE(shown[i].buttons, int(Dialogs::Ok));
    QCOMPARE(shown[i].text, expected[i]);
  }
  const TWindowCatalogue& catalogue = w->catalogue();
  QCOMPARE(int(catalogue.maps().size()), 3);
  QCOMPARE(int(catalogue.bots().size()), 2);
  QCOMPARE(catalogue.maps()[1].Title, std::string("Bravo Yard"));
  // The box shows the byte E9 as é, but the entry's name keeps the raw byte.
  QCOMPARE(catalogue.maps()[2].Name, std::string("\xe9t\xe9"));  // the file's bytes
  QCOMPARE(catalogue.bots()[0].Model, std::string());
  QCOMPARE(catalogue.bots()[1].Model, std::string("bolt_default"));
}

// A key of a hand-edited catalogue is shown as it is: its markup is never
// drawn, in the box about a faulty line nor under the map's preview.
void TestCatalogueWindow::namesInTheBoxesAreText() {
  const Markup markup;
  // Quotes inside the text are doubled so that the quoted title reads back as one item. The second
  // line has two items instead of four, which raises the one box.
  FSandbox->writeIni("[Maps]\r\nalpha=\"" + markup.text().toUtf8().replace("\"", "\"\"") +
                     "\",1,1,1\r\n" + markup.name().toUtf8() + "=Short,1\r\n");
  // Starts as true so that the test fails if the hook never runs.
  bool drawn = true;
  useTestDialogs();
  Dialogs::setBoxHook([&](QWidget* box) { drawn = markup.drawnIn(box); });
  Dialogs::queueAnswer(Dialogs::PressEscape);
  // The box comes up while the window is being built, so the hook and the queued answer must be in
  // place by now.
  auto w = std::make_unique<TForm1>();
  // The hook refers to local variables and must not outlive them.
  Dialogs::setBoxHook(nullptr);
  QCOMPARE(int(Dialogs::shown().size()), 1);
  QVERIFY(Dialogs::shown().front().text.startsWith(QStringLiteral("Map \"") + markup.name()));
  QVERIFY(!drawn);
  chooseMap(*w, 0, QStringLiteral("alpha"));
  QLabel* title = control<QLabel>(*w, "LabelMap");
  QCOMPARE(title->text(), markup.text());
  QVERIFY(!markup.drawnIn(title));
}

void TestCatalogueWindow::missingFileShowsNothing() {
  auto w = makeWindow();
  QVERIFY(Dialogs::shown().empty());
  QVERIFY(w->catalogue().maps().empty());
  QVERIFY(w->catalogue().bots().empty());
}

// The expected paths join the folder and players directly, so the sandbox path has to end in a
// separator. The model variant gives a value without any folder.
void TestCatalogueWindow::resolveModelUsesTheExecutablesFolder() {
  FSandbox->writeIni("[Bots]\nAce=1,ace_default\n");
  auto w = makeWindow();
  const std::string folder = FSandbox->path().toStdString();
  const TWindowCatalogue& catalogue = w->catalogue();
  QCOMPARE(catalogue.resolveModel("ace_default", "normal"), folder + "players/ace_default.jpg");
  QCOMPARE(catalogue.resolveModel("ace_default", "blue"), folder + "players/ace_blue.jpg");
  QCOMPARE(catalogue.resolveModel("Ace", "model"), std::string("ace/default"));
}

// The catalogue read again with a bot added before the others and one gone:
// the line-ups keep their bots by name, in tick order, the lists tick them
// where they now stand, and the blue list highlights its first bot.
void TestCatalogueWindow::reReadKeepsTheCycleByName() {
  FSandbox->writeIni("[Maps]\nalpha=Alpha,1,1,1\n[Bots]\nAce=1,a\nBolt=1,b\nCrow=1,c\n");
  auto w = makeWindow();
  control<QSlider>(*w, "TrackBar1")->setValue(2);
  // The last argument is the row in the list: red gets Crow and then Ace, blue gets Bolt and then
  // Ace.
  userTick(*w, 1, Team::Red, 2);
  userTick(*w, 1, Team::Red, 0);
  userTick(*w, 1, Team::Blue, 1);
  userTick(*w, 1, Team::Blue, 0);
  // Row 2 is highlighted so that row 0 at the end cannot be a leftover.
  botList(*w, Team::Blue)->setCurrentRow(2);
  // Ace is gone, Crow moves from row 2 to row 1 and Bolt from row 1 to row 2, so ticks kept by row
  // would land on the wrong bots.
  FSandbox->writeIni("[Maps]\nalpha=Alpha,1,1,1\n[Bots]\nNew=1,n\nCrow=1,c\nBolt=1,b\n");
  w->RefreshCatalogue();
  QCOMPARE(lineupOf(*w, 1, Team::Red), QStringList{QStringLiteral("Crow")});
  QCOMPARE(lineupOf(*w, 1, Team::Blue), QStringList{QStringLiteral("Bolt")});
  showSlot(*w, 0);
  showSlot(*w, 1);
  const QStringList bots = {QStringLiteral("New"), QStringLiteral("Crow"), QStringLiteral("Bolt")};
  for (const auto& [team, ticked] : {std::pair{Team::Red, 1}, std::pair{Team::Blue, 2}}) {
    const TCheckListBox* list = botList(*w, team);
    QCOMPARE(items(list), bots);
    // Together with the row check below, a count of one proves that no old tick was left behind.
    QCOMPARE(list->tickedCount(), 1);
    QVERIFY(list->isTicked(ticked));
  }
  QCOMPARE(botList(*w, Team::Blue)->currentRow(), 0);
}

// The class with Q_OBJECT is declared in a .cpp file, so moc's code for it has to be included
// here, after the class.
TARVENOL_QTEST_MAIN(TestCatalogueWindow)
#include "test_catalogue_window.moc"
