// SPDX-License-Identifier: MIT
// The player's own game joins the window's dedicated server, proven with the
// real OpenArena client (Debian's openarena) under a private Xvfb server and
// the real dedicated server (Debian's openarena-server): "Create & run Q3A"
// with "Dedicated server" and "Join" starts the server, and once it answers
// the client, which connects to 127.0.0.1 and, in Team Deathmatch, joins the
// side chosen on the Options page. The server's games.log says so, and its
// status answer lists the player beside the bots. "Stop server" ends the
// server. Once with the red side and once with the blue side.
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <set>

#include "host/ServerProcess.h"
#include "tests/support/ClientHome.h"
#include "tests/support/EngineSupport.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/TestSupport.h"
#include "tests/support/VirtualDisplay.h"
#include "ui/Dialogs.h"
#include "ui/ServerControl.h"
#include "ui/pages/ServerPage.h"
#include "ui/Widgets.h"

using namespace TestSupport;
using namespace EngineSupport;

namespace {

// The player's last "ClientUserinfoChanged" in the log:
// "t\<team>\model\<model>\hmodel\<model>", empty when there is none yet.
QString playerLine(const QString& log, const QString& name) {
  const QRegularExpression line(QStringLiteral("ClientUserinfoChanged: \\d+ n\\\\") +
                                QRegularExpression::escape(name) +
                                QStringLiteral("\\\\(t\\\\\\d+\\\\model\\\\[^\\\\]*\\\\hmodel\\\\[^\\\\]*)"));
  QString last;
  for (auto it = line.globalMatch(log); it.hasNext();) last = it.next().captured(1);
  return last;
}

std::set<QString> playersOf(const Host::ServerStatus& status) {
  std::set<QString> out;
  for (const Host::StatusPlayer& p : status.players)
    out.insert(QString::fromStdString(Host::plainName(p.name)));
  return out;
}

}  // namespace

class TestServerClient : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void playerJoinsTheChosenSide_data();
  void playerJoinsTheChosenSide();
};

void TestServerClient::initTestCase() {
  if (!installed())
    TARVENOL_SKIP_WITHOUT_GAME("the engine is not installed (Debian package openarena-server)");
  if (!QFile::exists(QStringLiteral("/usr/games/openarena")))
    TARVENOL_SKIP_WITHOUT_GAME("the OpenArena client is not installed (Debian package openarena)");
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
    TARVENOL_SKIP_WITHOUT_GAME("Xvfb is not installed");
}

void TestServerClient::playerJoinsTheChosenSide_data() {
  QTest::addColumn<int>("side");       // "Team side": 0 Red, 1 Blue
  QTest::addColumn<QString>("model");  // "My model": a bot's model
  QTest::newRow("Red") << 0 << QStringLiteral("Angelyss");
  QTest::newRow("Blue") << 1 << QStringLiteral("Grism");
}

void TestServerClient::playerJoinsTheChosenSide() {
  QFETCH(int, side);
  QFETCH(QString, model);
  const QString player = QStringLiteral("Tarvtester");
  const QString team = QStringLiteral("t\\%1\\model\\%2/default\\hmodel\\%2/default")
                           .arg(side + 1)
                           .arg(model.toLower());
  VirtualDisplay display(QStringLiteral("640x480x24"));
  QVERIFY2(!display.name().isEmpty(), "Xvfb did not start");
  ClientHome home(display.name());
  Sandbox sandbox;
  int port = 0;
  Host::portFree(27980, &port);
  if (Host::portFree(27980)) port = 27980;

  // Team Deathmatch on oa_dm1 with a bot on each side, the player's side on
  // the Options page, a dedicated server that the player joins.
  const QStringList bots = {QStringLiteral("Sarge"), QStringLiteral("Major"), model};
  QByteArray ini = "[Maps]\r\noa_dm1=\"OA DM 1\",1,0,1\r\n[Bots]\r\n";
  for (const QString& bot : bots)
    ini += bot.toLatin1() + "=1," + bot.toLower().toLatin1() + "_default\r\n";
  ini += "[Options]\r\nlastRules=2\r\nscriptname=tarvtest\r\nram=256\r\nplayername=" +
         player.toLatin1() + "\r\nteamMember=" + QByteArray::number(side) +
         "\r\ngameprogram=oa-client\r\nbaseq3dir=" + QFile::encodeName(home.baseoa()) +
         "\r\n[Server]\r\nwhere=1\r\nprogram=" + QFile::encodeName(home.serverProgram()) +
         "\r\nport=" + QByteArray::number(port) + "\r\njoin=1\r\n";
  sandbox.writeIni(ini);
  sandbox.writeJpeg(QStringLiteral("maps/oa_dm1.jpg"));
  for (const QString& bot : bots)
    for (const char* variant : {"_default", "_red", "_blue"})
      sandbox.writeJpeg(QStringLiteral("players/%1%2.jpg").arg(bot.toLower(), variant));
  auto w = makeWindow();
  Dialogs::clearShown();
  QVERIFY(w->server()->dedicated());
  pickMap(*w, 0, QStringLiteral("oa_dm1"));
  tick(*w, 0, true, {QStringLiteral("Sarge")});
  tick(*w, 0, false, {QStringLiteral("Major")});
  TComboBox* models = control<TComboBox>(*w, "ComboBox1");
  const int chosen = models->findText(model);
  QVERIFY2(chosen >= 0, qPrintable(model));
  models->setCurrentIndex(chosen);
  emit models->activated(chosen);

  QElapsedTimer clock;
  clock.start();
  control<QPushButton>(*w, "Button3")->click();
  QVERIFY2(QFile::exists(home.baseoa() + QStringLiteral("/tarvtest.cfg")), "no script");
  for (const Dialogs::Shown& box : Dialogs::shown())
    QVERIFY2(box.icon == Dialogs::Icon::Information, qPrintable(box.text));
  Host::ServerProcess& server = w->serverControl()->process();
  const auto why = [&] {
    return (QStringLiteral("server:\n") + server.consoleLines().join(QLatin1Char('\n')).right(2500) +
            QStringLiteral("\nclient:\n") + home.console().right(2500) +
            QStringLiteral("\ngames.log:\n") + home.gamesLog().right(2000))
        .toLocal8Bit();
  };

  // The server answers; then the window starts the player's game, which
  // connects to it.
  QTRY_VERIFY_WITH_TIMEOUT(server.state() == Host::ServerProcess::State::Running, 30000);
  const qint64 serverPid = server.pid();
  qInfo("server answers after %lld ms", clock.elapsed());
  QTRY_VERIFY2_WITH_TIMEOUT(home.clientPid() > 0, why().constData(), 10000);
  const QString connecting = QStringLiteral("127.0.0.1:%1").arg(port);
  QTRY_VERIFY2_WITH_TIMEOUT(home.console().contains(connecting), why().constData(), 30000);
  for (const Dialogs::Shown& box : Dialogs::shown())
    QVERIFY2(box.icon == Dialogs::Icon::Information, qPrintable(box.text));

  // The player is in the game, on the chosen side with the chosen model.
  QTRY_VERIFY2_WITH_TIMEOUT(playerLine(home.gamesLog(), player) == team, why().constData(), 150000);
  qInfo("%s joined %s after %lld ms", qPrintable(player), qPrintable(team), clock.elapsed());
  QCOMPARE(playerLine(home.gamesLog(), player), team);

  // The status answer lists the player beside the bots.
  std::optional<Host::ServerStatus> status;
  const std::set<QString> everyone = {QStringLiteral("Sarge"), QStringLiteral("Major"), player};
  QTRY_VERIFY2_WITH_TIMEOUT((status = Host::queryStatus(port)) && playersOf(*status) == everyone,
                            why().constData(), 20000);
  QCOMPARE(status->map(), std::string("oa_dm1"));

  // "Stop server" ends the server; the player's game goes with the test.
  control<QPushButton>(*w, "ButtonStopServer")->click();
  QTRY_VERIFY_WITH_TIMEOUT(::kill(pid_t(serverPid), 0) != 0, 10000);
  QVERIFY(!w->serverControl()->running());
  QVERIFY(Host::portFree(port));
}

TARVENOL_QTEST_MAIN(TestServerClient)
#include "test_server_client.moc"
