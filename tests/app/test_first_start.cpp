// SPDX-License-Identifier: MIT
// A new player's first start, as main runs it, with fake installs of the
// game below a temporary root and a temporary home: one game fills the
// catalogue and the window opens on it without a box; several are offered
// in a dialog, Quake III's first, and the player's choice (or Cancel) is
// kept; with none the window opens empty with one box that says how to get a
// game.
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "app/WindowStart.h"
#include "ini/IniFile.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WriterSupport.h"
#include "ui/Dialogs.h"
#include "ui/GameImport.h"
#include "ui/pages/MapsPage.h"

using namespace TestSupport;

namespace {

// A system of its own: every system path below root/, the user's home in home/.
class FakeSystem {
 public:
  FakeSystem() {
    places.root = QFile::encodeName(FDir.path() + QStringLiteral("/root")).toStdString();
    places.home = QFile::encodeName(FDir.path() + QStringLiteral("/home")).toStdString();
    places.dataHome = places.home + "/.local/share";
    QDir().mkpath(root());
    QDir().mkpath(home());
  }
  QString root() const { return QFile::decodeName(places.root.c_str()); }
  QString home() const { return QFile::decodeName(places.home.c_str()); }

  // A program and a data folder whose archive holds the maps and one bot.
  void install(const QString& program, const QString& data, const std::vector<std::string>& maps,
               const std::string& bot) const {
    const QString exe = root() + program;
    QDir().mkpath(QFileInfo(exe).absolutePath());
    QFile file(exe);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Every map is offered for teams, so a first start's Team Deathmatch lists
    // it; every map and the bot have their pictures.
    std::vector<std::pair<std::string, std::string>> members;
    std::string arenas;
    for (const std::string& map : maps) {
      arenas += "{ map \"" + map + "\" longname \"" + map + "\" type \"team\" }\n";
      members.push_back({"maps/" + map + ".bsp", "IBSP"});
      members.push_back({"maps/" + map + ".aas", "EAAS"});
      members.push_back({"levelshots/" + map + ".jpg", jpegBytes(32, 24)});
    }
    const std::string model = QByteArray::fromStdString(bot).toLower().toStdString();
    members.push_back({"scripts/arenas.txt", arenas});
    members.push_back({"scripts/bots.txt",
                       "{ name " + bot + " model " + model + " aifile bots/" + model + "_c.c }"});
    members.push_back({"models/players/" + model + "/icon_default.jpg", jpegBytes(32, 24)});
    QDir().mkpath(root() + data);
    QVERIFY(WriterSupport::writeZip(root() + data + QStringLiteral("/pak0.pk3"), members));
  }
  void openArena() const {
    install(QStringLiteral("/usr/games/openarena"),
            QStringLiteral("/usr/share/games/openarena/baseoa"), {"oa_dm1", "oa_dm2"}, "Sarge");
  }
  void ioquake3() const {
    install(QStringLiteral("/usr/local/games/quake3/ioquake3.x86_64"),
            QStringLiteral("/usr/local/games/quake3/baseq3"), {"q3dm17"}, "Doom");
  }

  Installs::Places places;

 private:
  QTemporaryDir FDir;
};

QString option(const IniFile& ini, const char* key) {
  return QString::fromStdString(ini.value("Options", key).value_or("<none>"));
}

}  // namespace

class TestFirstStart : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup() { Dialogs::setDialogHook(nullptr); }
  void oneGameOpensOnItWithoutABox();
  void theCycleIsReadyToPlay();
  void severalGamesAskWhichQuake3First_data();
  void severalGamesAskWhichQuake3First();
  void noGameOpensEmptyWithOneBox();
  void whatCannotBeUsedIsSaidInOneBox_data();
  void whatCannotBeUsedIsSaidInOneBox();
  void withoutAHomeFolderOneBoxAndNothingMade();

 private:
  std::unique_ptr<Sandbox> FSandbox;
  int FDialogs = 0;  // the dialogs the start ran
};

void TestFirstStart::init() {
  FSandbox.reset();  // before the next one takes the data folder's place
  FSandbox = std::make_unique<Sandbox>();
  useTestDialogs();
  FDialogs = 0;
  Dialogs::setDialogHook([this](QDialog*) {
    ++FDialogs;
    return int(QDialog::Rejected);
  });
}

void TestFirstStart::oneGameOpensOnItWithoutABox() {
  FakeSystem system;
  system.openArena();
  // A catalogue with neither maps nor bots counts as none.
  FSandbox->writeIni("[Maps]\r\n[Bots]\r\n");
  const auto w = StartWindow(FSandbox->file(QStringLiteral("KORVENTA.INI")), system.places);

  QVERIFY(w->isVisible());
  QCOMPARE(FDialogs, 0);
  QVERIFY2(Dialogs::shown().empty(), boxes().constData());
  QCOMPARE(items(mapList(*w)), (QStringList{"oa_dm1", "oa_dm2"}));
  QCOMPARE(items(botList(*w)), QStringList{"Sarge"});
  QVERIFY(!control<TImage>(*w, "ImageMap")->isFree());  // the game's levelshot
  // The settings point at the game, and the window shows them.
  const QString script = system.home() + QStringLiteral("/.openarena/baseoa");
  const IniFile ini = IniFile::load(FSandbox->file(QStringLiteral("KORVENTA.INI")));
  QCOMPARE(option(ini, "baseq3dir"), script);
  QCOMPARE(option(ini, "gameprogram"), system.root() + QStringLiteral("/usr/games/openarena"));
  QCOMPARE(option(ini, "ram"), QStringLiteral("128"));
  QCOMPARE(option(ini, "recorddemos"), QStringLiteral("1"));
  QVERIFY(control<QCheckBox>(*w, "CheckRecordDemos")->isChecked());
  QVERIFY(QFileInfo(script).isDir());
  QCOMPARE(control<QLineEdit>(*w, "Edit9")->text(), script);
  // Two maps offered: a cycle of both, no map twice.
  QCOMPARE(control<QSlider>(*w, "TrackBar1")->value(), 2);
  QCOMPARE(w->cycle().mapCount(), 2);
  const QString first = mapList(*w)->currentText();
  showSlot(*w, 1);
  QVERIFY(!first.isEmpty() && !mapList(*w)->currentText().isEmpty());
  QVERIFY(mapList(*w)->currentText() != first);
}

// Three random maps of the rules, each with the generator's bots, on the
// "Maps and bots" page: "Create && run Q3A" writes the script and starts the
// game at once. With fewer maps offered, each is used once.
void TestFirstStart::theCycleIsReadyToPlay() {
  FakeSystem system;
  const std::vector<std::string> maps = {"oa_dm1", "oa_dm2", "oa_dm3", "oa_dm4", "oa_dm5"};
  system.install(QStringLiteral("/usr/games/openarena"),
                 QStringLiteral("/usr/share/games/openarena/baseoa"), maps, "Sarge");
  const auto w = StartWindow(FSandbox->file(QStringLiteral("KORVENTA.INI")), system.places);

  QCOMPARE(w->pages()->currentWidget(), w->maps());
  QCOMPARE(control<QTabWidget>(*w, "PageControl2")->currentIndex(), 0);
  QCOMPARE(w->cycle().shownSlot(), 0);
  QCOMPARE(control<QSlider>(*w, "TrackBar1")->value(), 3);
  QSet<QString> chosen;
  for (int s = 0; s < 3; ++s) {
    showSlot(*w, s);
    chosen.insert(mapList(*w)->currentText());
    QVERIFY(!control<QLabel>(*w, "LabelMap")->text().isEmpty());
    // Team Deathmatch with "Same bot only on 1 team" ticked, as it starts:
    // the one bot the game brings plays on one side, as "Generate" draws it.
    QCOMPARE(botList(*w, Team::Red)->tickedCount() + botList(*w, Team::Blue)->tickedCount(), 1);
    QCOMPARE(w->cycle().lineup(s, Team::Red).size() + w->cycle().lineup(s, Team::Blue).size(),
             std::size_t(1));
  }
  QCOMPARE(chosen.size(), 3);
  showSlot(*w, 0);

  // "Create && run Q3A" finds nothing to mend: the script is written, the
  // game (here a program that does nothing) is started.
  control<QPushButton>(*w, "Button3")->click();
  QCOMPARE(boxes(), QByteArray("Script written successfully! :-)"));
  QFile script(system.home() + QStringLiteral("/.openarena/baseoa/bu-hu.cfg"));
  QVERIFY(script.open(QIODevice::ReadOnly));
  const QByteArray text = script.readAll();
  for (const QString& map : chosen) QVERIFY2(text.contains("map " + map.toUtf8()), text.constData());
  QVERIFY2(text.contains("addbot Sarge"), text.constData());
  // A new player's game records every match.
  QVERIFY2(text.contains("\r\nset cl_autoRecordDemo 1\r\nvstr m1\r\n"), text.constData());
}

void TestFirstStart::severalGamesAskWhichQuake3First_data() {
  QTest::addColumn<int>("row");  // the row the player picks; -1: Cancel
  QTest::addColumn<QStringList>("maps");
  QTest::addColumn<QString>("program");
  QTest::newRow("Cancel") << -1 << QStringList() << QStringLiteral("<none>");
  QTest::newRow("Quake III") << 0 << QStringList{"q3dm17"}
                             << QStringLiteral("/usr/local/games/quake3/ioquake3.x86_64");
  QTest::newRow("OpenArena") << 1 << QStringList{"oa_dm1", "oa_dm2"}
                             << QStringLiteral("/usr/games/openarena");
}

void TestFirstStart::severalGamesAskWhichQuake3First() {
  QFETCH(int, row);
  QFETCH(QStringList, maps);
  QFETCH(QString, program);
  FakeSystem system;
  system.openArena();
  system.ioquake3();
  QStringList offered;
  Dialogs::setDialogHook([&](QDialog* dialog) {
    ++FDialogs;
    auto* form = qobject_cast<TFormInstalls*>(dialog);
    if (!form) return int(QDialog::Rejected);
    offered = items(form->ListInstalls);
    if (row < 0) {
      form->ButtonCancel->click();
    } else {
      form->ListInstalls->setCurrentRow(row);
      form->ButtonOk->click();
    }
    return form->result();
  });
  const auto w = StartWindow(FSandbox->file(QStringLiteral("KORVENTA.INI")), system.places);

  QCOMPARE(FDialogs, 1);
  QCOMPARE(offered.size(), 2);
  QVERIFY2(
      offered[0].startsWith(QStringLiteral("Quake III Arena")) &&
          offered[0].contains(system.root() + QStringLiteral("/usr/local/games/quake3/baseq3")),
      qPrintable(offered.join('\n')));
  QVERIFY2(
      offered[1].startsWith(QStringLiteral("OpenArena")) &&
          offered[1].contains(system.root() + QStringLiteral("/usr/share/games/openarena/baseoa")),
      qPrintable(offered.join('\n')));
  QVERIFY(w->isVisible());
  QVERIFY2(Dialogs::shown().empty(), boxes().constData());
  QCOMPARE(items(mapList(*w)), maps);
  const IniFile ini = IniFile::load(FSandbox->file(QStringLiteral("KORVENTA.INI")));
  QCOMPARE(option(ini, "gameprogram"), row < 0 ? program : system.root() + program);
}

void TestFirstStart::noGameOpensEmptyWithOneBox() {
  FakeSystem system;
  const auto w = StartWindow(FSandbox->file(QStringLiteral("KORVENTA.INI")), system.places);

  QVERIFY(w->isVisible());
  QCOMPARE(FDialogs, 0);
  QCOMPARE(mapList(*w)->count(), 0);
  QCOMPARE(botList(*w)->count(), 0);
  QCOMPARE(int(Dialogs::shown().size()), 1);
  const Dialogs::Shown& box = Dialogs::shown()[0];
  QCOMPARE(box.icon, Dialogs::Icon::Information);
  QCOMPARE(box.buttons, int(Dialogs::Ok));
  for (const char* words :
       {"No game was found", "Debian package \"openarena\"", "base folder", "Options page"})
    QVERIFY2(box.text.contains(QLatin1String(words)), qPrintable(box.text));
  QVERIFY(IniFile::load(FSandbox->file(QStringLiteral("KORVENTA.INI"))).keys("Maps").empty());
}

// A game whose data gives nothing usable, and a script folder that is a file
// or a link to nothing: one box names the game, its folder and what is wrong;
// the chooser says it too.
void TestFirstStart::whatCannotBeUsedIsSaidInOneBox_data() {
  QTest::addColumn<bool>("usable");
  QTest::addColumn<QString>("script");  // what stands at the script folder: "", "file", "link"
  QTest::addColumn<bool>("several");
  QTest::addColumn<QStringList>("said");
  QTest::newRow("nothing usable")
      << false << QString() << false
      << QStringList{"OpenArena (Debian) in <root>/usr/share/games/openarena/baseoa gave no map or "
                     "bot that can be played. Refused: 1 map and 1 bot.",
                     "map \"oa_none\" not added: the game has no maps/oa_none.aas"};
  QTest::newRow("script folder a file")
      << true << QStringLiteral("file") << false
      << QStringList{"The folder where the game reads the script, \"<home>/.openarena/baseoa\", "
                     "is a file, not a folder. Remove or rename it"};
  QTest::newRow("script folder a dead link")
      << true << QStringLiteral("link") << false
      << QStringList{"\"<home>/.openarena/baseoa\", is a link to \"<home>/gone\", which does "
                     "not exist."};
  QTest::newRow("chooser") << true << QStringLiteral("file") << true
                           << QStringList{"is a file, not a folder. Remove or rename it"};
}

void TestFirstStart::whatCannotBeUsedIsSaidInOneBox() {
  QFETCH(bool, usable);
  QFETCH(QString, script);
  QFETCH(bool, several);
  QFETCH(QStringList, said);
  FakeSystem system;
  if (usable) {
    system.openArena();
  } else {
    system.install(QStringLiteral("/usr/games/openarena"),
                   QStringLiteral("/usr/share/games/openarena/baseoa"), {}, "Sarge");
    QVERIFY(WriterSupport::writeZip(
        system.root() + QStringLiteral("/usr/share/games/openarena/baseoa/pak0.pk3"),
        {{"scripts/arenas.txt", "{ map oa_none type ffa }"},
         {"maps/oa_none.bsp", "IBSP"},
         {"scripts/bots.txt", "{ name Sarge model sarge }"}}));
  }
  if (several) system.ioquake3();
  const QString folder = system.home() + QStringLiteral("/.openarena/baseoa");
  QDir().mkpath(system.home() + QStringLiteral("/.openarena"));
  if (script == QLatin1String("file")) {
    QFile file(folder);
    QVERIFY(file.open(QIODevice::WriteOnly));
  } else if (script == QLatin1String("link")) {
    QVERIFY(QFile::link(system.home() + QStringLiteral("/gone"), folder));
  }
  QStringList offered;
  Dialogs::setDialogHook([&](QDialog* dialog) {
    auto* form = qobject_cast<TFormInstalls*>(dialog);
    if (!form) return int(QDialog::Rejected);
    offered = items(form->ListInstalls);
    form->ListInstalls->setCurrentRow(1);
    form->ButtonOk->click();
    return form->result();
  });
  const auto w = StartWindow(FSandbox->file(QStringLiteral("KORVENTA.INI")), system.places);

  QVERIFY(w->isVisible());
  QCOMPARE(int(Dialogs::shown().size()), 1);
  const Dialogs::Shown& box = Dialogs::shown()[0];
  QCOMPARE(box.icon, Dialogs::Icon::Warning);
  for (QString words : said) {
    words.replace(QStringLiteral("<root>"), system.root())
        .replace(QStringLiteral("<home>"), system.home());
    QVERIFY2(box.text.contains(words), qPrintable(box.text));
  }
  if (several)
    QVERIFY2(offered.size() == 2 && offered[1].contains(QStringLiteral(
                                        "(its script folder %1 is a file, not a folder)")
                                                                .arg(folder)),
             qPrintable(offered.join('\n')));
  QCOMPARE(mapList(*w)->count(), usable ? 2 : 0);
  // What stands there is left alone.
  if (!script.isEmpty()) QVERIFY(!QFileInfo(folder).isDir());
}

// With HOME empty or not an absolute path, the start stops with one box
// that says why; nothing is made, not even in the working folder.
void TestFirstStart::withoutAHomeFolderOneBoxAndNothingMade() {
  FakeSystem system;
  system.openArena();
  const QByteArray home = qgetenv("HOME");
  const QString working = QDir::currentPath();
  QTemporaryDir elsewhere;
  QDir::setCurrent(elsewhere.path());
  for (const char* value : {"", "relative/home"}) {
    qputenv("HOME", value);
    QString what;
    try {
      StartWindow(QStringLiteral("KORVENTA.INI"), Installs::systemPlaces());
    } catch (const std::exception& e) {
      what = QString::fromUtf8(e.what());
    }
    QVERIFY2(what.contains(QStringLiteral("HOME")), qPrintable(what));
    QVERIFY(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
  }
  qputenv("HOME", home);
  QDir::setCurrent(working);
}

TARVENOL_QTEST_MAIN(TestFirstStart)
#include "test_first_start.moc"
