// SPDX-License-Identifier: MIT
// The stored options through the window: what a start shows, what closing
// writes, that the rest of KORVENTA.INI survives, and that a save that fails
// or is cut short never leaves a damaged file.
#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSlider>
#include <QTabWidget>
#include <QThread>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "ini/IniFile.h"
#include "platform/Platform.h"
#include "settings/Settings.h"
#include "text/Text.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/TestSupport.h"
#include "ui/Dialogs.h"
#include "ui/pages/OptionsPage.h"

using namespace TestSupport;

namespace {

const QByteArray kCatalogue =
    "[Maps]\n"
    "alpha=Alpha,1,0,1\n"
    "bravo=\"Bravo Yard\",1,1,0\n"
    "charlie=Charlie,1,1,1\n"
    "delta=Delta,1,1,1\n"
    "\n"
    "[Bots]\n"
    "Ace=1,ace_default\n"
    "Bolt=1,bolt_blue\n"
    "Crow=1,crow_default\n"
    "Dart=0,dart_default\n";

void writePictures(const Sandbox& box) {
  for (const char* map : {"alpha", "bravo", "charlie", "delta"})
    box.writeJpeg(QStringLiteral("maps/%1.jpg").arg(QLatin1String(map)));
  for (const char* model : {"ace", "bolt", "crow", "dart"}) {
    const QString base = QLatin1String(model);
    for (const QString& name :
         {base + QStringLiteral("_default"), base + QStringLiteral("_blue"),
          base + QStringLiteral("_red")})
      box.writeJpeg(QStringLiteral("players/%1.jpg").arg(name));
  }
}

QList<QCheckBox*> flagBoxes(const TForm1& w) {
  return {control<QCheckBox>(w, "CheckBox1"),
          control<QCheckBox>(w, "CheckBox2"),
          control<QCheckBox>(w, "CheckBox3"),
          control<QCheckBox>(w, "CheckBox4"),
          control<QCheckBox>(w, "CheckBox6"),
          control<QCheckBox>(w, "CheckStartNew"),
          control<QCheckBox>(w, "CheckUnFreezeOnWin"),
          control<QCheckBox>(w, "CheckWeaponStay"),
          control<QCheckBox>(w, "CheckNoClip"),
          control<QCheckBox>(w, "CheckSteroids"),
          control<QCheckBox>(w, "CheckMachinegun"),
          control<QCheckBox>(w, "CheckShotgun"),
          control<QCheckBox>(w, "CheckGrenade"),
          control<QCheckBox>(w, "CheckRockets"),
          control<QCheckBox>(w, "CheckLightning"),
          control<QCheckBox>(w, "CheckRail"),
          control<QCheckBox>(w, "CheckPlasma"),
          control<QCheckBox>(w, "CheckBFG"),
          control<QCheckBox>(w, "CheckBox5"),
          control<QCheckBox>(w, "CheckBox7")};
}

// The position of a slot's map among the maps its list offers; -1 for none.
int slotMapIndex(TForm1& w, int slot) {
  const std::string& map = w.cycle().map(slot);
  return map.empty() ? -1 : mapList(w)->findText(displayText(map));
}

// Chooses an entry of "Rules" or "Team side" as the user does.
void choose(TForm1& w, const char* group, int item) {
  control<TRadioGroup>(w, group)->button(item)->click();
}

// Chooses the player's model as the user does.
void chooseModel(TForm1& w, int item) {
  TComboBox* models = control<TComboBox>(w, "ComboBox1");
  models->setCurrentIndex(item);
  emit models->activated(item);
}

// Every value the settings restore, as "name=value" lines, plus the enabled
// states that the check boxes' handlers keep in step.
QStringList snapshot(TForm1& w) {
  QStringList out;
  auto put = [&](const QString& name, const QVariant& value) {
    out << name + QLatin1Char('=') + value.toString();
  };
  for (TRadioGroup* group :
       {control<TRadioGroup>(w, "RadioGroup1"), control<TRadioGroup>(w, "RadioGroup2"),
        control<TRadioGroup>(w, "RadioGroup3"), control<TRadioGroup>(w, "RadioSkill")})
    put(group->objectName(), group->itemIndex());
  for (QLineEdit* edit : {control<QLineEdit>(w, "Edit1"), control<QLineEdit>(w, "Edit2"),
                          control<QLineEdit>(w, "Edit8"), control<QLineEdit>(w, "Edit9"),
                          control<QLineEdit>(w, "Edit10"), control<QLineEdit>(w, "EditGameProgram"),
                          control<QLineEdit>(w, "EditFsGame")})
    put(edit->objectName(), edit->text());
  for (QCheckBox* box : flagBoxes(w)) {
    put(box->objectName(), box->isChecked());
    put(box->objectName() + QStringLiteral(".enabled"), box->isEnabled());
  }
  for (TSpinner* spinner :
       {control<TSpinner>(w, "UpDown1"), control<TSpinner>(w, "UpDown2"),
        control<TSpinner>(w, "UpDown3"), control<TSpinner>(w, "UpDown4"),
        control<TSpinner>(w, "UpDown5"), control<TSpinner>(w, "UpDown6"),
        control<TSpinner>(w, "UpDown7"),
        control<TSpinner>(w, "UpDown10"), control<TSpinner>(w, "UpDown11")})
    put(spinner->objectName(), spinner->value());
  for (TSpinner* spinner : {control<TSpinner>(w, "UpDown4"), control<TSpinner>(w, "UpDown10"),
                            control<TSpinner>(w, "UpDown11")})
    put(spinner->objectName() + QStringLiteral(".enabled"), spinner->isEnabled());
  put(QStringLiteral("TrackBar1"), control<QSlider>(w, "TrackBar1")->value());
  for (int s = 0; s < 10; ++s) put(QStringLiteral("ComboMaps%1").arg(s + 1), slotMapIndex(w, s));
  put(QStringLiteral("PageControl2"), control<QTabWidget>(w, "PageControl2")->currentIndex());
  put(QStringLiteral("shownSlot"), w.cycle().shownSlot());
  put(QStringLiteral("ComboBox1"), control<TComboBox>(w, "ComboBox1")->currentIndex());
  // The model remembered for each group of rules, as the window keeps it.
  const Settings::Values kept = w.CurrentSettings(Settings::Values{});
  put(QStringLiteral("singleModel"), kept.singleModel);
  put(QStringLiteral("teamModel"), kept.teamModel);
  put(QStringLiteral("sameTeamHumans"), w.options()->sameTeamHumans());
  put(QStringLiteral("opponentHumans"), w.options()->opponentHumans());
  return out;
}

QString valueOf(const QStringList& lines, const QString& name) {
  for (const QString& line : lines)
    if (line.startsWith(name + QLatin1Char('='))) return line.mid(name.size() + 1);
  return QStringLiteral("<no such value: %1>").arg(name);
}

QStringList folderEntries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

bool runningAsRoot() { return ::geteuid() == 0; }

bool chattr(const QString& flag, const QString& path) {
  return QProcess::execute(QStringLiteral("chattr"), {flag, path}) == 0;
}

// A window that saves from a child process, in the given folder. With a
// byte limit, the process may not make a file larger than that: the save
// dies by SIGXFSZ in the middle of writing. Without one, it saves over and
// over, the server name switching between "first" and "second", until it is
// killed.
int saveInChild(const char* folder, const char* limit) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "save-child";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  Platform::setDataFolderOverride(QString::fromLocal8Bit(folder));
  useTestDialogs();
  TForm1 w;
  if (limit) {
    const rlimit none{0, 0};
    const rlimit bytes{rlim_t(std::atoll(limit)), rlim_t(std::atoll(limit))};
    if (::setrlimit(RLIMIT_CORE, &none) != 0 || ::setrlimit(RLIMIT_FSIZE, &bytes) != 0) return 3;
    control<QLineEdit>(w, "Edit1")->setText(QStringLiteral("first"));
    std::printf("ready\n");
    std::fflush(stdout);
    w.FormClose();
    return 0;  // the save did not reach the limit
  }
  std::printf("ready\n");
  std::fflush(stdout);
  for (bool first = true;; first = !first) {
    control<QLineEdit>(w, "Edit1")
        ->setText(first ? QStringLiteral("first") : QStringLiteral("second"));
    w.FormClose();
  }
}

}  // namespace

class TestSettingsWindow : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    FBox = std::make_unique<Sandbox>();
    writePictures(*FBox);
  }
  void cleanup() { FBox.reset(); }

  void firstStartShowsTheDefaults();
  void everyControlSurvivesARestart();
  void readingCases_data();
  void readingCases();
  void restoreLastMapsAndStartMap();
  void keepsEveryLineItDoesNotOwn();
  void addsMissingKeysAndSections();
  void refusedSaveLeavesFileAndWindow_data();
  void refusedSaveLeavesFileAndWindow();
  void killedSaveLeavesAWholeFile();
  void failedWriteLeavesTheOldFile();
  void sessionEndNeverWaitsForAnAnswer();  // last: it ends the event loops

 private:
  void refusedSave(const std::function<bool()>& lock, const std::function<void()>& unlock,
                   int answer);
  void withoutWriteRight(bool folder,
                         const std::function<void(const std::function<bool()>&,
                                                  const std::function<void()>&)>& check);
  std::unique_ptr<Sandbox> FBox;
};

void TestSettingsWindow::firstStartShowsTheDefaults() {
  FBox->writeIni(kCatalogue);
  auto w = makeWindow();
  QVERIFY(Dialogs::shown().empty());
  const QStringList v = snapshot(*w);
  const std::pair<const char*, QString> expected[] = {
      {"RadioGroup1", "2"},           // Team Deathmatch
      {"RadioGroup2", "0"},
      {"RadioGroup3", "1"},           // All used maps
      {"RadioSkill", "3"},            // Hardcore
      {"UpDown1", "10"},
      {"UpDown2", "15"},
      {"UpDown3", "20"},
      {"UpDown4", "35"},
      {"CheckBox4", "false"},         // Do warmup: unticked...
      {"UpDown4.enabled", "false"},   // ...so its spinner is off
      {"UpDown5", "3"},
      {"UpDown6", "4"},
      {"UpDown7", "128"},             // what OpenArena with bots needs
      {"Edit1", "My(copyright MS) Server"},
      {"Edit2", "Tarvenol rules!"},
      {"Edit8", "Marvok"},
      {"Edit9", "/usr/local/games/quake3/baseq3"},
      {"Edit10", "bu-hu"},
      {"EditFsGame", "freeze"},
      {"TrackBar1", "1"},
      {"PageControl2", "0"},
      {"CheckBox1", "true"},
      {"CheckBox2", "false"},
      {"CheckBox3", "true"},
      {"CheckBox6", "true"},
      {"CheckStartNew", "true"},      // the [dmflags] boxes 64, 128 and 256
      {"CheckUnFreezeOnWin", "true"},
      {"CheckWeaponStay", "true"},
      {"CheckNoClip", "false"},
      {"CheckSteroids", "false"},
      {"CheckMachinegun", "true"},    // the [wpflags] box 1 only
      {"CheckShotgun", "false"},
      {"CheckBFG", "false"},
      {"UpDown10", "1"},              // the stored 0 is below the range
      {"UpDown11", "1"},
      {"UpDown10.enabled", "false"},
      {"singleModel", "0"},
      {"sameTeamHumans", "0"},
      {"opponentHumans", "0"},
      {"EditGameProgram", Platform::defaultGameProgram()},
  };
  for (const auto& [name, value] : expected)
    QVERIFY2(valueOf(v, QLatin1String(name)) == value,
             qPrintable(QStringLiteral("%1 is %2").arg(QLatin1String(name), valueOf(v, QLatin1String(name)))));
  // The first map of each list, or none while a list is empty.
  for (int s = 0; s < 10; ++s) QCOMPARE(slotMapIndex(*w, s), mapList(*w)->count() > 0 ? 0 : -1);
}

void TestSettingsWindow::everyControlSurvivesARestart() {
  FBox->writeIni(kCatalogue);
  QStringList before;
  QStringList firstStart;
  {
    auto w = makeWindow();
    firstStart = snapshot(*w);
    // A model for the rules without teams, then Capture the Flag, side Blue
    // and a team model, as the user would choose them.
    choose(*w, "RadioGroup1", 0);
    QVERIFY(control<TComboBox>(*w, "ComboBox1")->count() > 2);
    chooseModel(*w, 2);
    choose(*w, "RadioGroup1", 3);
    choose(*w, "RadioGroup2", 1);
    QVERIFY(control<TComboBox>(*w, "ComboBox1")->count() > 1);
    chooseModel(*w, 1);
    control<TRadioGroup>(*w, "RadioGroup3")->setItemIndex(0);
    control<TRadioGroup>(*w, "RadioSkill")->setItemIndex(1);
    control<QLineEdit>(*w, "Edit1")->setText(QStringLiteral("Zo\u00EB's server"));
    control<QLineEdit>(*w, "Edit2")->setText(QStringLiteral("motd with = sign"));
    control<QLineEdit>(*w, "Edit8")->setText(QStringLiteral("Player"));
    control<QLineEdit>(*w, "Edit9")->setText(QStringLiteral("/games/q3/baseq3"));
    control<QLineEdit>(*w, "Edit10")->setText(QStringLiteral("cycle"));
    control<QLineEdit>(*w, "EditFsGame")->setText(QStringLiteral("osp"));
    for (QCheckBox* box : flagBoxes(*w)) box->setChecked(!box->isChecked());
    // Spinners after the boxes: the manual flag numbers are enabled now.
    const std::pair<TSpinner*, int> spinners[] = {
        {control<TSpinner>(*w, "UpDown1"), 33},   {control<TSpinner>(*w, "UpDown2"), 44},
        {control<TSpinner>(*w, "UpDown3"), 55},   {control<TSpinner>(*w, "UpDown4"), 66},
        {control<TSpinner>(*w, "UpDown5"), 7},    {control<TSpinner>(*w, "UpDown6"), 6},
        {control<TSpinner>(*w, "UpDown7"), 200},  {control<TSpinner>(*w, "UpDown10"), 777},
        {control<TSpinner>(*w, "UpDown11"), 4321}};
    for (const auto& [spinner, value] : spinners) spinner->setValue(value);
    // The human counts follow the arrows, not typed numbers.
    control<TSpinner>(*w, "UpDown8")->stepBy(2);
    control<TSpinner>(*w, "UpDown9")->stepBy(3);
    control<TSpinner>(*w, "UpDown9")->setValue(5);
    // A map of its own on each of the ten slots the options keep, the last
    // three beyond the map count.
    control<QSlider>(*w, "TrackBar1")->setValue(10);
    for (int s = 0; s < 10; ++s)
      if (const int n = mapList(*w)->count(); n > 1)
        chooseMap(*w, s, mapList(*w)->itemText(1 + s % (n - 1)));
    control<QSlider>(*w, "TrackBar1")->setValue(7);
    showSlot(*w, 3);
    control<QLineEdit>(*w, "EditGameProgram")
        ->setText(QStringLiteral("/opt/ioquake3/ioquake3.x86_64"));
    before = snapshot(*w);
    w->show();
    QVERIFY(w->close());
    QVERIFY(Dialogs::shown().empty());
  }
  QCOMPARE(valueOf(before, QStringLiteral("sameTeamHumans")), QStringLiteral("2"));
  QCOMPARE(valueOf(before, QStringLiteral("opponentHumans")), QStringLiteral("3"));
  // Every value really was changed (map lists only where they hold maps).
  for (int i = 0; i < before.size(); ++i) {
    if (before[i].contains(QLatin1String(".enabled=")) ||
        (before[i].startsWith(QLatin1String("ComboMaps")) && before[i].endsWith(QLatin1String("=-1"))))
      continue;
    QVERIFY2(before[i] != firstStart[i], qPrintable(before[i] + QStringLiteral(" is unchanged")));
  }
  auto again = makeWindow();
  QCOMPARE(snapshot(*again), before);
  // The file holds every key once.
  const IniFile file = IniFile::load(FBox->file(QStringLiteral("KORVENTA.INI")));
  QCOMPARE(file.keys("Options").size() + file.keys("TeamMod").size() + file.keys("Server").size(),
           Settings::keys().size());
}

void TestSettingsWindow::readingCases_data() {
  QTest::addColumn<QByteArray>("options");
  QTest::addColumn<QByteArray>("teamMod");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("expected");
  auto row = [](const char* tag, const QByteArray& options, const QByteArray& teamMod,
                const char* name, const QString& expected) {
    QTest::newRow(tag) << options << teamMod << QString::fromLatin1(name) << expected;
  };
  row("lastRules=7 is Team Mod", "lastRules=7", "", "RadioGroup1", "4");
  row("lastRules hex", "lastRules=0x3", "", "RadioGroup1", "3");
  row("teamMember above", "teamMember=9", "", "RadioGroup2", "1");
  row("whattorand garbage", "whattorand=all", "", "RadioGroup3", "1");
  row("botskill below", "botskill=-4", "", "RadioSkill", "-1");
  row("nMaps=0", "nMaps=0", "", "TrackBar1", "1");
  row("nMaps=25", "nMaps=25", "", "TrackBar1", "10");
  row("nMaps=6", "nMaps=6", "", "TrackBar1", "6");
  row("fraglimit=0x1E", "fraglimit=0x1E", "", "UpDown1", "30");
  row("fraglimit=abc", "fraglimit=abc", "", "UpDown1", "10");
  row("fraglimit above range", "fraglimit=250", "", "UpDown1", "100");
  row("timelimit low 16 bits", "timelimit=65541", "", "UpDown2", "5");
  row("quadfactor -1 in 16 bits", "quadfactor=65535", "", "UpDown5", "0");
  row("ram=512", "ram=512", "", "UpDown7", "256");
  row("ram=56 kept", "ram=56", "", "UpDown7", "56");
  row("ram unreadable", "ram=lots", "", "UpDown7", "128");
  row("dmflags=0", "", "dmflags=0", "UpDown11", "1");
  row("wpflags=70000", "", "wpflags=70000", "UpDown10", "4464");
  row("crccheck=2", "crccheck=2", "", "CheckBox2", "true");
  row("crccheck=yes", "crccheck=yes", "", "CheckBox2", "false");
  row("doWarmup runs its handler", "doWarmup=1", "", "UpDown4.enabled", "true");
  row("wp_manual runs its handler", "", "wp_manual=1", "CheckRail.enabled", "false");
  row("dm_manual runs its handler", "", "dm_manual=5", "UpDown11.enabled", "true");
  row("blanks around a text", "servername =   padded name   ", "", "Edit1", "padded name");
  row("double quotes", "message=\"Tarvenol rules!\"", "", "Edit2", "Tarvenol rules!");
  row("single quotes", "", "fs_game='osp'", "EditFsGame", "osp");
  row("empty text", "scriptname=", "", "Edit10", "");
  row("backslashes kept", "baseq3dir=C:\\Quake III\\baseq3\\", "", "Edit9",
      "C:\\Quake III\\baseq3\\");
  row("3000 characters", "playername=" + QByteArray(3000, 'x'), "", "Edit8",
      QString(2047, QLatin1Char('x')));
  row("UTF-8 text", "playername=Zo\xC3\xAB", "", "Edit8", QStringLiteral("Zo\u00EB"));
  row("Latin-1 text", "playername=Zo\xEB", "", "Edit8", QStringLiteral("Zo\u00EB"));
  row("game program", "gameprogram=\"/opt/q3/ioquake3\"", "", "EditGameProgram",
      "/opt/q3/ioquake3");
  row("single model", "singleModel=0x10", "", "singleModel", "16");
  // The human counts are stored spinner positions: 16 bits, then the range.
  row("nSameteam kept as read", "nSameteam=3", "", "sameTeamHumans", "3");
  row("nSameteam low 16 bits", "nSameteam=65538", "", "sameTeamHumans", "2");
  row("nOpponents low 16 bits", "nOpponents=-65535", "", "opponentHumans", "1");
  row("nSameteam above range", "nSameteam=9", "", "sameTeamHumans", "8");
  row("nOpponents -1 in 16 bits", "nOpponents=65535", "", "opponentHumans", "0");
  row("spinner shows the 16-bit count", "nSameteam=65538", "", "UpDown8", "2");
  row("sv_maxclients follows the counts", "nSameteam=65538\nnOpponents=-65535", "",
      "sv_maxclients", "11");
  row("first occurrence counts", "RAM=100\nram=200", "", "UpDown7", "100");
  row("startmap=3 with nMaps=5", "nMaps=5\nstartmap=3", "", "PageControl2", "2");
  row("startmap=11", "nMaps=5\nstartmap=11", "", "PageControl2", "0");
  row("startmap beyond nMaps", "nMaps=5\nstartmap=7", "", "PageControl2", "0");
  row("lastMap4 beyond its list", "lastMap4=9", "", "ComboMaps4", "0");
  row("lastMap4 of no map", "lastMap4=-1", "", "ComboMaps4", "0");
  row("lastMap2 kept", "lastMap2=3", "", "ComboMaps2", "3");
  row("team model of a blue side", "teamMember=1\nteamModel=2", "", "ComboBox1", "2");
}

void TestSettingsWindow::readingCases() {
  QFETCH(QByteArray, options);
  QFETCH(QByteArray, teamMod);
  QFETCH(QString, name);
  QFETCH(QString, expected);
  FBox->writeIni(kCatalogue + "\n[Options]\n" + options + "\n\n[TeamMod]\n" + teamMod + "\n");
  auto w = makeWindow();
  QStringList values = snapshot(*w);
  values << QStringLiteral("UpDown8=%1").arg(control<TSpinner>(*w, "UpDown8")->value());
  // The number of client slots from the launch arguments.
  const std::string line = w->BuildCommandLine();
  const std::size_t at = line.find("sv_maxclients ") + 14;
  values << QStringLiteral("sv_maxclients=") +
                QString::fromStdString(line.substr(at, line.find(' ', at) - at));
  QCOMPARE(valueOf(values, name), expected);
}

void TestSettingsWindow::restoreLastMapsAndStartMap() {
  // Team Deathmatch offers three maps here.
  QByteArray threeMaps = kCatalogue;
  threeMaps.replace("delta=Delta,1,1,1\n", "delta=Delta,0,1,1\n");
  FBox->writeIni(threeMaps +
                 "[Options]\n"
                 "lastMap1=2\n"
                 "lastMap2=3\n"      // beyond the list: the first map
                 "lastMap3=-1\n"
                 "lastMap4=0x1\n"
                 "lastMap5=abc\n"    // the default, the first map
                 "lastMap7=-2\n"
                 "lastMap10=1\n");  // lastMap6, 8 and 9 missing: the first map
  {
    auto w = makeWindow();
    QCOMPARE(items(mapList(*w)), QStringList({"alpha", "bravo", "charlie"}));
    const int expected[10] = {2, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    for (int s = 0; s < 10; ++s) QCOMPARE(slotMapIndex(*w, s), expected[s]);
  }
  // Only an empty list leaves a slot with no map.
  QByteArray noTeamMaps = threeMaps;
  for (const char* map : {"alpha=Alpha,1,", "bravo=\"Bravo Yard\",1,", "charlie=Charlie,1,"}) {
    QByteArray without = map;
    without.chop(2);
    noTeamMaps.replace(map, without + "0,");
  }
  FBox->writeIni(noTeamMaps + "[Options]\nlastMap3=1\n");
  {
    auto w = makeWindow();
    QCOMPARE(mapList(*w)->count(), 0);
    for (int s = 0; s < 10; ++s) QCOMPARE(slotMapIndex(*w, s), -1);
  }

  // startmap against the map count: a page beyond it has no tab to show.
  struct Case {
    const char* startmap;
    int maps;
    int page;
  };
  const Case cases[] = {{"3", 5, 2},  {"5", 5, 4},  {"11", 5, 0}, {"0", 5, 0}, {"-3", 5, 0},
                        {"7", 5, 0},  {"10", 10, 9}, {"0x2", 10, 1}, {"x", 10, 0}};
  for (const Case& c : cases) {
    FBox->writeIni(kCatalogue + "[Options]\nnMaps=" + QByteArray::number(c.maps) +
                   "\nstartmap=" + c.startmap + "\n");
    auto w = makeWindow();
    QVERIFY2(control<QTabWidget>(*w, "PageControl2")->currentIndex() == c.page, c.startmap);
    QVERIFY2(w->cycle().shownSlot() == c.page, c.startmap);
  }
}

void TestSettingsWindow::keepsEveryLineItDoesNotOwn() {
  // Every key is present, so nothing is added; the values are those the
  // window gives back unchanged, except the two edited below.
  const QByteArray before =
      "\xEF\xBB\xBF; Korventa settings, edited by hand\r\n"
      "\r\n"
      "[Maps]\r\n"
      "alpha=Alpha,1,0,1\r\n"
      ";bravo=\"Bravo Yard\",1,1,0\r\n"
      "charlie = Charlie , 1 , 1 , 1\r\n"
      "\r\n"
      "[options]\r\n"
      "  singleModel = 0\r\n"
      "teamModel=-1\r\n"
      "teamMember=0\r\n"
      "lastRules=2\r\n"
      "whattorand=1\r\n"
      "botskill=3\r\n"
      "; the server\r\n"
      "ServerName   =  Old name\r\n"
      "message=Tarvenol rules!\r\n"
      "playername=Zo\xEB\r\n"
      "baseq3dir=/games/baseq3\r\n"
      "scriptname=bu-hu\r\n"
      "  FragLimit\t=  25\r\n"
      "timelimit=15\r\n"
      "capturelimit=20\r\n"
      "warmup=35\r\n"
      "quadfactor=3\r\n"
      "playersperteam=4\r\n"
      "ram=56\r\n"
      "nSameteam=0\r\n"
      "nOpponents=0\r\n"
      "samebot=1\r\n"
      "crccheck=0\r\n"
      "friendlyfire=1\r\n"
      "doWarmup=0\r\n"
      "bot_nochat=1\r\n"
      "nMaps=1\r\n"
      "lastMap1=0\r\nlastMap2=0\r\nlastMap3=0\r\nlastMap4=0\r\nlastMap5=0\r\n"
      "lastMap6=0\r\nlastMap7=0\r\nlastMap8=0\r\nlastMap9=0\r\nlastMap10=0\r\n"
      "startmap=1\r\n"
      "gameprogram=/opt/q3/ioquake3\r\n"
      "unknownKey = kept as it is  \r\n"
      "fraglimit=99\r\n"
      "\r\n"
      "[Bots]\r\n"
      "Ace=1,ace_default\r\n"
      "Bolt=1,bolt_blue\r\n"
      "\r\n"
      "[TEAMMOD]\r\n"
      "dmflags=1\r\nwpflags=1\r\n"
      "itemreset=1\r\nteamreset=1\r\nweaponstay=1\r\nplayerclip=0\r\nnightmare=0\r\n"
      "machinegun=1\r\nshotgun=0\r\ngrenade=0\r\nrocket=0\r\nlightning=0\r\nrailgun=0\r\n"
      "plasma=0\r\nbfg=0\r\nfs_game=freeze\r\nwp_manual=0\r\ndm_manual=0\r\n"
      "\r\n"
      "[Extra]\r\n"
      "something=else\r\n"
      "; no line end on the last line";
  FBox->writeIni(before);
  const QString path = FBox->file(QStringLiteral("KORVENTA.INI"));
  QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
  const QFile::Permissions permissions = QFile::permissions(path);
  auto w = makeWindow();
  control<TSpinner>(*w, "UpDown1")->setValue(30);
  control<QLineEdit>(*w, "Edit1")->setText(QStringLiteral("New name"));
  QVERIFY(w->close());
  QCOMPARE(QFile::permissions(path), permissions);
  QByteArray expected = before;
  expected.replace("  FragLimit\t=  25\r\n", "  FragLimit\t=  30\r\n");
  expected.replace("ServerName   =  Old name\r\n", "ServerName   =  New name\r\n");
  // A key the file does not have yet follows its section's last line.
  expected.replace("fraglimit=99\r\n", "fraglimit=99\r\nrecorddemos=0\r\n");
  // The server's set-up and the kept cycle follow as sections of their own,
  // in the file's line ends.
  const QByteArray after = FBox->read(QStringLiteral("KORVENTA.INI"));
  const qsizetype cycle = after.indexOf("[Cycle]\r\nmaps=1\r\nshown=1\r\nmap1=alpha\r\n");
  QVERIFY2(cycle > 0, after.constData());
  QCOMPARE(after.left(cycle),
           expected + "\r\n\r\n[Server]\r\nwhere=0\r\nprogram=\r\nport=27960\r\npassword=\r\n"
                      "internet=0\r\njoin=1\r\n\r\n");
  QVERIFY(after.endsWith(QStringLiteral("\r\nbot%1=\r\nlimits%1=\r\n").arg(kMapSlots).toLatin1()));
}

void TestSettingsWindow::addsMissingKeysAndSections() {
  const QByteArray before =
      "[Maps]\n"
      "alpha=Alpha,1,0,1\n"
      "\n"
      "[Options]\n"
      "fraglimit=25\n"
      "\n"
      "[Bots]\n"
      "Ace=1,ace_default\n"
      "; the end";
  FBox->writeIni(before);
  auto w = makeWindow();
  QVERIFY(w->close());
  const QByteArray after = FBox->read(QStringLiteral("KORVENTA.INI"));
  // The missing keys follow the present one inside [Options]; [TeamMod]
  // comes at the end; all other lines are where they were.
  QVERIFY(after.startsWith("[Maps]\nalpha=Alpha,1,0,1\n\n[Options]\nfraglimit=25\nsingleModel="));
  QVERIFY(after.contains("\nstartmap=1\ngameprogram=" + Platform::defaultGameProgram().toUtf8() +
                         "\n\n[Bots]\nAce=1,ace_default\n; the end\n\n[TeamMod]\ndmflags=1\n"));
  QVERIFY(after.contains("\ndm_manual=0\n\n[Server]\nwhere=0\n"));
  QVERIFY(after.contains("\njoin=1\n\n[Cycle]\nmaps=1\n"));
  const IniFile file = IniFile::fromBytes(after.toStdString());
  std::vector<std::string> options;
  for (const Settings::Key& key : Settings::keys())
    if (key.section == "Options" && key.name != "fraglimit") options.emplace_back(key.name);
  options.insert(options.begin(), "fraglimit");
  QVERIFY(file.keys("Options") == options);
  QCOMPARE(int(file.keys("TeamMod").size()), 18);
}

void TestSettingsWindow::refusedSaveLeavesFileAndWindow_data() {
  QTest::addColumn<bool>("folder");
  QTest::addColumn<int>("answer");
  QTest::newRow("read-only file, No") << false << int(Dialogs::No);
  QTest::newRow("read-only file, Yes") << false << int(Dialogs::Yes);
  QTest::newRow("folder without write permission, No") << true << int(Dialogs::No);
  QTest::newRow("folder without write permission, Yes") << true << int(Dialogs::Yes);
}

// The save is refused: one warning names the file and asks whether to close
// without the settings. The file is as it was either way. Yes closes the
// window; No keeps it open, and closing again once the file may be written
// saves everything.
void TestSettingsWindow::refusedSave(const std::function<bool()>& lock,
                                     const std::function<void()>& unlock, int answer) {
  const QByteArray before = kCatalogue + "[Options]\nservername=old\n";
  FBox->writeIni(before);
  const QString path = FBox->file(QStringLiteral("KORVENTA.INI"));
  auto w = makeWindow();
  control<QLineEdit>(*w, "Edit1")->setText(QStringLiteral("new"));
  w->show();
  const QStringList entries = folderEntries(FBox->path());
  if (!lock()) QSKIP("cannot take the write permission away here");
  auto guard = qScopeGuard(unlock);
  Dialogs::queueAnswer(answer);
  QCOMPARE(w->close(), answer == Dialogs::Yes);
  QCOMPARE(w->isVisible(), answer != Dialogs::Yes);
  QCOMPARE(int(Dialogs::shown().size()), 1);
  const Dialogs::Shown box = Dialogs::shown().front();
  QCOMPARE(box.icon, Dialogs::Icon::Warning);
  QCOMPARE(box.caption, QStringLiteral("Q3A Tarvenol"));
  QCOMPARE(box.buttons, Dialogs::Yes | Dialogs::No);
  QVERIFY2(box.text.startsWith(QStringLiteral("Cannot save the settings to ") + path + ": "),
           qPrintable(box.text));
  QVERIFY2(box.text.contains(QStringLiteral("\n\nClose without saving the settings?")),
           qPrintable(box.text));
  // The system's own reason, not a made-up one.
  QVERIFY2(box.text.contains(QStringLiteral("Permission denied")) ||
               box.text.contains(QStringLiteral("Operation not permitted")),
           qPrintable(box.text));
  QCOMPARE(FBox->read(QStringLiteral("KORVENTA.INI")), before);
  QCOMPARE(folderEntries(FBox->path()), entries);  // nothing left beside it
  if (answer == Dialogs::Yes) return;
  guard.dismiss();
  unlock();
  QVERIFY(w->close());
  QCOMPARE(int(Dialogs::shown().size()), 1);
  const IniFile file = IniFile::load(path);
  QCOMPARE(file.value("Options", "servername"), std::optional<std::string>("new"));
  QCOMPARE(file.keys("Options").size(), std::size_t(39));
}

// Takes the right to write the settings away for a check. Permission bits
// do not stop root: as root the same test runs again as the unprivileged user
// "nobody", and here the file or the folder is made immutable, which stops
// root as well.
void TestSettingsWindow::withoutWriteRight(
    bool folder, const std::function<void(const std::function<bool()>&,
                                          const std::function<void()>&)>& check) {
  const QString path = FBox->file(QStringLiteral("KORVENTA.INI"));
  const QString dir = QDir(FBox->path()).absolutePath();
  if (!runningAsRoot()) {
    const auto writable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (folder) {
      check([&] { return QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner); },
            [&] { QFile::setPermissions(dir, writable); });
    } else {
      check([&] { return QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup); },
            [&] { QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner); });
    }
    return;
  }
  bool covered = false;
  QProcess child;
  child.setProgram(QCoreApplication::applicationFilePath());
  QString function = QString::fromLatin1(QTest::currentTestFunction());
  if (QTest::currentDataTag()) function += QLatin1Char(':') + QLatin1String(QTest::currentDataTag());
  child.setArguments({function});
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  env.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
  child.setProcessEnvironment(env);
  child.setWorkingDirectory(QStringLiteral("/tmp"));
  child.setChildProcessModifier([] {
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(97);
  });
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start();
  if (child.waitForFinished(120000) && child.exitStatus() == QProcess::NormalExit &&
      child.exitCode() != 97) {
    const QByteArray out = child.readAll();
    QVERIFY2(child.exitCode() == 0 &&
                 out.contains("PASS   : TestSettingsWindow::" + function.section(':', 0, 0).toLatin1()) &&
                 !out.contains("SKIP"),
             out.constData());
    covered = true;
  } else {
    qWarning("cannot run as the user nobody: %s", qPrintable(child.errorString()));
  }
  const QString target = folder ? dir : path;
  bool locked = false;
  check([&] { return locked = chattr(QStringLiteral("+i"), target); },
        [&] { chattr(QStringLiteral("-i"), target); });
  if (!locked && !covered) QSKIP("running as root, and neither the user nobody nor chattr +i is available");
}

void TestSettingsWindow::refusedSaveLeavesFileAndWindow() {
  QFETCH(bool, folder);
  QFETCH(int, answer);
  withoutWriteRight(folder, [&](const std::function<bool()>& lock,
                                const std::function<void()>& unlock) {
    refusedSave(lock, unlock, answer);
  });
}

// A write that fails part-way (here a file-size limit, as a full disk would)
// is noticed even when the file is small enough to be written in one go at
// the end: the old file stays byte for byte and the window asks, giving the
// system's reason.
void TestSettingsWindow::failedWriteLeavesTheOldFile() {
  const QByteArray before = kCatalogue + "[Options]\nservername=old\n";
  FBox->writeIni(before);
  auto w = makeWindow();
  control<QLineEdit>(*w, "Edit1")->setText(QStringLiteral("new"));
  w->show();
  bool closed = true;
  {
    const FileSizeLimit limit(64);
    Dialogs::queueAnswer(Dialogs::No);
    closed = w->close();
  }
  QVERIFY(!closed);
  QCOMPARE(int(Dialogs::shown().size()), 1);
  QCOMPARE(Dialogs::shown()[0].icon, Dialogs::Icon::Warning);
  // The system's reason, not "Unknown error".
  QVERIFY2(Dialogs::shown()[0].text.contains(QStringLiteral(": File too large\n\n")),
           qPrintable(Dialogs::shown()[0].text));
  QCOMPARE(FBox->read(QStringLiteral("KORVENTA.INI")), before);
  QVERIFY(w->close());
  QCOMPARE(IniFile::load(FBox->file(QStringLiteral("KORVENTA.INI"))).value("Options", "servername"),
           std::optional<std::string>("new"));
}

// When the session ends the program is asked to quit and every window is
// closed: the save is tried once, nothing waits for an answer, and the file
// stays as it was. (Runs last: asking the application to quit ends its event
// loops for good.)
void TestSettingsWindow::sessionEndNeverWaitsForAnAnswer() {
  withoutWriteRight(false, [&](const std::function<bool()>& lock,
                               const std::function<void()>& unlock) {
    const QByteArray before = kCatalogue + "[Options]\nservername=old\n";
    FBox->writeIni(before);
    auto w = makeWindow();
    control<QLineEdit>(*w, "Edit1")->setText(QStringLiteral("new"));
    w->show();
    if (!lock()) QSKIP("cannot take the write permission away here");
    auto guard = qScopeGuard(unlock);
    Dialogs::queueAnswer(Dialogs::No);  // would keep the window open
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(qApp, &quit);
    QVERIFY(!w->isVisible());
    QVERIFY(Dialogs::shown().empty());
    QCOMPARE(FBox->read(QStringLiteral("KORVENTA.INI")), before);
  });
}

void TestSettingsWindow::killedSaveLeavesAWholeFile() {
  // A file large enough that a save takes a while.
  QByteArray before = kCatalogue + "[Options]\nservername=before\n\n[Padding]\n";
  for (int i = 0; i < 20000; ++i)
    before += "; padding " + QByteArray::number(i).rightJustified(10, '0') +
              " ...................................\n";
  // What whole saves write.
  FBox->writeIni(before);
  QByteArray first, second;
  qint64 saveTime = 0;
  {
    auto w = makeWindow();
    QElapsedTimer timer;
    timer.start();
    control<QLineEdit>(*w, "Edit1")->setText(QStringLiteral("first"));
    w->FormClose();
    saveTime = timer.elapsed();
    first = FBox->read(QStringLiteral("KORVENTA.INI"));
    control<QLineEdit>(*w, "Edit1")->setText(QStringLiteral("second"));
    w->FormClose();
    second = FBox->read(QStringLiteral("KORVENTA.INI"));
  }
  QVERIFY(first.contains("\nservername=first\n"));
  QVERIFY(second.contains("\nservername=second\n"));
  const QStringList entries = folderEntries(FBox->path());

  auto startChild = [&](QProcess& child, const QStringList& more) {
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{QStringLiteral("--save-child"), FBox->path()} + more);
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForReadyRead(60000));
    QCOMPARE(child.readLine().trimmed(), QByteArray("ready"));
  };

  // Killed in the middle of writing: the old file is untouched.
  FBox->writeIni(before);
  {
    QProcess child;
    startChild(child, {QString::number(first.size() / 2)});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(FBox->read(QStringLiteral("KORVENTA.INI")), before);
  }

  // Killed at any moment of saving over and over: always one whole file.
  int old = 0;
  for (int round = 0; round < 6; ++round) {
    FBox->writeIni(before);
    QProcess child;
    startChild(child, {});
    QThread::msleep(unsigned(saveTime * round / 2));
    child.kill();
    QVERIFY(child.waitForFinished());
    const QByteArray now = FBox->read(QStringLiteral("KORVENTA.INI"));
    QVERIFY2(now == before || now == first || now == second,
             qPrintable(QStringLiteral("round %1: a file of %2 bytes that is no whole save")
                            .arg(round)
                            .arg(now.size())));
    old += now == before ? 1 : 0;
  }
  qInfo("a save takes %lld ms; %d of 6 kills came before the first save was done", saveTime, old);
}

int main(int argc, char* argv[]) {
  if (argc >= 3 && std::strcmp(argv[1], "--save-child") == 0)
    return saveInChild(argv[2], argc > 3 ? argv[3] : nullptr);
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  TestSettingsWindow test;
  return TestSupport::execQtTest(&test, argc, argv);
}

#include "test_settings_window.moc"
