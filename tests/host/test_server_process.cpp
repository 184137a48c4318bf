// SPDX-License-Identifier: MIT
// The server as a child process, with fake server programs: a start-up that
// fails is reported with its reason and leaves nothing running, faults that
// can be seen beforehand stop the start, and the kept server's record is
// read back only when it is whole and private.
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include "host/KeptServer.h"
#include "host/ServerProcess.h"
#include "tests/support/QtTestRun.h"

using namespace Host;

namespace {

// A port nothing holds, from `from` up.
int freePort(int from) {
  int free = 0;
  // The port is looked up, not held, so it stays open to other programs until the server binds it.
  // The tests that need one begin at different numbers, 29200 to 29240.
  return portFree(from, &free) ? from : free;
}

}  // namespace

// One object runs all the tests, so they share the folder FDir while each makes its own
// ServerProcess. A file left by one test, or by one data row, is still there for the next.
class TestServerProcess : public QObject {
  Q_OBJECT
 private slots:
  void exitDuringStartUpGivesCodeAndLines();
  void silentServerIsEndedAfterStartUpTime_data();
  void silentServerIsEndedAfterStartUpTime();
  void consoleTakesTypedLinesAndStopSaysQuit();
  void faultsSeenBeforeStarting();
  void portInUseNamesAFreeOne();
  void keptRecord();

 private:
  // A shell script in the test's folder, made executable.
  QString script(const QString& name, const QByteArray& body) {
    const QString path = FDir.filePath(name);
    QFile file(path);
    // QVERIFY returns without a value and cannot stand in a function that gives back a QString, so
    // a failed open shows as an empty path.
    if (!file.open(QIODevice::WriteOnly)) return QString();
    file.write("#!/bin/sh\n" + body);
    // Closed before anyone runs it: the buffered text has to reach the disk, and Linux refuses to
    // execute a file that is still open for writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  }
  pid_t pidIn(const QString& name) {
    QFile file(FDir.filePath(name));
    // 0 also covers a file the shell has created but not yet filled, since empty text converts to
    // 0. Callers can therefore poll until the value is above 0.
    return file.open(QIODevice::ReadOnly) ? pid_t(file.readAll().trimmed().toInt()) : 0;
  }
  QTemporaryDir FDir;
};

void TestServerProcess::exitDuringStartUpGivesCodeAndLines() {
  ServerProcess server;
  QSignalSpy failed(&server, &ServerProcess::failed);
  ServerProcess::Start start;
  // The second line is UTF-8 and ends in a carriage return once sh's echo expands \r; the third
  // goes to stderr. The console must show "Zë" without the return, and stderr's line with the
  // others.
  start.program = script(QStringLiteral("exits"), "echo 'first line'\necho 'Z\xc3\xab\\r'\necho 'last line' >&2\nexit 3\n");
  start.port = freePort(29200);
  QCOMPARE(server.start(start), QString());
  // start() has already returned without an error, because the program could be launched. The
  // early exit arrives later as a signal, which needs the event loop that this wait runs.
  QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
  const QString why = failed.at(0).at(0).toString();
  QVERIFY2(why.startsWith(QStringLiteral("The server stopped during start-up with exit code 3.")), qPrintable(why));
  QVERIFY2(why.contains(QStringLiteral("first line")) && why.contains(QStringLiteral("last line")), qPrintable(why));
  QCOMPARE(server.exitCode(), std::optional<int>(3));
  QCOMPARE(server.state(), ServerProcess::State::Stopped);
  QCOMPARE(server.consoleLines(),
           QStringList({QStringLiteral("first line"), QString::fromUtf8("Z\xc3\xab"), QStringLiteral("last line")}));
}

void TestServerProcess::silentServerIsEndedAfterStartUpTime_data() {
  QTest::addColumn<QByteArray>("body");
  // Ended by SIGTERM once it does not quit.
  QTest::newRow("sleeps") << QByteArray("echo $$ > pid\nexec sleep 60\n");
  // Ignores quit and SIGTERM: SIGKILL ends it.
  QTest::newRow("ignores SIGTERM") << QByteArray("echo $$ > pid\ntrap '' TERM\nwhile :; do sleep 1; done\n");
}

void TestServerProcess::silentServerIsEndedAfterStartUpTime() {
  QFETCH(QByteArray, body);
  ServerProcess server;
  QSignalSpy failed(&server, &ServerProcess::failed);
  QSignalSpy started(&server, &ServerProcess::started);
  ServerProcess::Start start;
  start.program = script(QStringLiteral("silent"), body);
  // The script writes "pid" by a relative name, so it must run in the folder where pidIn() looks.
  start.workingFolder = FDir.path();
  start.port = freePort(29210);
  start.startSeconds = 1;
  // Both data rows use the same folder: the first row's pid file would end the wait below at once,
  // with the pid of a process long gone.
  QFile::remove(FDir.filePath(QStringLiteral("pid")));
  QCOMPARE(server.start(start), QString());
  QTRY_VERIFY_WITH_TIMEOUT(pidIn(QStringLiteral("pid")) > 0, 5000);
  const pid_t pid = pidIn(QStringLiteral("pid"));
  // exec keeps the shell's pid for sleep, so the number in the file is that of the started child
  // in both rows.
  QCOMPARE(pid, pid_t(server.pid()));
  // The time allowed covers the one second of start-up and then the steps of ending a program that
  // ignores the gentler ones.
  QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 15000);
  QCOMPARE(failed.at(0).at(0).toString(),
           QStringLiteral("The server did not answer on port %1 within 1 seconds.").arg(start.port));
  QCOMPARE(started.count(), 0);
  // Signal 0 only asks whether the pid exists. An ended child that nobody has collected would
  // still answer 0, so -1 shows that it was collected too.
  QCOMPARE(::kill(pid, 0), -1);
  QCOMPARE(server.state(), ServerProcess::State::Stopped);
}

void TestServerProcess::consoleTakesTypedLinesAndStopSaysQuit() {
  ServerProcess server;
  QSignalSpy stopped(&server, &ServerProcess::stopped);
  ServerProcess::Start start;
  start.program = script(QStringLiteral("reads"),
                         "while read -r line; do echo \"got $line\"; [ \"$line\" = quit ] && exit 7; done\n");
  start.port = freePort(29220);
  start.console = {"set rconpassword abc", "one\ntwo"};  // the second would run two commands: not typed
  // This script never answers a status query, so the server stays in start-up throughout. The
  // limit must outlast the test, or the time-out would end the script first.
  start.startSeconds = 30;
  QCOMPARE(server.start(start), QString());
  QCOMPARE(server.start(start), QStringLiteral("A server already runs."));
  QCOMPARE(server.send(QStringLiteral("say a; say b")), QString());
  QVERIFY(!server.send(QStringLiteral("say a\nquit")).isEmpty());
  QVERIFY(!server.send(QStringLiteral("say a\rquit")).isEmpty());
  // Two lines are typed at the start or accepted by send(), so two echoes are due. The refused
  // texts must leave no trace: a "quit" among them would end the script early.
  QTRY_COMPARE_WITH_TIMEOUT(server.consoleLines().size(), 2, 10000);
  QCOMPARE(server.consoleLines(),
           QStringList({QStringLiteral("got set rconpassword abc"), QStringLiteral("got say a; say b")}));
  server.stop();
  // Checked without a wait: stop() returns only after the process has ended and the signal has
  // been sent. Exit code 7 then shows that the script left by its own "quit" branch and was not
  // killed.
  QCOMPARE(stopped.count(), 1);
  QCOMPARE(stopped.at(0).at(0).toInt(), 7);
  QCOMPARE(server.consoleLines().last(), QStringLiteral("got quit"));
  QCOMPARE(server.state(), ServerProcess::State::Stopped);
}

void TestServerProcess::faultsSeenBeforeStarting() {
  ServerProcess server;
  ServerProcess::Start start;
  start.port = freePort(29230);
  start.program = FDir.filePath(QStringLiteral("no-such-server"));
  QVERIFY(server.start(start).contains(start.program));
  start.program = FDir.filePath(QStringLiteral("not-executable"));
  QFile file(start.program);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.close();
  QVERIFY(server.start(start).contains(start.program));
  // A folder usually has its execute bits set, so a check of permissions alone would let it
  // through.
  start.program = FDir.path();  // a folder
  QVERIFY(server.start(start).contains(start.program));
  start.program = script(QStringLiteral("fine"), "exit 0\n");
  // The program is a good one now, which leaves the port as the only fault. The values lie just
  // outside 1 to 65535, apart from -1.
  for (const int port : {0, -1, 65536}) {
    start.port = port;
    QVERIFY(!server.start(start).isEmpty());
  }
  QCOMPARE(server.state(), ServerProcess::State::Stopped);
  QCOMPARE(server.pid(), 0);
}

void TestServerProcess::portInUseNamesAFreeOne() {
  const int port = freePort(29240);
  QUdpSocket holder;
  QVERIFY(holder.bind(QHostAddress::Any, quint16(port)));
  int free = 0;
  QVERIFY(!portFree(port, &free));
  // The search for a free port goes upward from the one asked for, and start() must name the same
  // port in its message below.
  QVERIFY(free > port);
  QVERIFY(portFree(free));
  ServerProcess server;
  ServerProcess::Start start;
  start.program = script(QStringLiteral("unused"), "exit 0\n");
  start.port = port;
  QCOMPARE(server.start(start),
           QStringLiteral("The port %1 is in use by another program; port %2 is free.").arg(port).arg(free));
  QCOMPARE(server.state(), ServerProcess::State::Stopped);
  holder.close();
  QVERIFY(portFree(port));
}

void TestServerProcess::keptRecord() {
  const QString folder = FDir.filePath(QStringLiteral("data"));
  const QString path = keptServerPath(folder);
  KeptServer kept{1234, 27961, "Secret42", 1700000000};
  QCOMPARE(writeKeptServer(path, kept), QString());
  struct stat info {};
  QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
  // The record holds the rcon password, so only its owner may read or write it.
  QCOMPARE(info.st_mode & 0777, 0600u);
  const auto back = readKeptServer(path);
  QVERIFY(back);
  QCOMPARE(back->pid, 1234);
  QCOMPARE(back->port, 27961);
  QCOMPARE(back->rconPassword, std::string("Secret42"));
  QCOMPARE(back->startedAt, 1700000000);
  // The record has one "name=value" per line: this password would be read back as "a" followed by
  // a second port line, so writing it is refused.
  QVERIFY(!writeKeptServer(path, KeptServer{1, 27960, "a\nport=1", 0}).isEmpty());

  // Records that are not whole, too large, or not a file are not read.
  const QList<QByteArray> broken = {"port=27960\nrcon=x\n", "pid=12\nport=70000\n", "pid=-5\nport=27960\n",
                                    QByteArray(10000, 'p')};
  // In turn: no pid, a port above 65535, a negative pid, and 10000 bytes without a single "=".
  for (const QByteArray& bytes : broken) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    QVERIFY2(!readKeptServer(path), bytes.left(40).constData());
  }
  // mkfifo fails where the name already exists, so the last broken record has to go first.
  QVERIFY(QFile::remove(path));
  QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  QVERIFY(!readKeptServer(path));  // does not wait for a writer
  QVERIFY(QFile::remove(path));

  // A record whose process is no server (this test) is forgotten.
  QCOMPARE(writeKeptServer(path, KeptServer{::getpid(), 27961, "x", 0}), QString());
  // This test's pid belongs to a living process, so being alive is not enough to count as a
  // server. findKeptServer() then finds nothing and removes the stale record itself.
  QVERIFY(!isDedicatedServer(::getpid()));
  QVERIFY(!findKeptServer(folder));
  QVERIFY(!QFile::exists(path));
}

TARVENOL_QTEST_MAIN(TestServerProcess)
#include "test_server_process.moc"
