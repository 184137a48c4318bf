// SPDX-License-Identifier: MIT
// "Dedicated server" on the Server page, proven with the real dedicated
// server (Debian's openarena-server): "Create & run Q3A" writes the script
// and starts the server on the chosen port; the game's status query on
// 127.0.0.1 lists the cycle's first map and its bots; after a natural end
// the next map and its bots; "Stop server" ends the process. Faults come
// before anything starts: a server program that is not there names the
// Debian package that brings it, and a port in use names the port and a free
// one.
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QProcess>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>
#include <set>

#include "host/ServerProcess.h"
#include "tests/support/EngineSupport.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/TestSupport.h"
#include "ui/ResultsControl.h"
#include "ui/Dialogs.h"
#include "ui/ServerControl.h"
#include "ui/pages/ServerPage.h"
#include "ui/Widgets.h"

using namespace TestSupport;
using namespace EngineSupport;

namespace {

// A game folder G whose server program starts the dedicated server with
// OpenArena's data, its home in G and the script's folder G/baseq3, at ten
// times the game's speed.
class ServerFolder {
 public:
  ServerFolder() {
    QDir().mkpath(baseq3());
    QFile file(program());
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write the server program");
    file.write(QStringLiteral("#!/bin/sh\n"
                              "exec %1 +set com_basegame baseoa +set fs_basepath %2 "
                              "+set fs_homepath '%3' +set fs_game baseq3 +set com_legacyprotocol 71 "
                              "+set com_protocol 71 +set timescale 10 \"$@\"\n")
                   .arg(QString::fromLatin1(kEngine), QString::fromLatin1(kData), path())
                   .toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  QString path() const { return FDir.path(); }
  QString baseq3() const { return path() + QStringLiteral("/baseq3"); }
  QString program() const { return path() + QStringLiteral("/oa-server"); }

 private:
  QTemporaryDir FDir;
};

// The players the status answer lists, without colours.
std::set<QString> playersOf(const Host::ServerStatus& status) {
  std::set<QString> out;
  for (const Host::StatusPlayer& p : status.players)
    out.insert(QString::fromStdString(Host::plainName(p.name)));
  return out;
}

// Asks the server for its status until it shows `map` with exactly
// `players`, at most `seconds`; the last answer (the map changes in steps:
// the bots of the last map reconnect, then the script kicks them).
bool waitForStatus(int port, const std::string& map, const std::set<QString>& players, int seconds,
                   std::optional<Host::ServerStatus>& last) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < seconds * 1000) {
    last = Host::queryStatus(port);
    if (last && last->map() == map && playersOf(*last) == players) return true;
    QTest::qWait(250);
  }
  return false;
}

}  // namespace

class TestServerWindow : public QObject {
  Q_OBJECT
 private slots:
  void init() { FSandbox = std::make_unique<Sandbox>(); }
  void cleanup() { FSandbox.reset(); }
  void emptyServerProgramIsTheGamesOwn();
  void faultsComeBeforeAnythingStarts();
  void cycleRunsOnTheDedicatedServer();
  void closingAsksWhatBecomesOfTheServer();
  void exportedServerRunsElsewhere();

 private:
  std::unique_ptr<TForm1> window(const ServerFolder& game, const QString& program, int port);
  std::unique_ptr<Sandbox> FSandbox;
};

std::unique_ptr<TForm1> TestServerWindow::window(const ServerFolder& game, const QString& program,
                                                  int port) {
  QByteArray ini =
      "[Maps]\r\noa_dm1=\"OA DM 1\",1,0,1\r\naggressor=Aggressor,1,0,1\r\n[Bots]\r\n";
  for (const char* bot : {"Sarge", "Kyonshi", "Major", "Angelyss"})
    ini += QByteArray(bot) + "=1," + QByteArray(bot).toLower() + "_default\r\n";
  // Bots at level 5 meet and frag at once, so a match ends within seconds.
  ini += "[Options]\r\nlastRules=0\r\nbotskill=4\r\nbaseq3dir=" + QFile::encodeName(game.baseq3()) +
         "\r\nscriptname=tarvtest\r\nram=256\r\ngameprogram=oa-client-not-used\r\n"
         "[Server]\r\nwhere=1\r\nprogram=" +
         QFile::encodeName(program) + "\r\nport=" + QByteArray::number(port) + "\r\njoin=0\r\n";
  FSandbox->writeIni(ini);
  for (const char* map : {"oa_dm1", "aggressor"})
    FSandbox->writeJpeg(QStringLiteral("maps/%1.jpg").arg(QString::fromLatin1(map)));
  for (const char* bot : {"sarge", "kyonshi", "major", "angelyss"})
    for (const char* variant : {"_default", "_red", "_blue"})
      FSandbox->writeJpeg(QStringLiteral("players/%1%2.jpg").arg(QString::fromLatin1(bot),
                                                                 QString::fromLatin1(variant)));
  auto w = makeWindow();
  Dialogs::clearShown();
  return w;
}

// Left empty, "Server program:" stands for the dedicated server of the game
// program, which the field shows greyed when the page is shown.
void TestServerWindow::emptyServerProgramIsTheGamesOwn() {
  ServerFolder game;
  auto w = window(game, QString(), 27960);
  control<QLineEdit>(*w, "EditGameProgram")->setText(QStringLiteral("/usr/games/openarena"));
  w->show();
  w->pages()->setCurrentWidget(w->server());
  QCOMPARE(control<QLineEdit>(*w, "EditServerProgram")->placeholderText(),
           QStringLiteral("/usr/games/openarena-server"));
  QCOMPARE(w->server()->serverProgram(), QString());
  // Shown with no server, the running server's part says so and offers no
  // command and no stop.
  QVERIFY(control<QWidget>(*w, "GroupRunning")->isVisible());
  QCOMPARE(control<QLabel>(*w, "LabelServerState")->text(), QStringLiteral("No server runs."));
  QVERIFY(!control<QPushButton>(*w, "ButtonStopServer")->isEnabled());
  QVERIFY(!control<QLineEdit>(*w, "EditServerCommand")->isEnabled());
}

void TestServerWindow::faultsComeBeforeAnythingStarts() {
  ServerFolder game;
  // The server program is not there: the box names the Debian package.
  {
    auto w = window(game, QStringLiteral("/usr/games/openarena-server-not-here"), 27990);
    QVERIFY(w->server()->dedicated());
    control<QPushButton>(*w, "Button3")->click();
    QVERIFY(QFile::exists(game.baseq3() + QStringLiteral("/tarvtest.cfg")));
    QVERIFY(!Dialogs::shown().empty());
    const QString text = Dialogs::shown().back().text;
    QVERIFY2(text.contains(QLatin1String("openarena-server-not-here")), qPrintable(text));
    QVERIFY(!w->serverControl()->running());
  }
  // The port is taken: the box names it and a free one, and nothing runs.
  QUdpSocket taken;
  QVERIFY(taken.bind(QHostAddress::Any, 0));
  const int port = taken.localPort();
  QVERIFY(!Host::portFree(port));
  auto w = window(game, game.program(), port);
  control<QPushButton>(*w, "Button3")->click();
  QVERIFY(!Dialogs::shown().empty());
  const QString text = Dialogs::shown().back().text;
  QVERIFY2(text.contains(QString::number(port)), qPrintable(text));
  QVERIFY(!w->serverControl()->running());
}

void TestServerWindow::cycleRunsOnTheDedicatedServer() {
  if (!installed())
    TARVENOL_SKIP_WITHOUT_GAME("the engine is not installed (Debian package openarena-server)");
  ServerFolder game;
  int port = 0;
  Host::portFree(27970, &port);
  if (Host::portFree(27970)) port = 27970;
  auto w = window(game, game.program(), port);
  control<QSlider>(*w, "TrackBar1")->setValue(2);
  pickMap(*w, 0, "oa_dm1");
  pickMap(*w, 1, "aggressor");
  tick(*w, 0, true, {"Sarge", "Kyonshi"});
  tick(*w, 1, true, {"Major", "Angelyss"});
  control<QPushButton>(*w, "Button3")->click();
  for (const Dialogs::Shown& box : Dialogs::shown())
    QVERIFY2(box.icon == Dialogs::Icon::Information, qPrintable(box.text));
  Host::ServerProcess& server = w->serverControl()->process();
  const auto console = [&server] { return server.consoleLines().join(QLatin1Char('\n')); };
  QTRY_VERIFY_WITH_TIMEOUT(server.state() == Host::ServerProcess::State::Running, 30000);
  const qint64 pid = server.pid();
  QVERIFY(pid > 0);

  // The status query on loopback lists the first map and its bots.
  std::optional<Host::ServerStatus> status;
  const std::set<QString> lineup1 = {"Sarge", "Kyonshi"}, lineup2 = {"Major", "Angelyss"};
  QVERIFY2(waitForStatus(port, "oa_dm1", lineup1, 60, status), qPrintable(console().right(3000)));
  QVERIFY(w->server()->state().contains(QLatin1String("oa_dm1")));

  // A command typed on the page; the match ends by itself and the cycle
  // brings the next map and its bots.
  auto* command = control<QLineEdit>(*w, "EditServerCommand");
  command->setText(QStringLiteral("fraglimit 1"));
  Dialogs::clearShown();
  QTest::keyClick(command, Qt::Key_Return);
  // Enter sent the command: it did not press "Create & run Q3A" again.
  QVERIFY2(Dialogs::shown().empty(), qPrintable(Dialogs::shown().front().text));
  QCOMPARE(server.pid(), pid);
  QTRY_VERIFY_WITH_TIMEOUT((status = Host::queryStatus(port)) &&
                               status->info.count("fraglimit") &&
                               status->info.at("fraglimit") == "1",
                           5000);
  QVERIFY(command->text().isEmpty());
  // And a minute at most: two bots that do not meet, or a server bogged down
  // by a bot taking the same weapon every frame, would not end it by frags.
  command->setText(QStringLiteral("timelimit 1"));
  QTest::keyClick(command, Qt::Key_Return);
  QTRY_VERIFY_WITH_TIMEOUT((status = Host::queryStatus(port)) &&
                               status->info.count("timelimit") &&
                               status->info.at("timelimit") == "1",
                           5000);
  QVERIFY2(waitForStatus(port, "aggressor", lineup2, 240, status),
           qPrintable(console().right(3000)));

  // The Results page reads the server's log in the game's folder, as it
  // reads the player's game's.
  QTRY_VERIFY_WITH_TIMEOUT(!w->resultsControl()->reading().history.matches.empty(), 20000);
  QCOMPARE(w->resultsControl()->reading().history.matches.front().map, std::string("oa_dm1"));

  // "Stop server" ends the process and frees the port.
  control<QPushButton>(*w, "ButtonStopServer")->click();
  QTRY_VERIFY_WITH_TIMEOUT(::kill(pid_t(pid), 0) != 0, 10000);
  QVERIFY(!w->serverControl()->running());
  QVERIFY(Host::portFree(port));
}

void TestServerWindow::closingAsksWhatBecomesOfTheServer() {
  if (!installed())
    TARVENOL_SKIP_WITHOUT_GAME("the engine is not installed (Debian package openarena-server)");
  ServerFolder game;
  int port = 0;
  Host::portFree(27975, &port);
  if (Host::portFree(27975)) port = 27975;
  auto w = window(game, game.program(), port);
  pickMap(*w, 0, "oa_dm1");
  tick(*w, 0, true, {"Sarge"});
  control<QPushButton>(*w, "Button3")->click();
  Host::ServerProcess& server = w->serverControl()->process();
  QTRY_VERIFY_WITH_TIMEOUT(server.state() == Host::ServerProcess::State::Running, 30000);
  const qint64 pid = server.pid();

  // "Cancel" keeps the window open and the server running.
  Dialogs::clearShown();
  Dialogs::queueAnswer(Dialogs::Abort);
  QVERIFY(!w->close());
  QCOMPARE(Dialogs::shown().front().details,
           QStringLiteral("Stop the server|Keep it running|Cancel"));
  QVERIFY(Host::queryStatus(port));

  // "Keep it running": the window closes, the server plays on, and the next
  // start finds it again; its "Stop server" ends it.
  Dialogs::queueAnswer(Dialogs::No);
  QVERIFY(w->close());
  w.reset();
  QVERIFY(::kill(pid_t(pid), 0) == 0);
  QVERIFY(Host::queryStatus(port));
  w = makeWindow();
  QVERIFY(w->serverControl()->running());
  QVERIFY2(w->server()->state().contains(QString::number(port)), qPrintable(w->server()->state()));
  control<QPushButton>(*w, "ButtonStopServer")->click();
  // (It is this test's own child, kept and taken over in one run: it is
  // collected too, so nothing of it is left.)
  QTRY_VERIFY_WITH_TIMEOUT(::kill(pid_t(pid), 0) != 0, 15000);
  QVERIFY(!w->serverControl()->running());
  QVERIFY(Host::portFree(port));
  // Nothing is found at the start after that.
  w.reset();
  w = makeWindow();
  QVERIFY(!w->serverControl()->running());
}

// "Export server..." writes a folder whose start.sh runs the same cycle: the
// real dedicated server, started there, plays the first map with its bots.
void TestServerWindow::exportedServerRunsElsewhere() {
  if (!installed())
    TARVENOL_SKIP_WITHOUT_GAME("the engine is not installed (Debian package openarena-server)");
  ServerFolder game;
  int port = 0;
  Host::portFree(27980, &port);
  if (Host::portFree(27980)) port = 27980;
  auto w = window(game, game.program(), port);
  pickMap(*w, 0, "oa_dm1");
  tick(*w, 0, true, {"Sarge", "Kyonshi"});
  QTemporaryDir other;
  const QString folder = other.path() + QStringLiteral("/server folder");
  Dialogs::setDialogHook([folder](QDialog* dialog) {
    auto* picker = qobject_cast<QFileDialog*>(dialog);
    if (!picker || picker->objectName() != QLatin1String("ExportServerDialog"))
      return int(QDialog::Rejected);
    QDir().mkpath(folder);
    picker->setDirectory(folder);
    picker->selectFile(folder);
    return int(QDialog::Accepted);
  });
  control<QPushButton>(*w, "ButtonExportServer")->click();
  Dialogs::setDialogHook(nullptr);
  QVERIFY2(!Dialogs::shown().empty() && Dialogs::shown().back().icon == Dialogs::Icon::Information,
           Dialogs::shown().empty() ? "no box" : qPrintable(Dialogs::shown().back().text));
  for (const char* file : {"start.sh", "q3a-tarvenol-server.service", "README.txt",
                           "baseq3/server.cfg", "baseq3/tarvtest.cfg"})
    QVERIFY2(QFile::exists(folder + QLatin1Char('/') + QString::fromLatin1(file)), file);
  QVERIFY(!w->serverControl()->running());

  QProcess server;
  server.setWorkingDirectory(QDir::tempPath());
  server.setStandardInputFile(QProcess::nullDevice());
  server.setProcessChannelMode(QProcess::MergedChannels);
  server.start(folder + QStringLiteral("/start.sh"), {});
  QVERIFY(server.waitForStarted());
  std::optional<Host::ServerStatus> status;
  const bool played = waitForStatus(port, "oa_dm1", {"Sarge", "Kyonshi"}, 60, status);
  server.kill();
  server.waitForFinished();
  QVERIFY2(played, server.readAll().right(3000).constData());
}

TARVENOL_QTEST_MAIN(TestServerWindow)
#include "test_server_window.moc"
