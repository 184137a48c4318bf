// SPDX-License-Identifier: MIT
// The import against the real OpenArena data that Debian's openarena-server
// installs: the tool fills an empty catalogue, every picture it wrote decodes
// with the program's loader, a second run changes nothing, the program starts
// on the catalogue without a box, and a rotation script built from imported
// names plays in the real engine.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSlider>
#include <QtTest>
#include <map>

#include "catalogue/Catalogue.h"
#include "ini/IniFile.h"
#include "pictures/JpegLoader.h"
#include "tests/support/EngineSupport.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/TestSupport.h"
#include "ui/Dialogs.h"

using namespace TestSupport;
using namespace EngineSupport;

namespace {

QString dataFolder() { return QString::fromLatin1(kData) + QStringLiteral("/baseoa"); }

struct Ran {
  int status = -1;
  QByteArray out, err;
};

Ran importInto(const QString& ini) {
  QProcess p;
  p.start(QStringLiteral(TARVENOL_IMPORT_TOOL), {QStringLiteral("--ini"), ini, dataFolder()});
  Ran ran;
  if (!p.waitForFinished(300000)) return ran;
  ran.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  ran.out = p.readAllStandardOutput();
  ran.err = p.readAllStandardError();
  return ran;
}

// Every file below the folder with its bytes.
std::map<QString, QByteArray> snapshot(const QString& folder) {
  std::map<QString, QByteArray> files;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) files[path] = f.readAll();
  }
  return files;
}

}  // namespace

class TestImportOpenArena : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase() { FSandbox.reset(); }
  void fillsAnEmptyCatalogue();
  void secondRunChangesNothing();
  void programStartsWithoutABox();
  void importedNamesPlayInTheEngine();

 private:
  std::unique_ptr<Sandbox> FSandbox;
  Ran FFirst;
};

void TestImportOpenArena::initTestCase() {
  if (!installed()) TARVENOL_SKIP_WITHOUT_GAME("OpenArena's data is not installed (Debian package openarena-server)");
  FSandbox = std::make_unique<Sandbox>();
  FFirst = importInto(FSandbox->file(QStringLiteral("KORVENTA.INI")));
  QVERIFY2(FFirst.status == 0, FFirst.err.constData());
}

void TestImportOpenArena::fillsAnEmptyCatalogue() {
  const TCatalogue c =
      ParseCatalogue(IniFile::load(FSandbox->file(QStringLiteral("KORVENTA.INI"))));
  QVERIFY2(c.Maps.size() >= 50, qPrintable(QString::number(c.Maps.size())));
  QVERIFY2(c.Bots.size() >= 20, qPrintable(QString::number(c.Bots.size())));
  QVERIFY(c.Messages.empty());
  // Every map and bot of OpenArena's own files is one the game can use.
  for (const char* refusal : {"refused", "not added", "not read"})
    QVERIFY2(!FFirst.err.contains(refusal), FFirst.err.constData());
  QVERIFY(FFirst.out.startsWith("Added " + QByteArray::number(qsizetype(c.Maps.size())) +
                                " maps and " + QByteArray::number(qsizetype(c.Bots.size())) +
                                " bots, wrote "));
  // The maps the engine test plays, with their flags from the arena types.
  const auto map = [&](const char* name) {
    for (const TMapEntry& m : c.Maps)
      if (m.Name == name) return m;
    return TMapEntry();
  };
  QCOMPARE(QString::fromStdString(map("oa_dm1").Title), QStringLiteral("Think Twice Or Die"));
  QVERIFY(map("oa_dm1").ForTeams && !map("oa_dm1").ForCtf);
  QVERIFY(map("oa_ctf4ish").ForCtf && !map("oa_ctf4ish").ForTeams);

  // Every picture written decodes with the program's loader; most maps have one.
  int pictures = 0, maps = 0;
  QDirIterator it(FSandbox->path(), {QStringLiteral("*.jpg")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const Jpeg::Result r = Jpeg::load(QFile::encodeName(path).toStdString());
    QVERIFY2(r.ok(), qPrintable(path + ": " + r.error));
    ++pictures;
    if (path.contains(QStringLiteral("/maps/"))) ++maps;
  }
  QVERIFY2(FFirst.out.contains(", wrote " + QByteArray::number(pictures) + " pictures"),
           FFirst.out.constData());
  QVERIFY(maps >= int(c.Maps.size()) - 2);
}

void TestImportOpenArena::secondRunChangesNothing() {
  const auto before = snapshot(FSandbox->path());
  const Ran second = importInto(FSandbox->file(QStringLiteral("KORVENTA.INI")));
  QCOMPARE(second.status, 0);
  QVERIFY2(second.out.startsWith("Added 0 maps and 0 bots, wrote 0 pictures"),
           second.out.constData());
  QVERIFY(snapshot(FSandbox->path()) == before);
}

void TestImportOpenArena::programStartsWithoutABox() {
  auto w = makeWindow();
  w->ReportPictureErrors();
  for (const Dialogs::Shown& box : Dialogs::shown()) qWarning("%s", qPrintable(box.text));
  QVERIFY(Dialogs::shown().empty());
  // A first start shows Team Deathmatch: the maps offered for teams, every bot.
  const TCatalogue c =
      ParseCatalogue(IniFile::load(FSandbox->file(QStringLiteral("KORVENTA.INI"))));
  const auto forTeams =
      std::count_if(c.Maps.begin(), c.Maps.end(), [](const TMapEntry& m) { return m.ForTeams; });
  QCOMPARE(mapList(*w)->count(), int(forTeams));
  QCOMPARE(botList(*w)->count(), int(c.Bots.size()));
}

void TestImportOpenArena::importedNamesPlayInTheEngine() {
  GameFolder game;
  // The imported catalogue with options that point at the game folder.
  QFile ini(FSandbox->file(QStringLiteral("KORVENTA.INI")));
  QVERIFY(ini.open(QIODevice::Append));
  ini.write("\n" + game.options(0));
  ini.close();

  // Names with a hyphen and skins other than the model's own.
  const QStringList lineup1 = {"Cyber-Garg", "Murielle"}, lineup2 = {"Metalbot", "Broadklin"};
  auto w = makeWindow();
  control<QSlider>(*w, "TrackBar1")->setValue(2);
  pickMap(*w, 0, QStringLiteral("pul1duel-oa"));
  pickMap(*w, 1, QStringLiteral("oa_dm5"));
  tick(*w, 0, true, lineup1);
  tick(*w, 1, true, lineup2);
  QVERIFY(Dialogs::shown().empty());
  createAndRun(*w, game);
  if (QTest::currentTestFailed()) return;
  proveCycle(game, QStringLiteral("pul1duel-oa"), lineup1, QStringLiteral("oa_dm5"), lineup2);
}

TARVENOL_QTEST_MAIN(TestImportOpenArena)
#include "test_import_openarena.moc"
