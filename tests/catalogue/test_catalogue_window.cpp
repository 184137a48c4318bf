// SPDX-License-Identifier: MIT
// The catalogue step of the window's start-up: its boxes and its tables.
#include <QLabel>
#include <QtTest>

#include "platform/Platform.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/TestSupport.h"
#include "ui/Dialogs.h"

using namespace TestSupport;

class TestCatalogueWindow : public QObject {
  Q_OBJECT
 private slots:
  void init() { FSandbox = std::make_unique<Sandbox>(); }
  void cleanup() { FSandbox.reset(); }
  void faultyLinesShowOneBoxEachInOrder();
  void missingFileShowsNothing();
  void namesInTheBoxesAreText();
  void resolveModelUsesTheExecutablesFolder();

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
  QCOMPARE(int(shown.size()), int(expected.size()));
  for (int i = 0; i < expected.size(); ++i) {
    QCOMPARE(shown[i].caption, QStringLiteral("Information"));
    QCOMPARE(int(shown[i].icon), int(Dialogs::Icon::Information));
    QCOMPARE(shown[i].buttons, int(Dialogs::Ok));
    QCOMPARE(shown[i].text, expected[i]);
  }
  QCOMPARE(w->FMapCount, 3);
  QCOMPARE(w->FBotCount, 2);
  QCOMPARE(w->FMaps[1].Title, std::string("Bravo Yard"));
  QCOMPARE(w->FMaps[2].Name, std::string("\xe9t\xe9"));  // the file's bytes
  QCOMPARE(w->FBots[0].Model, std::string());
  QCOMPARE(w->FBots[1].Model, std::string("bolt_default"));
}

// A key of a hand-edited catalogue is shown as it is: its markup is never
// drawn, in the box about a faulty line nor under the map's preview.
void TestCatalogueWindow::namesInTheBoxesAreText() {
  const Markup markup;
  FSandbox->writeIni("[Maps]\r\nalpha=\"" + markup.text().toUtf8().replace("\"", "\"\"") +
                     "\",1,1,1\r\n" + markup.name().toUtf8() + "=Short,1\r\n");
  bool drawn = true;
  useTestDialogs();
  Dialogs::setBoxHook([&](QWidget* box) { drawn = markup.drawnIn(box); });
  Dialogs::queueAnswer(Dialogs::PressEscape);
  auto w = std::make_unique<TForm1>();
  Dialogs::setBoxHook(nullptr);
  QCOMPARE(int(Dialogs::shown().size()), 1);
  QVERIFY(Dialogs::shown().front().text.startsWith(QStringLiteral("Map \"") + markup.name()));
  QVERIFY(!drawn);
  w->ComboMaps[0]->setCurrentIndex(0);
  w->ComboMapsChange(0);
  QCOMPARE(w->LabelMap[0]->text(), markup.text());
  QVERIFY(!markup.drawnIn(w->LabelMap[0]));
}

void TestCatalogueWindow::missingFileShowsNothing() {
  auto w = makeWindow();
  QVERIFY(Dialogs::shown().empty());
  QCOMPARE(w->FMapCount, 0);
  QCOMPARE(w->FBotCount, 0);
}

void TestCatalogueWindow::resolveModelUsesTheExecutablesFolder() {
  FSandbox->writeIni("[Bots]\nAce=1,ace_default\n");
  auto w = makeWindow();
  const std::string folder = FSandbox->path().toStdString();
  QCOMPARE(w->ResolveModel("ace_default", "normal"), folder + "players/ace_default.jpg");
  QCOMPARE(w->ResolveModel("ace_default", "blue"), folder + "players/ace_blue.jpg");
  QCOMPARE(w->ResolveModel("Ace", "model"), std::string("ace/default"));
}

TARVENOL_QTEST_MAIN(TestCatalogueWindow)
#include "test_catalogue_window.moc"
