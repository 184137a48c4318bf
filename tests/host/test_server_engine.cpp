// SPDX-License-Identifier: MIT
// Proof against the real dedicated server (Debian's openarena-server): a
// two-map cycle runs under ServerProcess, its status shows each map with its
// bots, the console takes commands, and stop() leaves neither the process nor
// the port behind. A kept server is found again, adopted and stopped by rcon.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "host/KeptServer.h"
#include "host/ServerProcess.h"
#include "platform/Platform.h"
#include "script/ScriptBuilder.h"
#include "tests/support/QtTestRun.h"

using namespace Host;

namespace {

const QString kServer = QStringLiteral("/usr/games/openarena-server");

bool hasPlayers(const std::optional<ServerStatus>& status, const std::string& map,
                const std::vector<std::string>& bots) {
  if (!status || status->map() != map) return false;
  for (const std::string& bot : bots) {
    bool found = false;
    for (const StatusPlayer& player : status->players) found = found || plainName(player.name) == bot;
    if (!found) return false;
  }
  return true;
}

// A port nothing holds, from `from` up.
int freePort(int from) {
  int free = 0;
  return portFree(from, &free) ? from : free;
}

bool consoleHas(const ServerProcess& server, const QString& text) {
  for (const QString& line : server.consoleLines())
    if (line.contains(text)) return true;
  return false;
}

int consoleCount(const ServerProcess& server, const QString& text) {
  int n = 0;
  for (const QString& line : server.consoleLines()) n += line.contains(text) ? 1 : 0;
  return n;
}

}  // namespace

class TestServerEngine : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cycleRunsAndStops();
  void keptServerIsFoundAdoptedAndStopped();

 private:
  // The server's start: the cycle script in a private home, `timescale` first.
  ServerProcess::Start start(int port);
  QTemporaryDir FHome;
};

void TestServerEngine::initTestCase() {
  if (!QFileInfo(kServer).isExecutable())
    TARVENOL_SKIP_WITHOUT_GAME("the dedicated server is not installed (Debian package openarena-server)");
  ScriptInput in;
  in.Rules = 0;
  in.Skill = 5;  // bots that frag soon: the match ends at its fraglimit quickly
  in.FragLimit = 1;
  in.Slots.resize(2);
  in.Slots[0].Map = "oa_dm1";
  in.Slots[0].Red = {"Sarge", "Kyonshi"};
  in.Slots[1].Map = "aggressor";
  in.Slots[1].Red = {"Major", "Angelyss"};
  QByteArray script;
  for (const std::string& line : buildScript(in)) script += QByteArray::fromStdString(line) + '\n';
  QVERIFY(QDir().mkpath(FHome.filePath(QStringLiteral("baseoa"))));
  QFile file(FHome.filePath(QStringLiteral("baseoa/hostcycle.cfg")));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(script);
  file.close();
  Platform::setDataFolderOverride(FHome.filePath(QStringLiteral("data")));
}

ServerProcess::Start TestServerEngine::start(int port) {
  ServerProcess::Start s;
  s.program = kServer;
  s.arguments = QStringList{QStringLiteral("+set"), QStringLiteral("timescale"), QStringLiteral("10"),
                            QStringLiteral("+set"), QStringLiteral("fs_homepath"), FHome.path(),
                            QStringLiteral("+set"), QStringLiteral("dedicated"), QStringLiteral("1"),
                            QStringLiteral("+set"), QStringLiteral("net_port"), QString::number(port),
                            QStringLiteral("+set"), QStringLiteral("g_gametype"), QStringLiteral("0"),
                            QStringLiteral("+set"), QStringLiteral("fraglimit"), QStringLiteral("1"),
                            QStringLiteral("+set"), QStringLiteral("com_hunkmegs"), QStringLiteral("128"),
                            QStringLiteral("+exec"), QStringLiteral("hostcycle.cfg")};
  s.workingFolder = FHome.path();
  s.port = port;
  s.rconPassword = "tarvenolTest7";
  s.console = {"set rconpassword " + s.rconPassword};
  s.startSeconds = 30;
  return s;
}

void TestServerEngine::cycleRunsAndStops() {
  const int port = freePort(29300);
  ServerProcess server;
  QSignalSpy started(&server, &ServerProcess::started);
  QSignalSpy failed(&server, &ServerProcess::failed);
  QSignalSpy stopped(&server, &ServerProcess::stopped);
  QCOMPARE(server.start(start(port)), QString());
  QVERIFY(!portFree(port) || server.state() == ServerProcess::State::Starting);
  QTRY_VERIFY_WITH_TIMEOUT(started.count() == 1 || failed.count() == 1, 40000);
  QVERIFY2(failed.isEmpty(), failed.isEmpty() ? "" : qPrintable(failed.at(0).at(0).toString()));
  QCOMPARE(server.state(), ServerProcess::State::Running);
  QCOMPARE(server.status()->map(), std::string("oa_dm1"));
  QTRY_VERIFY_WITH_TIMEOUT(hasPlayers(server.status(), "oa_dm1", {"Sarge", "Kyonshi"}), 30000);
  // The match ends at its fraglimit by itself; the cycle's next map comes with its bots.
  QTRY_VERIFY_WITH_TIMEOUT(hasPlayers(server.status(), "aggressor", {"Major", "Angelyss"}), 100000);
  // (The next match may have ended already: these bots' matches take seconds.)
  QVERIFY(queryStatus(port).has_value());
  const int before = consoleCount(server, QStringLiteral("map: "));
  QCOMPARE(server.send(QStringLiteral("status")), QString());
  QTRY_VERIFY_WITH_TIMEOUT(consoleCount(server, QStringLiteral("map: ")) > before, 10000);
  const pid_t pid = pid_t(server.pid());
  QVERIFY(pid > 0);
  server.stop();
  QCOMPARE(stopped.count(), 1);
  QCOMPARE(server.state(), ServerProcess::State::Stopped);
  QCOMPARE(::kill(pid, 0), -1);
  QVERIFY(portFree(port));
}

void TestServerEngine::keptServerIsFoundAdoptedAndStopped() {
  const int port = freePort(29320);
  const QString data = Platform::dataFolder();
  qint64 pid = 0;
  {
    ServerProcess server;
    QSignalSpy started(&server, &ServerProcess::started);
    QCOMPARE(server.start(start(port)), QString());
    QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 40000);
    pid = server.pid();
    QCOMPARE(server.keep(), QString());
  }  // the object goes; the kept server runs on
  QVERIFY(isDedicatedServer(pid));
  const std::optional<KeptServer> kept = findKeptServer(data);
  QVERIFY(kept);
  QCOMPARE(kept->pid, pid);
  QCOMPARE(kept->port, port);
  QCOMPARE(kept->rconPassword, std::string("tarvenolTest7"));

  ServerProcess adopted;
  QSignalSpy stopped(&adopted, &ServerProcess::stopped);
  adopted.adopt(*kept);
  QCOMPARE(adopted.state(), ServerProcess::State::Running);
  QCOMPARE(adopted.pid(), pid);
  QTRY_VERIFY_WITH_TIMEOUT(adopted.status().has_value(), 10000);
  // rcon's answer shows as its console.
  QCOMPARE(adopted.send(QStringLiteral("status")), QString());
  QTRY_VERIFY_WITH_TIMEOUT(consoleHas(adopted, QStringLiteral("map: ")), 10000);
  adopted.stop();
  QCOMPARE(stopped.count(), 1);
  QVERIFY(!isDedicatedServer(pid));
  QVERIFY(!QFile::exists(keptServerPath(data)));
  QVERIFY(portFree(port));
  // It was this test's own child: stopping it collected it, nothing is left.
  QCOMPARE(::kill(pid_t(pid), 0), -1);
  int status = 0;
  QCOMPARE(::waitpid(pid_t(pid), &status, WNOHANG), -1);
}

TARVENOL_QTEST_MAIN(TestServerEngine)
#include "test_server_engine.moc"
