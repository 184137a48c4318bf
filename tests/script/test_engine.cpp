// Proof against a real game engine: the window writes the rotation script and
// starts the game; the ioquake3 dedicated server with OpenArena's data then
// plays the cycle. Its console shows each map load, the bots that enter and
// the bots that are kicked when the next map of the cycle runs.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSlider>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <csignal>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include <QPushButton>

#include "tests/support/TestSupport.h"
#include "ui/Dialogs.h"

using namespace TestSupport;

namespace {

const char* const kEngine = "/usr/lib/ioquake3/ioq3ded";
const char* const kData = "/usr/lib/openarena-server";

// A game folder whose program is a small wrapper that starts the dedicated
// server with the arguments it receives, reading its console from a FIFO and
// writing it to a log. The server never outlives the object.
class GameFolder {
 public:
  GameFolder() {
    QDir().mkpath(baseq3());
    const QString wrapper =
        QStringLiteral("#!/bin/sh\n"
                       "echo $$ > '%1/engine.pid'\n"
                       "exec %2 +set com_basegame baseoa +set fs_basepath %3 "
                       "+set fs_homepath '%1' +set fs_game baseq3 +set dedicated 1 "
                       "+set com_legacyprotocol 71 +set com_protocol 71 \"$@\" "
                       "< '%1/console.in' > '%1/console.log' 2>&1\n")
            .arg(path(), QString::fromLatin1(kEngine), QString::fromLatin1(kData));
    QFile file(path() + QStringLiteral("/oa-wrapper"));
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write the wrapper");
    file.write(wrapper.toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray fifo = QFile::encodeName(path() + QStringLiteral("/console.in"));
    if (mkfifo(fifo.constData(), 0600) != 0) qFatal("cannot make the console FIFO");
    // Held open for reading and writing, so opening it never blocks and the
    // server never sees the end of its input.
    FConsole = ::open(fifo.constData(), O_RDWR | O_NONBLOCK);
  }
  ~GameFolder() {
    send("quit");
    const pid_t pid = enginePid();
    if (pid > 0) {
      QElapsedTimer timer;
      timer.start();
      while (::kill(pid, 0) == 0 && timer.elapsed() < 3000) QThread::msleep(50);
      ::kill(pid, SIGKILL);
    }
    if (FConsole >= 0) ::close(FConsole);
  }
  QString path() const { return FDir.path(); }
  QString baseq3() const { return FDir.path() + QStringLiteral("/baseq3"); }
  pid_t enginePid() const {
    QFile file(path() + QStringLiteral("/engine.pid"));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    return pid_t(file.readAll().trimmed().toInt());
  }
  void send(const QByteArray& command) const {
    if (FConsole < 0) return;
    const QByteArray line = command + '\n';
    if (::write(FConsole, line.constData(), std::size_t(line.size())) < 0) return;
  }
  QString console() const {
    QFile file(path() + QStringLiteral("/console.log"));
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromLatin1(file.readAll());
  }

 private:
  QTemporaryDir FDir;
  int FConsole = -1;
};

// Waits until the console shows every text of `wanted` after position `from`;
// returns the position after the last of them, or -1 on time-out.
int waitFor(const GameFolder& game, int from, const QStringList& wanted, int seconds = 60) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < seconds * 1000) {
    const QString log = game.console();
    int end = from;
    bool all = true;
    for (const QString& text : wanted) {
      const int at = log.indexOf(text, from);
      if (at < 0) {
        all = false;
        break;
      }
      end = std::max(end, int(at + text.size()));
    }
    if (all) return end;
    QThread::msleep(200);
  }
  return -1;
}

// The bots that entered the game in the console between two positions.
std::set<QString> connectedBetween(const QString& log, int from, int to) {
  std::set<QString> bots;
  static const QRegularExpression connected(
      QStringLiteral("broadcast: print \"([^\"^]+)\\^7 connected"));
  auto it = connected.globalMatch(log.mid(from, to < 0 ? -1 : to - from));
  while (it.hasNext()) bots.insert(it.next().captured(1));
  return bots;
}

QString initGame(const char* map) {
  return QStringLiteral("\\mapname\\%1\\").arg(QString::fromLatin1(map));
}
QString connectedLine(const QString& bot) {
  return QStringLiteral("print \"%1^7 connected").arg(bot);
}
QString kickedLine(const QString& bot) {
  return QStringLiteral("print \"%1^7 was kicked").arg(bot);
}

const QStringList kBots = {"Sarge", "Kyonshi", "Major", "Angelyss", "Jenna", "Tanisha"};

}  // namespace

class TestEngine : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    if (!QFile::exists(QString::fromLatin1(kEngine)) ||
        !QFile::exists(QString::fromLatin1(kData) + QStringLiteral("/baseoa/pak0.pk3")))
      QSKIP("the engine is not installed (Debian package openarena-server)");
  }
  void init() { FSandbox = std::make_unique<Sandbox>(); }
  void cleanup() { FSandbox.reset(); }
  void freeForAll();
  void tournament();
  void teamDeathmatch();

 private:
  // A window whose options point at the game folder, with `rules` applied.
  std::unique_ptr<TForm1> window(const GameFolder& game, int rules);
  static int itemOf(const TCheckListBox* list, const QString& bot);
  static void pickMap(TForm1& w, int s, const char* map);
  static void tick(TForm1& w, int s, bool red, const QStringList& bots);
  // Presses "Create && run Q3A" and checks the script was written.
  static void createAndRun(TForm1& w, const GameFolder& game);
  // Proves a two-map cycle: first map and its line-up, then the next map.
  static void proveCycle(const GameFolder& game, const char* map1, const QStringList& lineup1,
                         const char* map2, const QStringList& lineup2);

  std::unique_ptr<Sandbox> FSandbox;
};

std::unique_ptr<TForm1> TestEngine::window(const GameFolder& game, int rules) {
  QByteArray ini =
      "[Maps]\r\n"
      "oa_dm1=\"OA DM 1\",1,0,1\r\n"
      "aggressor=Aggressor,1,0,1\r\n"
      "oa_ctf4ish=\"CTF 4\",0,1,0\r\n"
      "[Bots]\r\n";
  for (const QString& bot : kBots) ini += bot.toLatin1() + "=1," + bot.toLower().toLatin1() +
                                          "_default\r\n";
  ini += "[Options]\r\nlastRules=" + QByteArray::number(rules) + "\r\nbaseq3dir=" +
         QFile::encodeName(game.baseq3()) +
         "\r\nscriptname=tarvtest\r\nram=256\r\ngameprogram=oa-wrapper\r\n";
  FSandbox->writeIni(ini);
  for (const char* map : {"oa_dm1", "aggressor", "oa_ctf4ish"})
    FSandbox->writeJpeg(QStringLiteral("maps/%1.jpg").arg(QString::fromLatin1(map)));
  for (const QString& bot : kBots)
    for (const char* variant : {"_default", "_red", "_blue"})
      FSandbox->writeJpeg(QStringLiteral("players/%1%2.jpg").arg(bot.toLower(), variant));
  auto w = makeWindow();
  if (!Dialogs::shown().empty()) qWarning("start-up showed a box: %s",
                                          qPrintable(Dialogs::shown().front().text));
  return w;
}

int TestEngine::itemOf(const TCheckListBox* list, const QString& bot) {
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text() == bot) return i;
  return -1;
}

void TestEngine::pickMap(TForm1& w, int s, const char* map) {
  const int index = w.ComboMaps[s]->findText(QString::fromLatin1(map));
  QVERIFY(index >= 0);
  w.ComboMaps[s]->setCurrentIndex(index);
  w.ComboMapsChange(s);
}

void TestEngine::tick(TForm1& w, int s, bool red, const QStringList& bots) {
  TCheckListBox* list = red ? w.CheckListBoxRed[s] : w.CheckListBoxBlue[s];
  for (const QString& bot : bots) {
    const int i = itemOf(list, bot);
    QVERIFY(i >= 0);
    list->setTicked(i, true);
    if (red)
      w.CheckListBoxRedClick(s);
    else
      w.CheckListBoxBlueClick(s);
  }
}

void TestEngine::createAndRun(TForm1& w, const GameFolder& game) {
  Dialogs::clearShown();
  w.Button3->click();
  const QString script = game.baseq3() + QStringLiteral("/tarvtest.cfg");
  QVERIFY2(QFile::exists(script), "the script was not written");
  for (const Dialogs::Shown& box : Dialogs::shown())
    QVERIFY2(box.icon == Dialogs::Icon::Information, qPrintable(box.text));
  QVERIFY(w.FCommandLine.find(" +exec tarvtest.cfg") != std::string::npos);
}

void TestEngine::proveCycle(const GameFolder& game, const char* map1, const QStringList& lineup1,
                            const char* map2, const QStringList& lineup2) {
  // The first map loads and exactly its line-up enters.
  const int loaded1 = waitFor(game, 0, {initGame(map1)});
  QVERIFY2(loaded1 >= 0, qPrintable("first map did not load:\n" + game.console().right(3000)));
  QStringList entered1;
  for (const QString& bot : lineup1) entered1 << connectedLine(bot);
  const int ready1 = waitFor(game, loaded1, entered1);
  QVERIFY2(ready1 >= 0, qPrintable("line-up 1 did not enter:\n" + game.console().right(3000)));
  QThread::msleep(1500);
  const std::set<QString> expected1(lineup1.begin(), lineup1.end());
  QCOMPARE(connectedBetween(game.console(), loaded1, -1), expected1);

  // The next map of the cycle: the first line-up is kicked, the map loads and
  // its own line-up enters.
  const int mark = game.console().size();
  game.send("vstr nextmap");
  QStringList kicked;
  for (const QString& bot : lineup1) kicked << kickedLine(bot);
  QVERIFY2(waitFor(game, mark, kicked) >= 0,
           qPrintable("line-up 1 was not kicked:\n" + game.console().mid(mark)));
  const int loaded2 = waitFor(game, mark, {initGame(map2)});
  QVERIFY2(loaded2 >= 0, qPrintable("next map did not load:\n" + game.console().mid(mark)));
  QStringList entered2;
  for (const QString& bot : lineup2) entered2 << connectedLine(bot);
  QVERIFY2(waitFor(game, loaded2, entered2) >= 0,
           qPrintable("line-up 2 did not enter:\n" + game.console().mid(mark)));
  QThread::msleep(1500);
  const std::set<QString> expected2(lineup2.begin(), lineup2.end());
  QCOMPARE(connectedBetween(game.console(), loaded2, -1), expected2);
}

void TestEngine::freeForAll() {
  GameFolder game;
  auto w = window(game, 0);
  w->TrackBar1->setValue(2);
  pickMap(*w, 0, "oa_dm1");
  pickMap(*w, 1, "aggressor");
  tick(*w, 0, true, {"Sarge", "Kyonshi"});
  tick(*w, 1, true, {"Major", "Angelyss", "Jenna"});
  createAndRun(*w, game);
  proveCycle(game, "oa_dm1", {"Sarge", "Kyonshi"}, "aggressor", {"Major", "Angelyss", "Jenna"});
}

void TestEngine::tournament() {
  GameFolder game;
  auto w = window(game, 1);
  w->TrackBar1->setValue(2);
  pickMap(*w, 0, "aggressor");
  pickMap(*w, 1, "oa_dm1");
  // Tournament plays the highlighted bot of each map.
  w->CheckListBoxRed[0]->setCurrentRow(itemOf(w->CheckListBoxRed[0], "Tanisha"));
  w->CheckListBoxRed[1]->setCurrentRow(itemOf(w->CheckListBoxRed[1], "Major"));
  createAndRun(*w, game);
  proveCycle(game, "aggressor", {"Tanisha"}, "oa_dm1", {"Major"});
}

void TestEngine::teamDeathmatch() {
  GameFolder game;
  auto w = window(game, 2);
  w->CheckBox1->setChecked(false);
  w->TrackBar1->setValue(2);
  pickMap(*w, 0, "oa_dm1");
  pickMap(*w, 1, "aggressor");
  tick(*w, 0, true, {"Sarge", "Kyonshi"});
  tick(*w, 0, false, {"Major"});
  tick(*w, 1, true, {"Angelyss"});
  tick(*w, 1, false, {"Jenna", "Tanisha"});
  createAndRun(*w, game);
  proveCycle(game, "oa_dm1", {"Sarge", "Kyonshi", "Major"}, "aggressor",
             {"Angelyss", "Jenna", "Tanisha"});
}

QTEST_MAIN(TestEngine)
#include "test_engine.moc"
