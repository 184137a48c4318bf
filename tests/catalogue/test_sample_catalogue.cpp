// SPDX-License-Identifier: MIT
// The sample catalogue that the build puts beside the program: it loads
// without a single box, every picture it names is there, and a second run of
// the build step replaces neither a user's catalogue nor a user's picture.
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QtTest>

#include "tests/support/QtTestRun.h"
#include "tests/support/TestSupport.h"
#include "ui/Dialogs.h"

using namespace TestSupport;

class TestSampleCatalogue : public QObject {
  Q_OBJECT
 private slots:
  void init() { FSandbox = std::make_unique<Sandbox>(); }
  void cleanup() { FSandbox.reset(); }
  void loadsWithoutBoxesAndEveryPictureExists();
  void userFilesAreNeverReplaced();

 private:
  void runTool() {
    QProcess tool;
    tool.start(QStringLiteral(TARVENOL_SAMPLE_TOOL),
               {QStringLiteral(TARVENOL_SAMPLE_INI), FSandbox->path()});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 0);
  }
  std::unique_ptr<Sandbox> FSandbox;
};

void TestSampleCatalogue::loadsWithoutBoxesAndEveryPictureExists() {
  runTool();
  QCOMPARE(FSandbox->read(QStringLiteral("KORVENTA.INI")), [] {
    QFile f(QStringLiteral(TARVENOL_SAMPLE_INI));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable");
  }());
  auto w = makeWindow();
  QVERIFY(Dialogs::shown().empty());
  const TWindowCatalogue& catalogue = w->catalogue();
  QCOMPARE(int(catalogue.maps().size()), 30);
  QCOMPARE(int(catalogue.bots().size()), 32);
  // No picture the window has shown so far failed to load.
  w->ReportPictureErrors();
  QVERIFY2(Dialogs::shown().empty(), boxes().constData());
  for (const TMapEntry& map : catalogue.maps()) {
    QVERIFY2(!map.Title.empty(), map.Name.c_str());
    QVERIFY2(map.ForTeams || map.ForCtf || map.ForTourney, map.Name.c_str());
    QVERIFY2(!QImage(FSandbox->file(QStringLiteral("maps/%1.jpg").arg(map.Name.c_str()))).isNull(),
             map.Name.c_str());
  }
  for (const TBotEntry& bot : catalogue.bots())
    for (const char* variant : {"normal", "red", "blue"}) {
      const std::string path = catalogue.resolveModel(bot.Model, variant);
      QVERIFY2(!QImage(QString::fromStdString(path)).isNull(), path.c_str());
    }
}

void TestSampleCatalogue::userFilesAreNeverReplaced() {
  const QByteArray mine = "[Maps]\nq3dm17=\"My Yard\",1,0,1\n";
  FSandbox->writeIni(mine);
  FSandbox->writeJpeg(QStringLiteral("maps/q3dm17.jpg"), 7, 5);
  runTool();
  QCOMPARE(FSandbox->read(QStringLiteral("KORVENTA.INI")), mine);
  QCOMPARE(QImage(FSandbox->file(QStringLiteral("maps/q3dm17.jpg"))).size(), QSize(7, 5));
  // The pictures of the sample are drawn all the same.
  QVERIFY(QFileInfo::exists(FSandbox->file(QStringLiteral("maps/q3dm1.jpg"))));
}

TARVENOL_QTEST_MAIN(TestSampleCatalogue)
#include "test_sample_catalogue.moc"
