// SPDX-License-Identifier: MIT
// The window's settings save beside the catalogue's other writers: an import
// running while the window closes, another program holding the catalogue's
// lock, something other than a file in the catalogue's place, and the
// administrator saving into another user's catalogue.
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <cstring>

#include "ini/IniFile.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WriterSupport.h"
#include "ui/Dialogs.h"

using namespace TestSupport;
using namespace WriterSupport;

namespace {

const QByteArray kCatalogue =
    "[Maps]\n"
    "alpha=Alpha,1,1,1\n"
    "\n"
    "[Bots]\n"
    "Ace=1,ace_default\n";

const int kImportedMaps = 300;

QString ini(const Sandbox& box) { return box.file(QStringLiteral("KORVENTA.INI")); }

}  // namespace

class TestCatalogueWriters : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init() { FBox = std::make_unique<Sandbox>(); }
  void cleanup() { FBox.reset(); }

  void windowClosingDuringAnImportKeepsBoth();
  void lockHeldElsewhereRefusesTheSaveUntilItIsGone();
  void noRegularFileInTheSettingsPlace_data();
  void noRegularFileInTheSettingsPlace();
  void administratorsSaveKeepsTheOwner();

 private:
  QTemporaryDir FData;  // game data of many small map archives
  std::unique_ptr<Sandbox> FBox;
};

void TestCatalogueWriters::initTestCase() {
  for (int i = 0; i < kImportedMaps; ++i) {
    const std::string name = std::string("m").append(std::to_string(1000 + i));
    QVERIFY(writeZip(FData.filePath(QString::fromStdString(name + ".pk3")),
                     mapMembers({name}, "scripts/" + name + ".arena")));
  }
}

// The import reads the archives for a while and adds its maps at the end;
// the window closes meanwhile, at a different moment in each round. The
// window's settings and the import's maps are both in the file afterwards.
void TestCatalogueWriters::windowClosingDuringAnImportKeepsBoth() {
  FBox->writeIni(kCatalogue);
  auto w = makeWindow();
  const int delays[] = {0, 60, 120, 200, 300};
  for (int round = 0; round < 5; ++round) {
    FBox->writeIni(kCatalogue);
    QProcess import;
    startImport(import, {QStringLiteral("--ini"), ini(*FBox), FData.path()});
    QVERIFY(import.waitForStarted());
    QThread::msleep(unsigned(delays[round]));
    const QString server = QStringLiteral("round %1").arg(round);
    control<QLineEdit>(*w, "Edit1")->setText(server);
    w->FormClose();
    QVERIFY(import.waitForFinished(60000));
    QVERIFY2(import.exitCode() == 0, import.readAllStandardError().constData());

    const IniFile file = IniFile::load(ini(*FBox));
    const QString where =
        QStringLiteral("round %1, closed after %2 ms").arg(round).arg(delays[round]);
    QVERIFY2(file.value("Options", "servername") == server.toStdString(), qPrintable(where));
    QVERIFY2(int(file.keys("Maps").size()) == 1 + kImportedMaps, qPrintable(where));
    QVERIFY2(file.value("Bots", "Ace") == std::optional<std::string>("1,ace_default"),
             qPrintable(where));
  }
}

// Another program holds the lock: after the wait, the save is refused with
// the usual question, naming the reason, and the file stays byte for byte.
// Once that program is gone (killed, its lock left behind) the save goes
// through.
void TestCatalogueWriters::lockHeldElsewhereRefusesTheSaveUntilItIsGone() {
  const QByteArray before = kCatalogue + "[Options]\nservername=old\n";
  FBox->writeIni(before);
  auto w = makeWindow();
  control<QLineEdit>(*w, "Edit1")->setText(QStringLiteral("new"));
  w->show();
  QProcess holder;
  QVERIFY(startLockHolder(holder, ini(*FBox)));
  Dialogs::queueAnswer(Dialogs::No);
  QVERIFY(!w->close());
  QVERIFY(w->isVisible());
  QCOMPARE(int(Dialogs::shown().size()), 1);
  const Dialogs::Shown box = Dialogs::shown().front();
  QCOMPARE(box.icon, Dialogs::Icon::Warning);
  QCOMPARE(box.buttons, Dialogs::Yes | Dialogs::No);
  QCOMPARE(box.text, QStringLiteral("Cannot save the settings to ") + ini(*FBox) +
                         QStringLiteral(": the catalogue is in use by another program\n\n"
                                        "Close without saving the settings? The options "
                                        "changed since the program started will be lost."));
  QCOMPARE(FBox->read(QStringLiteral("KORVENTA.INI")), before);

  holder.kill();
  QVERIFY(holder.waitForFinished());
  QVERIFY(QFileInfo::exists(ini(*FBox) + QStringLiteral(".lock")));
  QVERIFY(w->close());
  QCOMPARE(int(Dialogs::shown().size()), 1);
  QCOMPARE(IniFile::load(ini(*FBox)).value("Options", "servername"),
           std::optional<std::string>("new"));
  QVERIFY(!QFileInfo::exists(ini(*FBox) + QStringLiteral(".lock")));
}

void TestCatalogueWriters::noRegularFileInTheSettingsPlace_data() {
  QTest::addColumn<bool>("pipe");
  QTest::addColumn<QString>("reason");
  QTest::newRow("pipe") << true << QStringLiteral("it is not a regular file");
  QTest::newRow("folder") << false << QStringLiteral("it is a folder");
}

// A pipe where the settings file belongs would keep the start-up and the
// save waiting for a writer for ever; it reads as no file, and the save is
// refused with the usual question.
void TestCatalogueWriters::noRegularFileInTheSettingsPlace() {
  QFETCH(bool, pipe);
  QFETCH(QString, reason);
  const QByteArray name = QFile::encodeName(ini(*FBox));
  if (pipe)
    QCOMPARE(::mkfifo(name.constData(), 0666), 0);
  else
    QVERIFY(QDir().mkpath(ini(*FBox)));
  auto w = makeWindow();
  QVERIFY(Dialogs::shown().empty());
  w->show();
  Dialogs::queueAnswer(Dialogs::Yes);
  QVERIFY(w->close());
  QCOMPARE(int(Dialogs::shown().size()), 1);
  QVERIFY2(Dialogs::shown().front().text.startsWith(QStringLiteral("Cannot save the settings to ") +
                                                    ini(*FBox) + QStringLiteral(": ") + reason +
                                                    QStringLiteral("\n\n")),
           qPrintable(Dialogs::shown().front().text));
  struct stat st {};
  QCOMPARE(::stat(name.constData(), &st), 0);
  QVERIFY(pipe ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode));
}

// The administrator closes the window on another user's settings: the file
// that replaces the old one belongs to that user and group, with the old
// file's permissions, so the user can go on saving.
void TestCatalogueWriters::administratorsSaveKeepsTheOwner() {
  if (!runningAsRoot()) QSKIP("needs root");
  FBox->writeIni(kCatalogue);
  QVERIFY(giveAway(ini(*FBox), kNobody, kNogroup));
  QVERIFY(
      QFile::setPermissions(ini(*FBox), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
  const QFile::Permissions permissions = QFile::permissions(ini(*FBox));
  auto w = makeWindow();
  control<QLineEdit>(*w, "Edit1")->setText(QStringLiteral("root was here"));
  w->FormClose();
  QCOMPARE(IniFile::load(ini(*FBox)).value("Options", "servername"),
           std::optional<std::string>("root was here"));
  QCOMPARE(ownerOf(ini(*FBox)), std::to_string(kNobody) + ":" + std::to_string(kNogroup));
  QCOMPARE(QFile::permissions(ini(*FBox)), permissions);
}

int main(int argc, char* argv[]) {
  if (argc >= 3 && std::strcmp(argv[1], kHoldLock) == 0) return holdLockInChild(argv[2]);
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  TestCatalogueWriters test;
  return TestSupport::execQtTest(&test, argc, argv);
}

#include "test_catalogue_writers.moc"
