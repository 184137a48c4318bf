// SPDX-License-Identifier: MIT
// The installed game from the window: the game program on the Options page,
// and a base folder of a game offered for import, which brings its maps and
// bots into the lists while everything chosen stays.
#include <QBuffer>
#include <QDialog>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

#include "platform/Platform.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WriterSupport.h"
#include "ui/Dialogs.h"
#include "ui/TForm1.h"
#include "ui/TForm2.h"
#include "ui/pages/OptionsPage.h"

using namespace TestSupport;

namespace {

const QByteArray kCatalogue =
    "[Maps]\n"
    "alpha=Alpha,1,1,1\n"
    "bravo=Bravo,1,1,1\n"
    "[Bots]\n"
    "Ace=1,ace_default\n"
    "Bolt=1,bolt_default\n"
    "Cobra=1,cobra_default\n"
    "[Options]\n"
    "lastRules=2\n"
    "nMaps=2\n";

std::vector<std::string> itemsOf(const TCheckListBox* list) {
  std::vector<std::string> items;
  for (int i = 0; i < list->count(); ++i) items.push_back(list->itemBytes(i));
  return items;
}

// Ticks an item of the list on show as the player does, with a click on its
// tick box, so that the window's handler runs.
void tick(TCheckListBox* list, int row) {
  list->scrollToRow(row);
  const QRect rect = list->itemRect(row);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    QPoint(rect.left() + 8, rect.center().y()));
}

// Chooses `folder` in the base-folder picker.
void chooseBaseFolder(TForm1& w, const QString& folder) {
  Dialogs::setDialogHook([folder](QDialog* dialog) {
    auto* picker = qobject_cast<TForm2*>(dialog);
    if (!picker || !picker->OpenFolder(folder)) return int(QDialog::Rejected);
    picker->Button1->click();
    return picker->result();
  });
  control<QPushButton>(w, "Button1")->click();
  Dialogs::setDialogHook(nullptr);
}

}  // namespace

class TestGameImport : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void gameProgramField();
  void gameFolderOffersItsMapsAndBots_data();
  void gameFolderOffersItsMapsAndBots();
  void knownGameBringsItsProgram_data();
  void knownGameBringsItsProgram();
  void refusalsAreSaidInOneBox();
  void importCanBeCancelledAndTakesNoClick();

 private:
  std::unique_ptr<Sandbox> FSandbox;
  std::unique_ptr<QTemporaryDir> FGame;
  std::unique_ptr<TForm1> FWindow;
};

void TestGameImport::init() {
  FSandbox = std::make_unique<Sandbox>();
  FSandbox->writeIni(kCatalogue);
  for (const char* map : {"alpha", "bravo"})
    FSandbox->writeJpeg(QStringLiteral("maps/%1.jpg").arg(QLatin1String(map)));
  for (const char* bot : {"ace", "bolt", "cobra"})
    for (const char* variant : {"default", "red", "blue"})
      FSandbox->writeJpeg(
          QStringLiteral("players/%1_%2.jpg").arg(QLatin1String(bot), QLatin1String(variant)));
  FGame = std::make_unique<QTemporaryDir>();
  FWindow = makeWindow();
  FWindow->show();
  QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
  Dialogs::clearShown();
}

void TestGameImport::cleanup() {
  Dialogs::setDialogHook(nullptr);
  FWindow.reset();
  FGame.reset();
  FSandbox.reset();
}

// "Game program:" with its "..." picker stands in the Miscellaneous group, on
// the page, and is saved as [Options] gameprogram.
void TestGameImport::gameProgramField() {
  TForm1& w = *FWindow;
  QCOMPARE(control<QLabel>(w, "LabelGameProgram")->text(), QStringLiteral("Game program:"));
  QCOMPARE(control<QLabel>(w, "LabelGameProgram")->buddy(),
           control<QLineEdit>(w, "EditGameProgram"));
  QVERIFY(!control<QLineEdit>(w, "EditGameProgram")->statusTip().isEmpty());
  for (const char* name : {"LabelGameProgram", "EditGameProgram", "ButtonGameProgram"})
    QVERIFY(
        control<QGroupBox>(w, "GroupBox3")->rect().contains(control<QWidget>(w, name)->geometry()));
  w.pages()->setCurrentWidget(w.options());
  QCOMPARE(control<QGroupBox>(w, "GroupBox3")->parentWidget(), w.options());
  QVERIFY(w.options()->rect().contains(control<QGroupBox>(w, "GroupBox3")->geometry()));

  const QString program = FGame->filePath(QStringLiteral("my game"));
  QFile(program).open(QIODevice::WriteOnly);
  QString startedIn;
  Dialogs::setDialogHook([&](QDialog* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    if (!files) return int(QDialog::Rejected);
    startedIn = files->directory().path();
    files->selectFile(program);
    QMetaObject::invokeMethod(files, "accept");
    return files->result();
  });
  control<QLineEdit>(w, "Edit9")->setText(FGame->filePath(QStringLiteral("baseq3")));  // not there
  control<QPushButton>(w, "ButtonGameProgram")->click();
  QCOMPARE(startedIn, FGame->path());
  QCOMPARE(control<QLineEdit>(w, "EditGameProgram")->text(), program);
  QVERIFY(w.close());
  QVERIFY(FSandbox->read(QStringLiteral("KORVENTA.INI"))
              .contains("gameprogram=" + QFile::encodeName(program) + "\n"));
}

void TestGameImport::gameFolderOffersItsMapsAndBots_data() {
  QTest::addColumn<bool>("archive");
  QTest::addColumn<int>("answer");
  QTest::newRow("a folder of pk3 archives, Yes") << true << int(Dialogs::Yes);
  QTest::newRow("a folder of pk3 archives, No") << true << int(Dialogs::No);
  QTest::newRow("a folder without archives") << false << 0;
}

void TestGameImport::gameFolderOffersItsMapsAndBots() {
  QFETCH(bool, archive);
  QFETCH(int, answer);
  TForm1& w = *FWindow;
  const QString folder = FGame->filePath(QStringLiteral("baseq3"));
  QVERIFY(QDir().mkpath(folder));
  if (archive)
    QVERIFY(WriterSupport::writeZip(
        folder + QStringLiteral("/pak0.pk3"),
        {{"scripts/arenas.txt", "{ map delta type \"ffa team\" longname Delta }"},
         {"maps/delta.bsp", "IBSP"},
         {"maps/delta.aas", "EAAS"},
         {"scripts/bots.txt", "{ name Aaron model aaron aifile bots/a_c.c }"},
         {"levelshots/delta.jpg", jpegBytes()},
         {"models/players/aaron/icon_default.jpg", jpegBytes()}}));

  // The player's choices: slot 2 on bravo, the model Bolt, Cobra then Ace
  // ticked red in slot 1 and Bolt blue.
  chooseMap(w, 1, QStringLiteral("bravo"));
  control<TComboBox>(w, "ComboBox1")->setCurrentIndex(1);
  w.ComboBox1Change();
  showSlot(w, 0);
  tick(botList(w, Team::Red), 2);
  tick(botList(w, Team::Red), 0);
  tick(botList(w, Team::Blue), 1);
  QCOMPARE(lineupOf(w, 0, Team::Red), (QStringList{"Cobra", "Ace"}));
  // Cobra plays at "Hardcore": its item highlighted, the key 4.
  botList(w, Team::Red)->setFocus();
  botList(w, Team::Red)->setCurrentRow(2);
  QTest::keyClick(botList(w, Team::Red), Qt::Key_4);
  QCOMPARE(w.cycle().level(0, Team::Red, "Cobra"), 4);
  const QByteArray before = FSandbox->read(QStringLiteral("KORVENTA.INI"));
  control<QLineEdit>(w, "Edit1")->setText(QStringLiteral("Changed, not yet saved"));

  if (answer) Dialogs::queueAnswer(answer);
  chooseBaseFolder(w, folder);
  QCOMPARE(control<QLineEdit>(w, "Edit9")->text(), QDir::toNativeSeparators(folder));

  if (!archive) {
    QVERIFY(Dialogs::shown().empty());
    return;
  }
  QCOMPARE(Dialogs::shown().size(), std::size_t(1));
  QCOMPARE(Dialogs::shown()[0].text, QStringLiteral("Add the maps and bots of %1 to the catalogue?")
                                         .arg(QDir::toNativeSeparators(folder)));
  QCOMPARE(Dialogs::shown()[0].buttons, int(Dialogs::Yes | Dialogs::No));
  if (answer == Dialogs::No) {
    QCOMPARE(FSandbox->read(QStringLiteral("KORVENTA.INI")), before);
    QCOMPARE(mapList(w)->count(), 2);
    return;
  }

  // The new map and bot are in every list, as a new start would show them;
  // what was chosen stays, and the options typed are not saved yet.
  const QByteArray after = FSandbox->read(QStringLiteral("KORVENTA.INI"));
  QVERIFY(after.contains("delta=Delta,1,0,0"));
  QVERIFY(after.contains("Aaron=1,aaron_default"));
  QVERIFY(!after.contains("Changed"));
  const std::vector<std::string> bots{"Ace", "Bolt", "Cobra", "Aaron"};
  for (const auto& [slot, map] : {std::pair{1, "bravo"}, std::pair{0, "alpha"}}) {
    showSlot(w, slot);
    QCOMPARE(w.cycle().shownSlot(), slot);
    QCOMPARE(mapList(w)->count(), 3);
    QCOMPARE(mapList(w)->selectedBytes(), std::string(map));
    QCOMPARE(w.cycle().map(slot), std::string(map));
    QCOMPARE(itemsOf(botList(w, Team::Red)), bots);
    QCOMPARE(itemsOf(botList(w, Team::Blue)), bots);
  }
  QCOMPARE(control<TComboBox>(w, "ComboBox1")->selectedBytes(), std::string("Bolt"));
  QCOMPARE(control<TComboBox>(w, "ComboBox1")->count(), 4);
  QCOMPARE(lineupOf(w, 0, Team::Red), (QStringList{"Cobra", "Ace"}));
  QCOMPARE(lineupOf(w, 0, Team::Blue), QStringList{"Bolt"});
  QVERIFY(botList(w, Team::Red)->isTicked(2) && botList(w, Team::Red)->isTicked(0));
  QCOMPARE(botList(w, Team::Red)->tickedCount(), 2);
  QVERIFY(botList(w, Team::Blue)->isTicked(1));
  QCOMPARE(botList(w, Team::Blue)->tickedCount(), 1);
  QCOMPARE(w.cycle().level(0, Team::Red, "Cobra"), 4);
  QCOMPARE(botList(w, Team::Red)->itemLevel(2), 4);
  QCOMPARE(control<TImage>(w, "ImageRed1")->badge(), 4);
  QCOMPARE(control<QLineEdit>(w, "Edit1")->text(), QStringLiteral("Changed, not yet saved"));
  QCOMPARE(Dialogs::shown().size(), std::size_t(1));

  // The new bot can be ticked like the others.
  tick(botList(w, Team::Red), 3);
  QCOMPARE(lineupOf(w, 0, Team::Red), (QStringList{"Cobra", "Ace", "Aaron"}));
}

// A folder of a game the program knows (Debian's OpenArena, in a home of the
// test's own) brings that game's data. Its read-only data folder is not where
// the game reads the script: the base folder becomes the install's script
// folder, made when missing. The game program changes only when the one set
// does not start that game, and only when the player says Yes.
void TestGameImport::knownGameBringsItsProgram_data() {
  QTest::addColumn<bool>("dataFolder");
  QTest::addColumn<QString>("program");
  QTest::addColumn<int>("answer");
  QTest::addColumn<QString>("programAfter");
  const QString openarena = QStringLiteral("/usr/games/openarena");
  const QString mine = QStringLiteral("/opt/mine/ioquake3");
  QTest::newRow("script folder, its program set") << false << openarena << 0 << openarena;
  QTest::newRow("data folder, another program, Yes")
      << true << mine << int(Dialogs::Yes) << openarena;
  QTest::newRow("data folder, another program, No") << true << mine << int(Dialogs::No) << mine;
}

void TestGameImport::knownGameBringsItsProgram() {
  if (!QFileInfo::exists(QStringLiteral("/usr/games/openarena")) ||
      !QFileInfo::exists(QStringLiteral("/usr/share/games/openarena/baseoa/pak0.pk3")))
    TARVENOL_SKIP_WITHOUT_GAME("Debian's openarena is not installed");
  QFETCH(bool, dataFolder);
  QFETCH(QString, program);
  QFETCH(int, answer);
  QFETCH(QString, programAfter);
  TForm1& w = *FWindow;
  const QByteArray home = qgetenv("HOME");
  qputenv("HOME", QFile::encodeName(FGame->path()));
  const auto restore = qScopeGuard([&] { qputenv("HOME", home); });
  const QString script = FGame->filePath(QStringLiteral(".openarena/baseoa"));
  const QString folder =
      dataFolder ? QStringLiteral("/usr/share/games/openarena/baseoa") : script;
  if (!dataFolder) QVERIFY(QDir().mkpath(folder));
  control<QLineEdit>(w, "EditGameProgram")->setText(program);
  Dialogs::queueAnswer(Dialogs::Yes);
  if (answer) Dialogs::queueAnswer(answer);
  chooseBaseFolder(w, folder);

  QCOMPARE(Dialogs::shown().size(), std::size_t(answer ? 2 : 1));
  QCOMPARE(Dialogs::shown()[0].text,
           QStringLiteral("Add the maps and bots of OpenArena (Debian) to the catalogue?"));
  if (answer)
    QCOMPARE(Dialogs::shown()[1].text,
             QStringLiteral("The game program \"%1\" does not start OpenArena (Debian). Start "
                            "OpenArena (Debian) with \"/usr/games/openarena\" instead?")
                 .arg(program));
  QCOMPARE(control<QLineEdit>(w, "EditGameProgram")->text(), programAfter);
  QCOMPARE(control<QLineEdit>(w, "Edit9")->text(), QDir::toNativeSeparators(script));
  QVERIFY(QFileInfo(script).isDir());
  const QByteArray ini = FSandbox->read(QStringLiteral("KORVENTA.INI"));
  QVERIFY(ini.contains("\noa_dm1="));
  QVERIFY(ini.contains("\nSarge="));
  QVERIFY(mapList(w)->findData(QByteArray("oa_dm1")) >= 0);
  QVERIFY(QFileInfo::exists(FSandbox->file(QStringLiteral("maps/oa_dm1.jpg"))));
}

// A folder whose archives are damaged, or whose maps are refused: the import
// says so in one box, with the counts, the first lines and the rest behind
// "Show Details...".
void TestGameImport::refusalsAreSaidInOneBox() {
  TForm1& w = *FWindow;
  const QString folder = FGame->filePath(QStringLiteral("damaged"));
  QVERIFY(QDir().mkpath(folder));
  for (const char* name : {"a.pk3", "b.pk3", "c.pk3", "d.pk3", "e.pk3"}) {
    QFile file(folder + QLatin1Char('/') + QLatin1String(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("PK\x03\x04 no archive");
  }
  const QByteArray before = FSandbox->read(QStringLiteral("KORVENTA.INI"));
  Dialogs::queueAnswer(Dialogs::Yes);
  chooseBaseFolder(w, folder);
  QCOMPARE(Dialogs::shown().size(), std::size_t(2));
  const Dialogs::Shown& box = Dialogs::shown()[1];
  QCOMPARE(box.icon, Dialogs::Icon::Warning);
  const QString shown = QDir::toNativeSeparators(folder);
  QVERIFY2(box.text.startsWith(QStringLiteral("%1 gave no map or bot that can be played. "
                                              "Refused: 5 archives.\n\n")
                                   .arg(shown)),
           qPrintable(box.text));
  QVERIFY2(box.text.contains(QStringLiteral("a.pk3: cannot open the archive")), qPrintable(box.text));
  QVERIFY2(box.text.contains(QStringLiteral("more under \"Show Details\u2026\"")),
           qPrintable(box.text));
  QVERIFY(!box.text.contains(QStringLiteral("e.pk3")));
  QVERIFY2(box.details.contains(QStringLiteral("e.pk3: cannot open the archive")),
           qPrintable(box.details));
  QCOMPARE(FSandbox->read(QStringLiteral("KORVENTA.INI")), before);
}

// The import runs off the window's thread: its dialog, modal, has Cancel;
// Esc stops the run, nothing is written, and a click on
// "Create & run Q3A" meanwhile is dropped, not run afterwards; the window
// cannot be closed under the run.
void TestGameImport::importCanBeCancelledAndTakesNoClick() {
#ifdef __SANITIZE_ADDRESS__
  // Under the sanitizer the run and the dialog's timing drift apart, and the
  // cancel is at times not seen before the catalogue's step; the normal
  // build runs this test.
  QSKIP("the cancel's timing is checked in the normal build");
#endif
  TForm1& w = *FWindow;
  const QString folder = FGame->filePath(QStringLiteral("many"));
  // Thousands of maps without a levelshot, each drawn a placeholder: work
  // that lasts well past the moment the dialog shows, however fast the machine.
  for (int i = 0; i < 80; ++i) {
    std::vector<std::string> maps;
    for (int m = 0; m < 100; ++m) maps.push_back("many" + std::to_string(i * 100 + m));
    QVERIFY(WriterSupport::writeZip(folder + QStringLiteral("/many%1.pk3").arg(i),
                                    WriterSupport::mapMembers(
                                        maps, "scripts/many" + std::to_string(i) + ".arena")));
  }
  // The archives reach the disk now, not in the catalogue's write at the run's
  // end, which would stretch the moment in which a cancel comes too late.
  ::sync();
  control<QLineEdit>(w, "Edit9")->setText(FGame->filePath(QStringLiteral("elsewhere")));
  const QByteArray before = FSandbox->read(QStringLiteral("KORVENTA.INI"));
  const QStringList picturesBefore = QDir(FSandbox->file(QStringLiteral("maps"))).entryList();

  // Once the progress dialog is up: a click and Enter for the window, then Esc.
  bool dialogShown = false, modal = false, closed = true;
  QElapsedTimer sinceCancel;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    if (!dialog || dialog->objectName() != QLatin1String("ImportProgress")) return;
    poll.stop();
    dialogShown = dialog->isVisible();
    modal = dialog->isModal();
    QTest::mouseClick(control<QPushButton>(w, "Button3"), Qt::LeftButton);
    QTest::keyClick(control<QPushButton>(w, "Button3"), Qt::Key_Return);
    closed = w.close();
    QTest::keyClick(dialog, Qt::Key_Escape);
    sinceCancel.start();
  });
  poll.start(50);
  Dialogs::queueAnswer(Dialogs::Yes);
  chooseBaseFolder(w, folder);
  const qint64 stopped = sinceCancel.isValid() ? sinceCancel.elapsed() : -1;
  QVERIFY(dialogShown);
  QVERIFY(modal);
  QVERIFY(!closed && w.isVisible());
  // Cancelled: the run stopped (how soon is measured in bench_import).
  QVERIFY(stopped >= 0);
  QCoreApplication::processEvents();
  // Only the question: no box of "Create & run Q3A", then or now.
  QCOMPARE(Dialogs::shown().size(), std::size_t(1));
  QCOMPARE(FSandbox->read(QStringLiteral("KORVENTA.INI")), before);
  QCOMPARE(QDir(FSandbox->file(QStringLiteral("maps"))).entryList(), picturesBefore);
  QCOMPARE(mapList(w)->count(), 2);
}

TARVENOL_QTEST_MAIN(TestGameImport)
#include "test_game_import.moc"
