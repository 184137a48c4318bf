// SPDX-License-Identifier: MIT
#include "tests/support/EngineSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>
#include <csignal>

#include "tests/support/TestSupport.h"
#include "ui/Dialogs.h"

namespace EngineSupport {

// Runs a dedicated server from a temporary game folder and judges it by its console log.
// GameFolder lays out the wrapper and the FIFO; once the wrapper has been started, commands go in
// through send() and output comes back through console(). The window helpers choose maps and bots
// and have the script written. proveCycle() then follows the log by character position, so that
// text from an earlier map cannot satisfy a later wait.
const char* const kEngine = "/usr/lib/ioquake3/ioq3ded";
const char* const kData = "/usr/lib/openarena-server";

bool installed() {
  return QFile::exists(QString::fromLatin1(kEngine)) &&
         QFile::exists(QString::fromLatin1(kData) + QStringLiteral("/baseoa/pak0.pk3"));
}

GameFolder::GameFolder(const QString& before) {
  QDir().mkpath(baseq3());
  // The shell writes its own process id and then execs the server, which keeps that id, so
  // engine.pid names the server itself.
  const QString wrapper =
      QStringLiteral(
          "#!/bin/sh\n"
          "echo $$ > '%1/engine.pid'\n"
          "exec %2 +set com_basegame baseoa +set fs_basepath %3 "
          "+set fs_homepath '%1' +set fs_game baseq3 +set dedicated 1 "
          "+set com_legacyprotocol 71 +set com_protocol 71 %4 \"$@\" "
          "< '%1/console.in' > '%1/console.log' 2>&1\n")
          .arg(path(), QString::fromLatin1(kEngine), QString::fromLatin1(kData), before);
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

GameFolder::~GameFolder() {
  // The server gets the chance to quit by itself before the wait and the SIGKILL; FConsole must
  // stay open until then.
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

pid_t GameFolder::enginePid() const {
  QFile file(path() + QStringLiteral("/engine.pid"));
  if (!file.open(QIODevice::ReadOnly)) return 0;
  return pid_t(file.readAll().trimmed().toInt());
}

// The newline completes the command for the server. The FIFO is non-blocking, so a write to a full
// pipe fails at once and the command is dropped without notice.
void GameFolder::send(const QByteArray& command) const {
  if (FConsole < 0) return;
  const QByteArray line = command + '\n';
  if (::write(FConsole, line.constData(), std::size_t(line.size())) < 0) return;
}

QString GameFolder::console() const {
  QFile file(path() + QStringLiteral("/console.log"));
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromLatin1(file.readAll());
}

QByteArray GameFolder::options(int rules) const {
  return "[Options]\r\nlastRules=" + QByteArray::number(rules) +
         "\r\nbaseq3dir=" + QFile::encodeName(baseq3()) +
         "\r\nscriptname=tarvtest\r\nram=256\r\ngameprogram=oa-wrapper\r\n";
}

// The lambda reads the log file afresh on each poll, so it sees what the server has added since.
int waitFor(const GameFolder& game, int from, const QStringList& wanted, int seconds) {
  return waitFor([&game] { return game.console(); }, from, wanted, seconds);
}

// An empty `wanted` returns `from` on the first poll. With `from` 100, a 10-character text at 150
// and a 5-character one at 120, the result is 160.
int waitFor(const std::function<QString()>& console, int from, const QStringList& wanted,
            int seconds) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < seconds * 1000) {
    const QString log = console();
    int end = from;
    bool all = true;
    for (const QString& text : wanted) {
      // Each text is sought from `from`, not from the previous match, so their order in the log
      // does not matter. A text listed twice is met by one occurrence.
      const int at = int(log.indexOf(text, from));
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

// A negative `to` reads to the end of the log. A bot that connects twice counts once, and a name
// that itself contains a caret or a quote is not matched.
std::set<QString> connectedBetween(const QString& log, int from, int to) {
  std::set<QString> bots;
  static const QRegularExpression connected(
      QStringLiteral("broadcast: print \"([^\"^]+)\\^7 connected"));
  auto it = connected.globalMatch(log.mid(from, to < 0 ? -1 : to - from));
  while (it.hasNext()) bots.insert(it.next().captured(1));
  return bots;
}

// The closing backslash keeps a map name from matching a longer one: dm1 does not match
// \mapname\dm17\.
QString initGame(const QString& map) { return QStringLiteral("\\mapname\\%1\\").arg(map); }
// The opening quote ties the match to the start of the name, so a bot whose name merely ends in
// `bot` does not count.
QString connectedLine(const QString& bot) {
  return QStringLiteral("print \"%1^7 connected").arg(bot);
}
QString kickedLine(const QString& bot) {
  return QStringLiteral("print \"%1^7 was kicked").arg(bot);
}

void pickMap(TForm1& w, int s, const QString& map) {
  const int shown = w.cycle().shownSlot();
  TestSupport::chooseMap(w, s, map);
  TestSupport::showSlot(w, shown);
}

void tick(TForm1& w, int s, bool red, const QStringList& bots) {
  const int shown = w.cycle().shownSlot();
  const Team team = red ? Team::Red : Team::Blue;
  for (const QString& bot : bots) {
    const int i = TestSupport::itemOf(TestSupport::botList(w, team), bot);
    // On failure QVERIFY2 returns from this function alone: the remaining bots are not ticked, the
    // earlier page is not shown again, and the caller carries on.
    QVERIFY2(i >= 0, qPrintable(bot));
    TestSupport::userTick(w, s, team, i);
  }
  TestSupport::showSlot(w, shown);
}

void createAndRun(TForm1& w, const GameFolder& game) {
  // Boxes from earlier steps are forgotten first, so the check below judges just those this click
  // brings up.
  Dialogs::clearShown();
  TestSupport::control<QPushButton>(w, "Button3")->click();
  const QString script = game.baseq3() + QStringLiteral("/tarvtest.cfg");
  QVERIFY2(QFile::exists(script), "the script was not written");
  for (const Dialogs::Shown& box : Dialogs::shown())
    QVERIFY2(box.icon == Dialogs::Icon::Information, qPrintable(box.text));
  QVERIFY(w.commandLine().find(" +exec tarvtest.cfg") != std::string::npos);
}

// A failed check returns at once, since each later step builds on the position found before it.
// Bots in both line-ups cause no confusion, because the second search starts after the second map
// has loaded.
void proveCycle(const GameFolder& game, const QString& map1, const QStringList& lineup1,
                const QString& map2, const QStringList& lineup2) {
  // The first map loads and exactly its line-up enters.
  const int loaded1 = waitFor(game, 0, {initGame(map1)});
  QVERIFY2(loaded1 >= 0, qPrintable("first map did not load:\n" + game.console().right(3000)));
  QStringList entered1;
  for (const QString& bot : lineup1) entered1 << connectedLine(bot);
  const int ready1 = waitFor(game, loaded1, entered1);
  QVERIFY2(ready1 >= 0, qPrintable("line-up 1 did not enter:\n" + game.console().right(3000)));
  // The wait above proves that the expected bots are there, not that others are absent. The pause
  // gives a surplus bot time to appear before the sets are compared.
  QThread::msleep(1500);
  const std::set<QString> expected1(lineup1.begin(), lineup1.end());
  QCOMPARE(connectedBetween(game.console(), loaded1, -1), expected1);

  // The next map of the cycle: the first line-up is kicked, the map loads and
  // its own line-up enters.
  const int mark = int(game.console().size());
  // The mark is taken before the command goes out, so no kick or map load it causes can fall
  // before the searched part.
  game.send("vstr nextmap");
  QStringList kicked;
  for (const QString& bot : lineup1) kicked << kickedLine(bot);
  QVERIFY2(waitFor(game, mark, kicked) >= 0,
           qPrintable("line-up 1 was not kicked:\n" + game.console().mid(mark)));
  // The search starts at the mark again rather than after the kicks, so the order of kicks and map
  // load in the log is not tested.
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

}  // namespace EngineSupport
