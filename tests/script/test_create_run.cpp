// SPDX-License-Identifier: MIT
// "Create && run Q3A" on the real window: the script it builds from the
// controls, the launch arguments, its refusals, the overwrite question, the
// written file, the game it starts; and the base-folder picker and About box.
#include <sys/resource.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

#include "ini/IniFile.h"
#include "platform/Platform.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/TestSupport.h"
#include "ui/Dialogs.h"
#include "ui/TForm2.h"
#include "ui/TForm3.h"
#include "ui/pages/MapsPage.h"
#include "ui/pages/OptionsPage.h"

using namespace TestSupport;

namespace {

const char* const kBots[] = {"Ace",  "Bolt", "Cobra", "Dart", "Echo",
                             "Flint", "Gale", "Hawk", "Iris", "Jade"};

// The catalogue: maps alpha and bravo for every rules, the ten bots and
// Marvok, the player's model, whose own model is `marvokModel`.
QByteArray catalogue(const QByteArray& marvokModel = "alpha_red") {
  QByteArray ini = "[Maps]\r\nalpha=Alpha,1,1,1\r\nbravo=\"Bravo Yard\",1,1,1\r\n[Bots]\r\n";
  for (const char* bot : kBots) ini += QByteArray(bot) + "=1,m_" + bot + "\r\n";
  return ini + "Marvok=1," + marvokModel + "\r\n";
}

// The previews and portraits the catalogue's maps and models show.
void writePictures(const Sandbox& sandbox) {
  for (const char* picture : {"maps/alpha.jpg", "maps/bravo.jpg", "players/m_red.jpg",
                              "players/m_blue.jpg", "players/alpha_red.jpg",
                              "players/alpha_blue.jpg"})
    sandbox.writeJpeg(QString::fromLatin1(picture));
  for (const char* bot : kBots) sandbox.writeJpeg(QStringLiteral("players/m_%1.jpg").arg(bot));
}

// The rules chosen as the user does: a click on the item.
void chooseRules(TForm1& w, int rules) {
  control<TRadioGroup>(w, "RadioGroup1")->button(rules)->click();
}

// "My model" chosen as the user does.
void chooseModel(TForm1& w, const QString& model) {
  TComboBox* models = control<TComboBox>(w, "ComboBox1");
  const int index = models->findText(model);
  QVERIFY2(index >= 0, qPrintable(model));
  models->setCurrentIndex(index);
  emit models->activated(index);
}

// The number of maps in the cycle, set on its slider.
void setMapCount(TForm1& w, int maps) { control<QSlider>(w, "TrackBar1")->setValue(maps); }

// Ticks bots of kBots, by position, on a slot's list in the order given.
void pick(TForm1& w, int slot, Team team, std::initializer_list<int> positions) {
  for (int p : positions) {
    const int item = itemOf(botList(w, team), QString::fromLatin1(kBots[p]));
    QVERIFY2(item >= 0, kBots[p]);
    userTick(w, slot, team, item);
  }
}

// Highlights a bot on a slot's red list, as a click on its row does.
void highlight(TForm1& w, int slot, const QString& bot) {
  showSlot(w, slot);
  botList(w)->setCurrentRow(itemOf(botList(w), bot));
}

// A game program that writes its folder and arguments, one a line.
const char* const kRecorder =
    "#!/bin/sh\n"
    "out=\"$(dirname \"$0\")/record\"\n"
    "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$out.tmp\"\n"
    "mv \"$out.tmp\" \"$out.txt\"\n";

QStringList lines(const QByteArray& bytes) {
  QStringList out = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
  if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
  return out;
}

}  // namespace

class TestCreateRun : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void scriptFromTheControls();
  void commandLineFromTheControls();
  void refusals_data();
  void refusals();
  void writesAndStartsTheGame();
  void recordEveryMatch();
  void overwriteAnswers_data();
  void overwriteAnswers();
  void typedNumbersCount_data();
  void typedNumbersCount();
  void usedSlotWithoutAMapIsRefused();
  void namesTheConsoleWouldSplitAreNeverWritten_data();
  void namesTheConsoleWouldSplitAreNeverWritten();
  void gameReceivesTheCatalogueBytes();
  void failedWriteKeepsTheOldScript();
  void missingGameProgramIsReported();
  void gameProgramWithArgumentsOfItsOwn();
  void pickerOpensAndReturnsTheOpenFolder();
  void pickerCancelAndRoot();
  void pickerKeysAndClose_data();
  void pickerKeysAndClose();
  void pickerOpensNearAMissingFolder_data();
  void pickerOpensNearAMissingFolder();
  void aboutBox();

 private:
  std::unique_ptr<Sandbox> FSandbox;
  std::unique_ptr<QTemporaryDir> FGame;  // the game folder
  std::unique_ptr<TForm1> FWindow;
  QString FSavedCurrent;

  void openWindow(const QByteArray& ini);

  QString gamePath(const QString& relative = QString()) const {
    return QDir(FGame->path()).filePath(relative);
  }
  QString script() const { return gamePath(QStringLiteral("baseq3/bu-hu.cfg")); }
  QByteArray readScript() const {
    QFile f(script());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void writeOldScript() const {
    QFile f(script());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("old\r\n");
  }
  // The run's boxes: texts only.
  static QStringList boxTexts() {
    QStringList texts;
    for (const Dialogs::Shown& box : Dialogs::shown()) texts << box.text;
    return texts;
  }
  QByteArray recordedBytes() const {
    QFile f(gamePath(QStringLiteral("record.txt")));
    if (!QTest::qWaitFor([&] { return f.exists(); }, 10000)) return {};
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
  }
  QStringList recordedRun() const { return lines(recordedBytes()); }
  // The value after "+set <name>" in the recorded run.
  QString recordedSet(const QString& name) const {
    const QStringList run = recordedRun();
    for (int i = 0; i + 2 < run.size(); ++i)
      if (run[i] == QLatin1String("+set") && run[i + 1] == name) return run[i + 2];
    return QStringLiteral("<not set>");
  }
};

void TestCreateRun::init() {
  FSavedCurrent = QDir::currentPath();
  FSandbox = std::make_unique<Sandbox>();
  FGame = std::make_unique<QTemporaryDir>();
  QDir(FGame->path()).mkpath(QStringLiteral("baseq3"));
  QFile recorder(gamePath(QStringLiteral("fakegame")));
  QVERIFY(recorder.open(QIODevice::WriteOnly));
  recorder.write(kRecorder);
  recorder.close();
  recorder.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  openWindow(catalogue());
}

// The window on the catalogue, as the tests start from it: Free for all,
// two maps (alpha, bravo), Marvok's model, "Bot Skill" 4, slot 1 on show,
// the options pointing at the game folder.
void TestCreateRun::openWindow(const QByteArray& ini) {
  FSandbox->writeIni(ini);
  writePictures(*FSandbox);
  FWindow = makeWindow();
  TForm1& w = *FWindow;
  chooseRules(w, 0);
  setMapCount(w, 2);
  chooseMap(w, 1, QStringLiteral("bravo"));
  chooseModel(w, QStringLiteral("Marvok"));
  control<TRadioGroup>(w, "RadioSkill")->setItemIndex(3);
  showSlot(w, 0);
  control<QLineEdit>(w, "Edit9")->setText(gamePath(QStringLiteral("baseq3")));
  control<QLineEdit>(w, "Edit10")->setText(QStringLiteral("bu-hu"));
  control<QLineEdit>(w, "EditGameProgram")->setText(QStringLiteral("fakegame"));
  Dialogs::clearShown();
  Dialogs::setDialogHook(nullptr);
}

void TestCreateRun::cleanup() {
  Dialogs::setDialogHook(nullptr);
  FWindow.reset();
  QDir::setCurrent(FSavedCurrent);
  FGame.reset();
  FSandbox.reset();
}

void TestCreateRun::scriptFromTheControls() {
  TForm1& w = *FWindow;
  pick(w, 0, Team::Red, {1, 0});
  pick(w, 1, Team::Red, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  showSlot(w, 0);
  w.BuildScript();
  w.BuildScript();  // a second build replaces the first
  QCOMPARE(w.script().size(), 6 * 2 + 9);
  QCOMPARE(w.script()[4], QStringLiteral("// ALPHA - Alpha"));
  QCOMPARE(w.script()[5], QStringLiteral("// BRAVO - Bravo Yard"));
  QCOMPARE(w.script()[7], QStringLiteral("set add_1pri \"addbot Bolt 4;addbot Ace 4;\""));
  QCOMPARE(w.script()[10], QStringLiteral("set add_2sec \"addbot Iris 4;addbot Jade 4;\""));
  QCOMPARE(w.script().last(), QStringLiteral("vstr m1"));

  // Tournament: each slot's highlighted bot, whatever is ticked; the map tab on show starts.
  chooseRules(w, 1);
  chooseMap(w, 1, QStringLiteral("bravo"));  // the switch gave every slot the first map
  highlight(w, 0, QStringLiteral("Ace"));
  highlight(w, 1, QStringLiteral("Bolt"));
  pick(w, 1, Team::Red, {5});
  showSlot(w, 1);
  w.BuildScript();
  QCOMPARE(w.script().mid(7),
           QStringList({QStringLiteral("set m1 \"map alpha; kick Bolt; addbot Ace 4; set nextmap "
                                       "\"vstr m2\"; \""),
                        QStringLiteral("set m2 \"map bravo; kick Ace; addbot Bolt 4; set nextmap "
                                       "\"vstr m1\"; \""),
                        QString(), QStringLiteral("vstr m2")}));

  // Team rules: the player joins the "Team side" of the Options page.
  chooseRules(w, 3);
  for (const auto& [side, join] : {std::pair{0, "set join \"team red\""},
                                   std::pair{1, "set join \"team blue\""}}) {
    control<TRadioGroup>(w, "RadioGroup2")->button(side)->click();
    w.BuildScript();
    QVERIFY2(w.script().contains(QLatin1String(join)),
             qPrintable(w.script().join(QLatin1Char('\n'))));
  }
  // A map the catalogue no longer holds has no title: the script says 0.
  w.cycle().setMap(1, "gone");
  w.BuildScript();
  QVERIFY2(w.script().contains(QStringLiteral("// GONE - 0")),
           qPrintable(w.script().join(QLatin1Char('\n'))));
}

void TestCreateRun::commandLineFromTheControls() {
  TForm1& w = *FWindow;
  chooseRules(w, 2);
  chooseModel(w, QStringLiteral("Marvok"));
  control<QLineEdit>(w, "Edit8")->setText(QStringLiteral("Marvok"));
  control<QLineEdit>(w, "Edit1")->setText(QStringLiteral("Frag Hall"));
  control<QLineEdit>(w, "Edit2")->setText(QStringLiteral("Tarvenol rules!"));
  control<TSpinner>(w, "UpDown7")->setValue(56);
  pick(w, 0, Team::Red, {0, 1, 2});
  pick(w, 0, Team::Blue, {3, 4, 5});
  pick(w, 1, Team::Red, {0, 1, 2, 3});
  pick(w, 1, Team::Blue, {4, 5, 6, 7});
  control<TSpinner>(w, "UpDown8")->setValue(1);
  control<TSpinner>(w, "UpDown9")->setValue(0);
  control<QCheckBox>(w, "CheckBox7")->setChecked(false);
  control<QCheckBox>(w, "CheckBox5")->setChecked(false);
  for (QCheckBox* box :
       {control<QCheckBox>(w, "CheckStartNew"), control<QCheckBox>(w, "CheckUnFreezeOnWin"),
        control<QCheckBox>(w, "CheckWeaponStay"), control<QCheckBox>(w, "CheckNoClip"),
        control<QCheckBox>(w, "CheckSteroids"), control<QCheckBox>(w, "CheckMachinegun"),
        control<QCheckBox>(w, "CheckShotgun"), control<QCheckBox>(w, "CheckGrenade"),
        control<QCheckBox>(w, "CheckRockets"), control<QCheckBox>(w, "CheckLightning"),
        control<QCheckBox>(w, "CheckRail"), control<QCheckBox>(w, "CheckPlasma"),
        control<QCheckBox>(w, "CheckBFG")})
    box->setChecked(false);
  control<QCheckBox>(w, "CheckWeaponStay")->setChecked(true);
  control<QCheckBox>(w, "CheckUnFreezeOnWin")->setChecked(true);
  control<QCheckBox>(w, "CheckMachinegun")->setChecked(true);
  control<QCheckBox>(w, "CheckBox2")->setChecked(false);
  control<QCheckBox>(w, "CheckBox3")->setChecked(true);
  control<QCheckBox>(w, "CheckBox4")->setChecked(false);
  control<QCheckBox>(w, "CheckBox6")->setChecked(true);
  control<TSpinner>(w, "UpDown5")->setValue(3);
  control<TSpinner>(w, "UpDown4")->setValue(35);
  control<TSpinner>(w, "UpDown2")->setValue(15);
  control<TSpinner>(w, "UpDown1")->setValue(10);
  control<TSpinner>(w, "UpDown3")->setValue(20);
  const std::string expected =
      " +set g_gametype 3 +set name \"Marvok\" +set sv_hostname \"Frag Hall\" "
      "+set g_motd \"Tarvenol rules!\" +set g_teamAutoJoin 0 +set com_hunkmegs 56 +set "
      "sv_maxclients 10 +set dmflags 384 +set wpflags 1 +set model \"alpha/red\" +set headmodel "
      "\"alpha/red\" +set team_model \"alpha/red\" +set team_headmodel \"alpha/red\" +set sv_pure 0 +set g_friendlyFire 1 +set g_quadfactor 3 +set g_doWarmup 0 "
      "+set g_warmup 35 +set timelimit 15 +set fraglimit 10 +set capturelimit 20 +set bot_nochat 0";
  QCOMPARE(w.BuildCommandLine(), expected);
  QCOMPARE(w.commandLine(), expected);
  control<QCheckBox>(w, "CheckBox6")->setChecked(false);
  QVERIFY(w.BuildCommandLine().ends_with(" +set bot_nochat 1"));

  // Tournament: duels under Free-for-all rules once the cycle has more than one map.
  chooseRules(w, 1);
  QCOMPARE(w.BuildCommandLine().substr(0, 19), std::string(" +set g_gametype 0 "));
  setMapCount(w, 1);
  QCOMPARE(w.BuildCommandLine().substr(0, 19), std::string(" +set g_gametype 1 "));

  chooseRules(w, 4);
  control<QLineEdit>(w, "EditFsGame")->setText(QStringLiteral("freeze"));
  control<QCheckBox>(w, "CheckBox7")->setChecked(true);
  control<TSpinner>(w, "UpDown11")->setValue(7);
  const std::string teamMod = w.BuildCommandLine();
  QCOMPARE(teamMod.substr(0, 50), std::string(" +set fs_game freeze +set g_gametype 3 +set name \""));
  QVERIFY(teamMod.find(" +set dmflags 7 +set wpflags 1 ") != std::string::npos);
}

void TestCreateRun::refusals_data() {
  QTest::addColumn<QString>("base");
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("rules");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("page");   // the page moved to, empty: none
  QTest::addColumn<QString>("focus");  // the field given the focus
  const QString base = QStringLiteral("<base>");
  const QString noBase =
      QStringLiteral("Arena's baseq3 <DIR> not selected! Please select it now.");
  const QString noName = QStringLiteral("You must name your script first!");
  const QString noFsGame = QStringLiteral(
      "If you want to play Team Mod game, you must enter string for fs_game first!");
  QTest::newRow("no base folder, no name") << QString() << QString() << 4 << noBase << QString()
                                           << QString();
  QTest::newRow("no name, Team Mod without fs_game")
      << base << QString() << 4 << noName << QStringLiteral("TabSheet1")
      << QStringLiteral("Edit10");
  QTest::newRow("Team Mod without fs_game")
      << base << QStringLiteral("bu-hu") << 4 << noFsGame << QStringLiteral("TabSheet3")
      << QStringLiteral("EditFsGame");
  // A base folder that is not there is refused like a missing name, not
  // reported as a failed write.
  const QString missing = QStringLiteral("<missing>");
  QTest::newRow("base folder missing")
      << missing << QStringLiteral("bu-hu") << 0
      << QStringLiteral("The folder <missing> does not exist. Choose your game's base folder on "
                        "the Options page.")
      << QStringLiteral("TabSheet1") << QStringLiteral("Edit9");
  // What stands there instead of a folder is said.
  QTest::newRow("base folder a file")
      << QStringLiteral("<file>") << QStringLiteral("bu-hu") << 2
      << QStringLiteral("The folder <file> is a file, not a folder. Choose your game's base "
                        "folder on the Options page.")
      << QStringLiteral("TabSheet1") << QStringLiteral("Edit9");
  QTest::newRow("base folder a dead link")
      << QStringLiteral("<link>") << QStringLiteral("bu-hu") << 2
      << QStringLiteral("The folder <link> is a link to \"<nowhere>\", which does not exist. "
                        "Choose your game's base folder on the Options page.")
      << QStringLiteral("TabSheet1") << QStringLiteral("Edit9");
}

void TestCreateRun::refusals() {
  QFETCH(QString, base);
  QFETCH(QString, name);
  QFETCH(int, rules);
  QFETCH(QString, message);
  QFETCH(QString, page);
  QFETCH(QString, focus);
  TForm1& w = *FWindow;
  w.show();
  w.pages()->setCurrentWidget(w.maps());
  const QString missing = gamePath(QStringLiteral("nothere/baseq3"));
  const QString file = gamePath(QStringLiteral("fakegame"));
  const QString link = gamePath(QStringLiteral("deadlink")),
                nowhere = gamePath(QStringLiteral("nowhere"));
  QFile::link(nowhere, link);
  message.replace(QStringLiteral("<missing>"), missing).replace(QStringLiteral("<file>"), file);
  message.replace(QStringLiteral("<link>"), link).replace(QStringLiteral("<nowhere>"), nowhere);
  if (base == QLatin1String("<base>")) base = gamePath(QStringLiteral("baseq3"));
  if (base == QLatin1String("<missing>")) base = missing;
  if (base == QLatin1String("<file>")) base = file;
  if (base == QLatin1String("<link>")) base = link;
  control<QLineEdit>(w, "Edit9")->setText(base);
  control<QLineEdit>(w, "Edit10")->setText(name);
  chooseRules(w, rules);
  control<QLineEdit>(w, "EditFsGame")->clear();
  QString pickerOpenedOn;
  Dialogs::setDialogHook([&](QDialog* dialog) {
    if (auto* picker = qobject_cast<TForm2*>(dialog)) pickerOpenedOn = picker->OpenedFolder();
    return int(QDialog::Rejected);
  });
  control<QPushButton>(w, "Button3")->click();

  QCOMPARE(boxTexts(), QStringList{message});
  QVERIFY(!w.script().isEmpty());  // the script is built before any check
  QVERIFY(!QFileInfo::exists(script()));
  QVERIFY(!QFileInfo::exists(gamePath(QStringLiteral("nothere"))));
  QVERIFY(!QFileInfo::exists(gamePath(QStringLiteral("record.txt"))));  // nothing started
  QVERIFY(w.commandLine().empty());
  if (page.isEmpty()) {
    QCOMPARE(Dialogs::shown()[0].icon, Dialogs::Icon::Warning);
    QCOMPARE(pickerOpenedOn, QDir::toNativeSeparators(QDir::currentPath()));
    QVERIFY(control<QLineEdit>(w, "Edit9")->text().isEmpty());
  } else {
    QCOMPARE(Dialogs::shown()[0].icon, Dialogs::Icon::Information);
    QVERIFY(pickerOpenedOn.isEmpty());
    QCOMPARE(w.pages()->currentWidget()->objectName(), page);
    QCOMPARE(w.focusWidget()->objectName(), focus);
  }
}

void TestCreateRun::writesAndStartsTheGame() {
  TForm1& w = *FWindow;
  chooseRules(w, 3);  // fs_game is needed only in Team Mod
  control<QLineEdit>(w, "EditFsGame")->clear();
  control<QLineEdit>(w, "Edit1")->setText(QStringLiteral("Frag \"Hall\""));
  control<QLineEdit>(w, "Edit8")->clear();  // an empty name stays an argument of its own
  pick(w, 0, Team::Red, {0});
  control<QPushButton>(w, "Button3")->click();

  QCOMPARE(boxTexts(), QStringList{QStringLiteral("Script written successfully! :-)")});
  QByteArray expected;
  for (const QString& line : w.script()) expected += line.toLatin1() + "\r\n";
  QCOMPARE(readScript(), expected);
  QVERIFY(expected.startsWith("//Script created by Q3A Tarvenol.\r\n"));
  QVERIFY(w.commandLine().ends_with(" +exec bu-hu.cfg"));
  QCOMPARE(QDir::currentPath(), QDir(gamePath()).canonicalPath());

  const QStringList run = recordedRun();
  QVERIFY(!run.isEmpty());
  QCOMPARE(QDir(run[0]).canonicalPath(), QDir(gamePath()).canonicalPath());
  QCOMPARE(run.mid(1, 6), QStringList({"+set", "g_gametype", "4", "+set", "name",
                                       control<QLineEdit>(w, "Edit8")->text()}));
  QVERIFY(run.contains(QStringLiteral("Frag Hall")));  // quotes group and go
  QCOMPARE(run.mid(run.size() - 2), QStringList({"+exec", "bu-hu.cfg"}));
}

// "Record every match" ticked: the script sets cl_autoRecordDemo just before
// the first map, and the game's command line is the same as unticked. Off,
// the hint says when the game's own configuration still records.
void TestCreateRun::recordEveryMatch() {
  TForm1& w = *FWindow;
  auto* box = control<QCheckBox>(w, "CheckRecordDemos");
  QVERIFY(!box->isChecked());  // a catalogue written before the option
  pick(w, 0, Team::Red, {0});
  control<QPushButton>(w, "Button3")->click();
  const QByteArray unticked = readScript();
  const QStringList uncheckedRun = recordedRun();
  QVERIFY(!unticked.contains("cl_autoRecordDemo"));

  box->click();
  QVERIFY(QFile::remove(gamePath(QStringLiteral("record.txt"))));
  Dialogs::queueAnswer(Dialogs::Yes);  // overwrite the script
  control<QPushButton>(w, "Button3")->click();
  QByteArray expected = unticked;
  expected.insert(expected.lastIndexOf("vstr m1\r\n"), "set cl_autoRecordDemo 1\r\n");
  QCOMPARE(readScript(), expected);
  QCOMPARE(recordedRun(), uncheckedRun);

  // The hint, read again when the pointer comes onto the box.
  const QString hint = QStringLiteral(
      "The game records each map into its demos folder (cl_autoRecordDemo); the Results page "
      "plays them");
  const QString still = QStringLiteral(
      "The game still records every match: its q3config.cfg sets cl_autoRecordDemo 1 (type "
      "\\seta cl_autoRecordDemo 0 in its console to stop).");
  QFile config(gamePath(QStringLiteral("baseq3/q3config.cfg")));
  QVERIFY(config.open(QIODevice::WriteOnly));
  config.write("seta cl_autoRecordDemo \"1\"\r\n");
  config.close();
  auto enter = [box] {
    QEvent event(QEvent::Enter);
    QCoreApplication::sendEvent(box, &event);
    return box->statusTip();
  };
  QCOMPARE(enter(), hint);  // ticked, it records anyway
  box->click();
  QCOMPARE(box->statusTip(), still);
  QVERIFY(config.open(QIODevice::WriteOnly));
  config.write("seta cl_autoRecordDemo \"0\"\r\n");
  config.close();
  QCOMPARE(enter(), hint);
}

void TestCreateRun::namesTheConsoleWouldSplitAreNeverWritten_data() {
  QTest::addColumn<int>("rules");
  QTest::addColumn<QString>("map");
  QTest::addColumn<QStringList>("red");
  QTest::addColumn<QStringList>("blue");
  QTest::addColumn<QString>("says");
  QTest::addColumn<QString>("line");
  QTest::newRow("a map") << 0 << "oa_dm1;echo PWNED" << QStringList{"Ace"} << QStringList{}
                         << "The map \"oa_dm1;echo PWNED\" of Map n\u00B01 cannot go into the "
                            "script: its name holds ';'"
                         << "[Maps]";
  QTest::newRow("a bot") << 0 << "alpha" << QStringList{"Ace", "Evil;quit"} << QStringList{}
                         << "The bot \"Evil;quit\" of Map n\u00B01 cannot go into the script: "
                            "its name holds ';'"
                         << "Evil;quit=1,\"<style>h1{color:#ff00ff}</style>";
  QTest::newRow("a blue bot") << 2 << "alpha" << QStringList{"Ace"} << QStringList{"Q\"uote"}
                              << "The bot \"Q\"uote\" of Map n\u00B01 cannot go into the script: "
                                 "its name holds '\"'"
                              << "Q\"uote=1,q_default";
}

// A catalogue edited by hand can hold names the import refuses: each map and
// bot of the cycle is checked before anything is written, and a name the
// game's console would split stops the command with a warning that names it
// and its catalogue line, on its map page. Nothing is written or started, and
// the catalogue's markup is shown as text, in the box and under the preview.
void TestCreateRun::namesTheConsoleWouldSplitAreNeverWritten() {
  QFETCH(int, rules);
  QFETCH(QString, map);
  QFETCH(QStringList, red);
  QFETCH(QStringList, blue);
  QFETCH(QString, says);
  QFETCH(QString, line);
  const Markup markup;
  FWindow.reset();
  FSandbox->writeIni("[Maps]\r\nalpha=Alpha,1,1,1\r\noa_dm1;echo PWNED=\"" +
                     markup.text().toUtf8().replace("\"", "\"\"") +
                     "\",1,1,1\r\n[Bots]\r\nAce=1,ace_default\r\nEvil;quit=1,\"" +
                     markup.text().toUtf8().replace("\"", "\"\"") +
                     "\"\r\nQ\"uote=1,q_default\r\n");
  FWindow = makeWindow();
  TForm1& w = *FWindow;
  control<TRadioGroup>(w, "RadioGroup1")->button(rules)->click();
  setMapCount(w, 1);
  control<QLineEdit>(w, "Edit9")->setText(gamePath(QStringLiteral("baseq3")));
  control<QLineEdit>(w, "Edit10")->setText(QStringLiteral("bu-hu"));
  control<QLineEdit>(w, "EditGameProgram")->setText(QStringLiteral("fakegame"));
  chooseMap(w, 0, map);
  QCOMPARE(w.cycle().map(0), map.toStdString());
  const auto tick = [](TCheckListBox* list, const QString& bot) {
    const int item = int(items(list).indexOf(bot));
    QVERIFY(item >= 0);
    list->items()->setData(list->items()->index(item), Qt::Checked, Qt::CheckStateRole);
  };
  for (const QString& bot : red) tick(botList(w, Team::Red), bot);
  for (const QString& bot : blue) tick(botList(w, Team::Blue), bot);
  // The title under the preview is text.
  if (map == QLatin1String("oa_dm1;echo PWNED")) {
    QCOMPARE(control<QLabel>(w, "LabelMap")->text(), markup.text());
    QVERIFY(!markup.drawnIn(control<QLabel>(w, "LabelMap")));
  }
  w.pages()->setCurrentWidget(w.options());

  Dialogs::clearShown();
  bool boxDrawsMarkup = true;
  Dialogs::setBoxHook([&](QWidget* box) { boxDrawsMarkup = markup.drawnIn(box); });
  Dialogs::queueAnswer(Dialogs::PressEscape);
  control<QPushButton>(w, "Button3")->click();
  Dialogs::setBoxHook(nullptr);

  QVERIFY2(Dialogs::shown().size() == 1, boxes().constData());
  const Dialogs::Shown& box = Dialogs::shown().front();
  QCOMPARE(int(box.icon), int(Dialogs::Icon::Warning));
  QVERIFY2(box.text.startsWith(says), qPrintable(box.text));
  QVERIFY2(box.text.contains(line), qPrintable(box.text));
  QVERIFY(box.text.contains(QLatin1String("Nothing was written")));
  if (box.text.contains(QLatin1String("<img"))) QVERIFY(!boxDrawsMarkup);
  QCOMPARE(w.pages()->currentWidget(), w.maps());
  QCOMPARE(control<QTabWidget>(w, "PageControl2")->currentWidget()->objectName(),
           QStringLiteral("TabSheetMap1"));
  QVERIFY(!QFileInfo::exists(script()));
  QTest::qWait(300);
  QVERIFY(!QFileInfo::exists(gamePath(QStringLiteral("record.txt"))));
  QVERIFY(w.commandLine().empty() || w.commandLine().find("+exec") == std::string::npos);
}

void TestCreateRun::overwriteAnswers_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("written");
  QTest::addColumn<bool>("started");
  QTest::newRow("Yes") << int(Dialogs::Yes) << true << true;
  QTest::newRow("No") << int(Dialogs::No) << false << true;
  // Esc and the close button mean No: the old script runs.
  QTest::newRow("Esc") << int(Dialogs::PressEscape) << false << true;
  QTest::newRow("close button") << int(Dialogs::CloseBox) << false << true;
  QTest::newRow("Abort") << int(Dialogs::Abort) << false << false;
}

void TestCreateRun::overwriteAnswers() {
  QFETCH(int, answer);
  QFETCH(bool, written);
  QFETCH(bool, started);
  TForm1& w = *FWindow;
  writeOldScript();
  // A command line built before, for another server name.
  control<QLineEdit>(w, "Edit1")->setText(QStringLiteral("earlier"));
  const std::string earlier = w.BuildCommandLine();
  control<QLineEdit>(w, "Edit1")->setText(QStringLiteral("now"));
  Dialogs::queueAnswer(answer);
  control<QPushButton>(w, "Button3")->click();

  const Dialogs::Shown question = Dialogs::shown().at(0);
  QCOMPARE(question.text,
           QStringLiteral("File \"") + gamePath(QStringLiteral("baseq3")) +
               QStringLiteral("/bu-hu.cfg\" already exists! Overwrite?\n"
                              "Pressing \"Yes\" overwrites the script and runs the game.\n"
                              "Pressing \"No\" runs the game with previously made script.\n"
                              "Pressing \"Abort\" prevents running the game."));
  QCOMPARE(question.buttons, Dialogs::Yes | Dialogs::No | Dialogs::Abort);
  QCOMPARE(question.icon, Dialogs::Icon::Information);
  QCOMPARE(Dialogs::shown().size(), std::size_t(written ? 2 : 1));
  QCOMPARE(readScript() != "old\r\n", written);
  if (started) {
    QVERIFY(w.commandLine().ends_with(" +exec bu-hu.cfg"));
    QCOMPARE(recordedRun().mid(1, 3), QStringList({"+set", "g_gametype", "0"}));
  } else {
    QCOMPARE(w.commandLine(), earlier);
    QCOMPARE(QDir::currentPath(), FSavedCurrent);
  }
}

void TestCreateRun::typedNumbersCount_data() {
  QTest::addColumn<QString>("path");
  QTest::newRow("Enter in a field") << QStringLiteral("enter");
  QTest::newRow("Create && run button") << QStringLiteral("button");
  QTest::newRow("closing the window") << QStringLiteral("close");
  QTest::newRow("Generate") << QStringLiteral("generate");
}

// A number typed into a spinner counts as soon as any handler reads it,
// whichever way the handler is reached; a number outside the range is held
// within it; typing never changes the remembered human counts.
void TestCreateRun::typedNumbersCount() {
  QFETCH(QString, path);
  TForm1& w = *FWindow;
  chooseRules(w, 2);
  control<TRadioGroup>(w, "RadioGroup2")->button(0)->click();
  control<TRadioGroup>(w, "RadioGroup3")->button(0)->click();
  showSlot(w, 0);
  control<QCheckBox>(w, "CheckBox4")->setChecked(true);
  control<QCheckBox>(w, "CheckBox5")->setChecked(true);
  control<QCheckBox>(w, "CheckBox7")->setChecked(true);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  struct Typed {
    TSpinner* spinner;
    const char* text;
    int value;
    const char* argument;  // the launch argument it sets, if any
    const char* key;       // the stored key, if any
  };
  const Typed typed[] = {
      {control<TSpinner>(w, "UpDown1"), "42", 42, "fraglimit", "fraglimit"},
      {control<TSpinner>(w, "UpDown2"), "33", 33, "timelimit", "timelimit"},
      {control<TSpinner>(w, "UpDown3"), "7", 7, "capturelimit", "capturelimit"},
      {control<TSpinner>(w, "UpDown4"), "12", 12, "g_warmup", "warmup"},
      {control<TSpinner>(w, "UpDown5"), "5", 5, "g_quadfactor", "quadfactor"},
      {control<TSpinner>(w, "UpDown7"), "5", 56, "com_hunkmegs", "ram"},  // below the range
      {control<TSpinner>(w, "UpDown11"), "0", 1, "dmflags", "dmflags"},   // below the range
      {control<TSpinner>(w, "UpDown10"), "300", 300, "wpflags", "wpflags"},
      {control<TSpinner>(w, "UpDown6"), "3", 3, nullptr, "playersperteam"},
      {control<TSpinner>(w, "UpDown8"), "2", 2, nullptr, nullptr},
      {control<TSpinner>(w, "UpDown9"), "1", 1, nullptr, nullptr},
  };
  // Typed without leaving the fields, so no field has handed its number on.
  for (const Typed& t : typed) {
    t.spinner->edit()->selectAll();
    QTest::keyClicks(t.spinner->edit(), QLatin1String(t.text));
    QCOMPARE(t.spinner->edit()->text(), QLatin1String(t.text));
  }
  QCOMPARE(control<TSpinner>(w, "UpDown1")->value(), 10);  // still the number read at start
  control<TSpinner>(w, "UpDown9")->edit()->setFocus();

  if (path == QLatin1String("enter")) {
    QTest::keyClick(&w, Qt::Key_Return);
  } else if (path == QLatin1String("button")) {
    control<QPushButton>(w, "Button3")->click();
  } else if (path == QLatin1String("close")) {
    QVERIFY(w.close());
    const IniFile file = IniFile::load(FSandbox->file(QStringLiteral("KORVENTA.INI")));
    for (const Typed& t : typed) {
      if (!t.key) continue;
      const char* section = std::string_view(t.key).ends_with("flags") ? "TeamMod" : "Options";
      QCOMPARE(file.value(section, t.key), std::optional<std::string>(std::to_string(t.value)));
    }
    // The remembered human counts follow the arrows only.
    QCOMPARE(file.value("Options", "nSameteam"), std::optional<std::string>("0"));
    QCOMPARE(file.value("Options", "nOpponents"), std::optional<std::string>("0"));
    return;
  } else {
    // Players 3, two humans on the red side with the player, one opponent.
    control<QPushButton>(w, "Button2")->click();
    QCOMPARE(int(w.cycle().lineup(0, Team::Red).size()), 0);
    QCOMPARE(int(w.cycle().lineup(0, Team::Blue).size()), 2);
    QCOMPARE(w.options()->sameTeamHumans(), 0);
    return;
  }
  for (const Typed& t : typed) {
    QCOMPARE(t.spinner->value(), t.value);
    QCOMPARE(t.spinner->edit()->text(), QString::number(t.value));
    if (t.argument) QCOMPARE(recordedSet(QLatin1String(t.argument)), QString::number(t.value));
  }
  QCOMPARE(recordedSet(QStringLiteral("sv_maxclients")), QStringLiteral("11"));
  QCOMPARE(w.options()->sameTeamHumans(), 0);
  QCOMPARE(w.options()->opponentHumans(), 0);
}

// A slot in use without a map would write "map ;" into the script: the
// command is refused on that map's page and writes nothing. Slots beyond the
// map count do not matter.
void TestCreateRun::usedSlotWithoutAMapIsRefused() {
  TForm1& w = *FWindow;
  setMapCount(w, 3);
  // Slots left without a map (a catalogue that offered none).
  w.cycle().setMap(2, std::string());
  w.cycle().setMap(6, std::string());
  w.pages()->setCurrentWidget(w.options());
  showSlot(w, 0);
  control<QPushButton>(w, "Button3")->click();
  QCOMPARE(boxTexts(), QStringList{QStringLiteral("Choose a map for Map n\u00B03!")});
  QCOMPARE(Dialogs::shown()[0].icon, Dialogs::Icon::Information);
  QCOMPARE(Dialogs::shown()[0].caption, QStringLiteral("Q3A Tarvenol"));
  QCOMPARE(w.pages()->currentWidget(), w.maps());
  QCOMPARE(control<QTabWidget>(w, "PageControl2")->currentWidget()->objectName(),
           QStringLiteral("TabSheetMap3"));
  QVERIFY(!QFileInfo::exists(script()));
  QVERIFY(w.commandLine().empty());

  Dialogs::clearShown();
  setMapCount(w, 2);
  control<QPushButton>(w, "Button3")->click();
  QCOMPARE(boxTexts(), QStringList{QStringLiteral("Script written successfully! :-)")});
}

// The game receives the catalogue's bytes as they stand in the file, also
// where they are not UTF-8.
void TestCreateRun::gameReceivesTheCatalogueBytes() {
  FWindow.reset();
  openWindow(catalogue("caf\xE9_red"));  // Latin-1
  TForm1& w = *FWindow;
  control<QLineEdit>(w, "Edit8")->setText(QStringLiteral("Zo\u00EB"));
  control<QPushButton>(w, "Button3")->click();
  const QList<QByteArray> run = recordedBytes().split('\n');
  QVERIFY(run.contains(QByteArray("caf\xE9/red")));
  QCOMPARE(run.count(QByteArray("caf\xE9/red")), 2);  // model and head model
  QVERIFY(run.contains(QByteArray("Zo\xC3\xAB")));    // typed text is UTF-8
}

void TestCreateRun::failedWriteKeepsTheOldScript() {
  TForm1& w = *FWindow;
  writeOldScript();
  Dialogs::queueAnswer(Dialogs::Yes);
  // A file-size limit makes the write fail for every user, root included.
  {
    const FileSizeLimit limit(64);
    control<QPushButton>(w, "Button3")->click();
  }

  QCOMPARE(Dialogs::shown().size(), std::size_t(2));
  const Dialogs::Shown error = Dialogs::shown()[1];
  QCOMPARE(error.icon, Dialogs::Icon::Error);
  QCOMPARE(error.caption, QStringLiteral("Q3A Tarvenol"));
  QVERIFY2(error.text.contains(script()), qPrintable(error.text));
  QCOMPARE(readScript(), QByteArray("old\r\n"));
  QVERIFY(w.commandLine().empty());
  QCOMPARE(QDir::currentPath(), FSavedCurrent);
}

void TestCreateRun::missingGameProgramIsReported() {
  TForm1& w = *FWindow;
  control<QLineEdit>(w, "EditGameProgram")->setText(QStringLiteral("nogame"));
  control<QPushButton>(w, "Button3")->click();
  QCOMPARE(Dialogs::shown().size(), std::size_t(2));
  const Dialogs::Shown warning = Dialogs::shown()[1];
  QCOMPARE(warning.icon, Dialogs::Icon::Warning);
  QVERIFY2(warning.text.contains(QDir(gamePath()).canonicalPath() + QStringLiteral("/nogame")),
           qPrintable(warning.text));
  QVERIFY(!readScript().isEmpty());  // the script stays written

  // A file that is there but cannot be run.
  Dialogs::clearShown();
  QFile(gamePath(QStringLiteral("fakegame"))).setPermissions(QFile::ReadOwner);
  control<QLineEdit>(w, "EditGameProgram")->setText(gamePath(QStringLiteral("fakegame")));
  Dialogs::queueAnswer(Dialogs::No);
  control<QPushButton>(w, "Button3")->click();
  QCOMPARE(Dialogs::shown().size(), std::size_t(2));
  QCOMPARE(Dialogs::shown()[1].icon, Dialogs::Icon::Warning);
  QVERIFY(Dialogs::shown()[1].text.contains(gamePath(QStringLiteral("fakegame"))));
}

// A game program followed by arguments (a Flatpak's "run <id>") gets them
// before the launch arguments; a file whose name holds blanks is one program.
void TestCreateRun::gameProgramWithArgumentsOfItsOwn() {
  TForm1& w = *FWindow;
  control<QLineEdit>(w, "EditGameProgram")
      ->setText(QStringLiteral("fakegame --first \"two words\""));
  control<QPushButton>(w, "Button3")->click();
  QStringList run = recordedRun();
  QVERIFY(!run.isEmpty());
  QCOMPARE(run.mid(1, 4), QStringList({"--first", "two words", "+set", "g_gametype"}));
  QCOMPARE(run.mid(run.size() - 2), QStringList({"+exec", "bu-hu.cfg"}));

  QFile::remove(gamePath(QStringLiteral("record.txt")));
  QVERIFY(QFile::copy(gamePath(QStringLiteral("fakegame")), gamePath(QStringLiteral("fake game"))));
  control<QLineEdit>(w, "EditGameProgram")->setText(gamePath(QStringLiteral("fake game")));
  Dialogs::queueAnswer(Dialogs::No);  // run the script written before
  control<QPushButton>(w, "Button3")->click();
  run = recordedRun();
  QVERIFY(!run.isEmpty());
  QCOMPARE(run.mid(1, 2), QStringList({"+set", "g_gametype"}));
}

void TestCreateRun::pickerOpensAndReturnsTheOpenFolder() {
  TForm1& w = *FWindow;
  QDir(gamePath()).mkpath(QStringLiteral("baseq3/sub"));
  control<QLineEdit>(w, "Edit9")->setText(gamePath());
  QString opened, afterOpen, afterHighlight, afterEnter;
  bool stillOpen = false;
  Dialogs::setDialogHook([&](QDialog* dialog) {
    auto* picker = qobject_cast<TForm2*>(dialog);
    if (!picker || Form2 != picker) return int(QDialog::Rejected);
    picker->show();
    opened = picker->OpenedFolder();
    QListWidget* list = picker->DirectoryListBox1;
    auto open = [&](QListWidgetItem* item) {
      const QPoint at = list->visualItemRect(item).center();
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    };
    auto row = [&](const QString& text) {
      return list->findItems(text, Qt::MatchExactly).value(0);
    };
    // Double-click opens a folder; a single click only highlights.
    QListWidgetItem* base = row(QStringLiteral("baseq3"));
    if (!base) return int(QDialog::Rejected);
    open(base);
    afterOpen = picker->OpenedFolder();
    QListWidgetItem* sub = row(QStringLiteral("sub"));
    if (!sub) return int(QDialog::Rejected);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(sub).center());
    afterHighlight = picker->OpenedFolder();
    // Enter opens the highlighted folder and leaves the dialog open.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    afterEnter = picker->OpenedFolder();
    stillOpen = picker->isVisible() && picker->result() == 0;
    QListWidgetItem* up = row(QStringLiteral(".."));
    if (!up) return int(QDialog::Rejected);
    open(up);
    picker->Button1->click();
    return picker->result();
  });
  control<QPushButton>(w, "Button1")->click();
  const QString game = QDir::cleanPath(gamePath());
  QCOMPARE(opened, game);
  QCOMPARE(afterOpen, game + QStringLiteral("/baseq3"));
  QCOMPARE(afterHighlight, game + QStringLiteral("/baseq3"));
  QCOMPARE(afterEnter, game + QStringLiteral("/baseq3/sub"));
  QVERIFY(stillOpen);
  QCOMPARE(control<QLineEdit>(w, "Edit9")->text(), game + QStringLiteral("/baseq3"));
  QCOMPARE(Form2, nullptr);
  QVERIFY(Dialogs::shown().empty());
}

void TestCreateRun::pickerCancelAndRoot() {
  TForm1& w = *FWindow;
  const QString before = control<QLineEdit>(w, "Edit9")->text();
  Dialogs::setDialogHook([&](QDialog* dialog) {
    auto* picker = qobject_cast<TForm2*>(dialog);
    picker->OpenFolder(QStringLiteral("/"));
    picker->Button2->click();
    return picker->result();
  });
  control<QPushButton>(w, "Button1")->click();
  QCOMPARE(control<QLineEdit>(w, "Edit9")->text(), before);

  // The root, picked from the drive list, ends in the separator.
  QStringList places;
  Dialogs::setDialogHook([&](QDialog* dialog) {
    auto* picker = qobject_cast<TForm2*>(dialog);
    QComboBox* drives = picker->DriveComboBox1;
    for (int i = 0; i < drives->count(); ++i) places << drives->itemText(i);
    emit drives->activated(drives->findText(QStringLiteral("/")));
    picker->Button1->click();
    return picker->result();
  });
  control<QPushButton>(w, "Button1")->click();
  QCOMPARE(control<QLineEdit>(w, "Edit9")->text(), QStringLiteral("/"));
  QVERIFY(places.contains(QStringLiteral("/")));
  QVERIFY(places.contains(QDir::toNativeSeparators(QDir::homePath())));
}

void TestCreateRun::pickerKeysAndClose_data() {
  QTest::addColumn<QString>("action");
  QTest::addColumn<bool>("changed");
  QTest::newRow("Enter on OK") << QStringLiteral("enter OK") << true;
  QTest::newRow("Enter on Cancel") << QStringLiteral("enter Cancel") << false;
  QTest::newRow("Esc") << QStringLiteral("escape") << false;
  QTest::newRow("close button") << QStringLiteral("close") << false;
}

// A focused button answers Enter with itself; "Cancel", Esc and closing
// leave the base folder as it was.
void TestCreateRun::pickerKeysAndClose() {
  QFETCH(QString, action);
  QFETCH(bool, changed);
  TForm1& w = *FWindow;
  const QString before = control<QLineEdit>(w, "Edit9")->text();
  Dialogs::setDialogHook([&](QDialog* dialog) {
    auto* picker = qobject_cast<TForm2*>(dialog);
    picker->show();
    picker->activateWindow();
    if (!QTest::qWaitForWindowActive(picker)) return -1;
    picker->OpenFolder(gamePath());
    if (action == QLatin1String("enter OK") || action == QLatin1String("enter Cancel")) {
      QPushButton* button = action.endsWith(QLatin1String("OK")) ? picker->Button1 : picker->Button2;
      button->setFocus();
      QTest::keyClick(button, Qt::Key_Return);
    } else if (action == QLatin1String("escape")) {
      QTest::keyClick(picker, Qt::Key_Escape);
    } else {
      picker->close();
    }
    return picker->isVisible() ? -1 : picker->result();
  });
  control<QPushButton>(w, "Button1")->click();
  QVERIFY(Dialogs::shown().empty());
  QCOMPARE(control<QLineEdit>(w, "Edit9")->text(), changed ? QDir::cleanPath(gamePath()) : before);
}

void TestCreateRun::pickerOpensNearAMissingFolder_data() {
  QTest::addColumn<QString>("base");
  QTest::addColumn<QString>("opensAt");
  QTest::addColumn<bool>("ok");
  QTest::newRow("missing, Cancel") << QStringLiteral("nothere/deeper/baseq3") << QString() << false;
  QTest::newRow("missing, OK") << QStringLiteral("baseq3/nothere") << QStringLiteral("baseq3")
                               << true;
  QTest::newRow("a file") << QStringLiteral("fakegame") << QString() << true;
}

// A base folder that is not there opens the picker at its nearest parent
// that is; "Cancel" leaves the field as it was, "OK" takes the open folder.
void TestCreateRun::pickerOpensNearAMissingFolder() {
  QFETCH(QString, base);
  QFETCH(QString, opensAt);
  QFETCH(bool, ok);
  TForm1& w = *FWindow;
  const QString typed = gamePath(base);
  control<QLineEdit>(w, "Edit9")->setText(typed);
  QString opened;
  Dialogs::setDialogHook([&](QDialog* dialog) {
    auto* picker = qobject_cast<TForm2*>(dialog);
    if (!picker) return int(QDialog::Rejected);
    opened = picker->OpenedFolder();
    (ok ? picker->Button1 : picker->Button2)->click();
    return picker->result();
  });
  control<QPushButton>(w, "Button1")->click();
  const QString expected = QDir::cleanPath(gamePath(opensAt));
  QCOMPARE(opened, expected);
  QVERIFY(Dialogs::shown().empty());
  QCOMPARE(control<QLineEdit>(w, "Edit9")->text(), ok ? expected : typed);
  QCOMPARE(Form2, nullptr);
}

void TestCreateRun::aboutBox() {
  TForm1& w = *FWindow;
  QList<TForm3*> boxes;
  QStringList seen;
  QSize size;
  Dialogs::setDialogHook([&](QDialog* dialog) {
    auto* about = qobject_cast<TForm3*>(dialog);
    if (!about || Form3 != about) return int(QDialog::Rejected);
    boxes << about;
    seen = QStringList{about->windowTitle(), about->Label2->text(), about->Label3->text(),
                       about->Button1->text()};
    size = about->size();
    about->Button1->click();
    return about->result();
  });
  control<QPushButton>(w, "ButtonAbout")->click();
  control<QPushButton>(w, "ButtonAbout")->click();
  QCOMPARE(boxes.size(), 2);
  QCOMPARE(seen, QStringList({"About...", "Name:   Q3A Tarvenol", "Version: " TARVENOL_VERSION,
                              "OK"}));
  QCOMPARE(size, QSize(257, 257));
  QCOMPARE(Form3, nullptr);
  QVERIFY(Dialogs::shown().empty());
}

TARVENOL_QTEST_MAIN(TestCreateRun)
#include "test_create_run.moc"
