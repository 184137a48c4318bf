// SPDX-License-Identifier: MIT
// The written cycle in the real OpenArena client (Debian's openarena) under a
// private Xvfb server, as a player meets it: a two-map Team Deathmatch cycle
// plays its first map to a natural end, the player ends the intermission with
// a key, and after the map change the player's own client knows every bot of
// the second map by name and prints no kill message with an empty name.
// Once with the red side and once with the blue side: the player plays on
// the chosen side with the chosen model on both maps, as the server's
// games.log says, and the scoreboard, saved as a picture beside the test,
// shows the player there. The window reads the first match from that log,
// with the player's own line, for its Results page. With "Record every
// match" (the red side's run) the game records the first map, the Results
// page links the recording to its match, and "Watch" starts the game again,
// which plays it.
//
// The client's console goes to its standard output. Inside the player's own
// game it shows neither bots joining nor leaving, so a key bound in the test's
// autoexec.cfg prints the server's `status` and the client's `configstrings`,
// whose player entries hold the names the player's scoreboard and kill
// messages use.
#include <signal.h>
#include <sys/prctl.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTableView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "results/Results.h"
#include "tests/support/ClientHome.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/EngineSupport.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/TestSupport.h"
#include "ui/ResultsControl.h"
#include "ui/Dialogs.h"
#include "ui/ResultsPage.h"

using namespace TestSupport;
using namespace EngineSupport;

namespace {

const char* const kClient = "/usr/games/openarena";
const QStringList kMap1Red = {"Sarge", "Kyonshi"}, kMap1Blue = {"Major", "Angelyss"};
const QStringList kMap2Red = {"Jenna", "Tanisha"}, kMap2Blue = {"Rai", "Grism"};

// The match end the client prints, in a team game.
const QRegularExpression kMatchEnd(QStringLiteral("hit the fraglimit|Timelimit hit"));
// A kill message: the victim's name, "^7", then one of the game's phrases.
const QRegularExpression kKill(
    QStringLiteral("^(.*?)\\^7 (was (?!kicked)|ate |almost dodged|tried to invade|cratered|"
                   "sank like|saw the light|melted|suicides|killed |blew |tripped |should have|"
                   "does a back flip)"),
    QRegularExpression::MultilineOption);
// A name left empty: "^7" with nothing of a name before it.
const QRegularExpression kEmptyName(QStringLiteral("(^|\\s)\\^7('s|\\s|$)"));
// A player entry of the client's configstrings dump.
const QRegularExpression kPlayer(QStringLiteral("^\\s*(\\d+): n\\\\([^\\\\]*)\\\\"),
                                 QRegularExpression::MultilineOption);


// Waits until `found` finds something in the console after `from`, doing
// `step` between looks; returns where it was found, or -1 on time-out.
int waitUntil(
    const ClientHome& home, int from, int seconds, const std::function<int(const QString&)>& found,
    const std::function<void()>& step = [] { QThread::msleep(500); }) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < seconds * 1000) {
    const QString log = home.console();
    if (const int at = found(log.mid(from)); at >= 0) return from + at;
    step();
  }
  return -1;
}

// The player's own last ClientUserinfoChanged line in the map's last start,
// from the server's games.log ("t\\<team>\\model\\<model>\\hmodel\\<model>");
// empty when there is none yet.
QString playerLine(const QString& log, const QString& map, const QString& name) {
  const int from = int(log.lastIndexOf(QStringLiteral("\\mapname\\") + map + QLatin1Char('\\')));
  if (from < 0) return {};
  const int to = int(log.indexOf(QLatin1String("InitGame:"), from));
  const QRegularExpression line(QStringLiteral("ClientUserinfoChanged: \\d+ n\\\\") +
                                QRegularExpression::escape(name) +
                                QStringLiteral("\\\\(t\\\\\\d+\\\\model\\\\[^\\\\]*\\\\hmodel\\\\[^\\\\]*)"));
  QString last;
  for (auto it = line.globalMatch(log.mid(from, to < 0 ? -1 : to - from)); it.hasNext();)
    last = it.next().captured(1);
  return last;
}

// The name of the demo that the Results page links to the match
// `fromOldest` (0: the oldest); empty when there is none.
QString linkedDemo(const TResultsPage& page, std::size_t fromOldest) {
  const TResultsPage::View& view = page.Shown();
  const std::size_t count = view.history.matches.size();
  if (fromOldest >= count || view.links.ofMatch.size() != count) return {};
  const int d = view.links.ofMatch[count - 1 - fromOldest];
  return d < 0 ? QString() : view.demos.demos[std::size_t(d)].name;
}

}  // namespace

class TestClient : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void teamCycleKeepsTheBotsNamedAfterTheMapChange_data();
  void teamCycleKeepsTheBotsNamedAfterTheMapChange();

 private:
  QDir FHere;  // where the test started: "Create & run" moves to the game folder
};

void TestClient::initTestCase() {
  FHere = QDir::current();
  if (!QFile::exists(QString::fromLatin1(kClient)))
    TARVENOL_SKIP_WITHOUT_GAME("the OpenArena client is not installed (Debian package openarena)");
  for (const char* tool : {"Xvfb", "xdotool"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      TARVENOL_SKIP_WITHOUT_GAME(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
}

void TestClient::teamCycleKeepsTheBotsNamedAfterTheMapChange_data() {
  QTest::addColumn<int>("side");       // "Team side": 0 Red, 1 Blue
  QTest::addColumn<QString>("model");  // "My model": a bot's model
  QTest::addColumn<bool>("record");    // "Record every match"
  QTest::newRow("Red") << 0 << QStringLiteral("Angelyss") << true;
  QTest::newRow("Blue") << 1 << QStringLiteral("Grism") << false;
}

void TestClient::teamCycleKeepsTheBotsNamedAfterTheMapChange() {
  QFETCH(int, side);
  QFETCH(QString, model);
  QFETCH(bool, record);
  const QString player = QStringLiteral("Tarvtester");
  const QString team = QStringLiteral("t\\%1\\model\\%2/default\\hmodel\\%2/default")
                           .arg(side + 1)
                           .arg(model.toLower());
  VirtualDisplay display(QStringLiteral("640x480x24"));
  QVERIFY2(!display.name().isEmpty(), "Xvfb did not start");
  // A key prints the server's status and the client's configstrings, another
  // saves a picture of the screen.
  ClientHome home(display.name(), "bind F9 \"status; configstrings\"\nbind F10 screenshotJPEG\n");
  Sandbox sandbox;

  // The window as a user leaves it: Team Deathmatch, limits of 1, the
  // default memory, the base folder in the client's home.
  const QStringList bots = kMap1Red + kMap1Blue + kMap2Red + kMap2Blue;
  QByteArray ini = "[Maps]\r\noa_dm1=\"OA DM 1\",1,0,1\r\naggressor=Aggressor,1,0,1\r\n[Bots]\r\n";
  for (const QString& bot : bots)
    ini += bot.toLatin1() + "=1," + bot.toLower().toLatin1() + "_default\r\n";
  ini +=
      "[Options]\r\nlastRules=2\r\nfraglimit=1\r\ntimelimit=1\r\nscriptname=tarvtest\r\n"
      "playername=" + player.toLatin1() + "\r\nteamMember=" + QByteArray::number(side) +
      "\r\nrecorddemos=" + QByteArray(record ? "1" : "0") +
      "\r\ngameprogram=oa-client\r\nbaseq3dir=" +
      QFile::encodeName(home.baseoa()) + "\r\n";
  sandbox.writeIni(ini);
  for (const char* map : {"oa_dm1", "aggressor"})
    sandbox.writeJpeg(QStringLiteral("maps/%1.jpg").arg(QLatin1String(map)));
  for (const QString& bot : bots)
    for (const char* variant : {"_default", "_red", "_blue"})
      sandbox.writeJpeg(QStringLiteral("players/%1%2.jpg").arg(bot.toLower(), variant));
  auto w = makeWindow();
  QVERIFY(Dialogs::shown().empty());
  control<QSlider>(*w, "TrackBar1")->setValue(2);
  pickMap(*w, 0, QStringLiteral("oa_dm1"));
  pickMap(*w, 1, QStringLiteral("aggressor"));
  tick(*w, 0, true, kMap1Red);
  tick(*w, 0, false, kMap1Blue);
  tick(*w, 1, true, kMap2Red);
  tick(*w, 1, false, kMap2Blue);
  TComboBox* models = control<TComboBox>(*w, "ComboBox1");
  const int chosen = models->findText(model);
  QVERIFY2(chosen >= 0, qPrintable(model));
  models->setCurrentIndex(chosen);
  emit models->activated(chosen);
  control<QPushButton>(*w, "Button3")->click();
  QVERIFY2(QFile::exists(home.baseoa() + QStringLiteral("/tarvtest.cfg")), "no script");
  for (const Dialogs::Shown& box : Dialogs::shown())
    QVERIFY2(box.icon == Dialogs::Icon::Information, qPrintable(box.text));

  auto text = [](const QString& wanted) {
    return [wanted](const QString& log) { return int(log.indexOf(wanted)); };
  };
  auto matchEnd = [](const QString& log) {
    const QRegularExpressionMatch m = kMatchEnd.match(log);
    return m.hasMatch() ? int(m.capturedStart()) : -1;
  };
  auto tail = [&home](int from) { return home.console().mid(from).right(4000).toLocal8Bit(); };

  // The first map is played to its end.
  // Every wait is bounded; together they stay within the test's time-out.
  const int map1 = waitUntil(home, 0, 90, text(QStringLiteral("Server: oa_dm1")));
  QVERIFY2(map1 >= 0, tail(0).constData());
  const int end1 = waitUntil(home, map1, 150, matchEnd);
  QVERIFY2(end1 >= 0, tail(map1).constData());
  // The player played it on the chosen side, with the chosen model.
  QCOMPARE(playerLine(home.gamesLog(), QStringLiteral("oa_dm1"), player), team);

  // The player ends the intermission: the attack key, held briefly.
  const int map2 = waitUntil(home, end1, 60, text(QStringLiteral("Server: aggressor")), [&] {
    display.xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl"), QStringLiteral("sleep"),
                     QStringLiteral("0.3"), QStringLiteral("keyup"), QStringLiteral("ctrl")});
    QThread::msleep(1500);
  });
  QVERIFY2(map2 >= 0, tail(end1).constData());

  // The map change has closed the first match in the game's log: the window
  // reads it, with the player's own line on the chosen side, and the Results
  // page gives the player's place in it.
  QTRY_VERIFY_WITH_TIMEOUT(!w->resultsControl()->reading().history.matches.empty(), 20000);
  {
    const Results::Match& first = w->resultsControl()->reading().history.matches.back();
    QCOMPARE(QString::fromStdString(first.map), QStringLiteral("oa_dm1"));
    const int me = Results::playerIndex(first, GameLog::plainName(player.toStdString()));
    QVERIFY2(me >= 0, qPrintable(Results::winnerText(first)));
    QCOMPARE(first.players[std::size_t(me)].team, side + 1);
    QVERIFY(!first.players[std::size_t(me)].bot);
    const TMatchesModel* shown = w->results()->matches();
    QVERIFY(!shown->index(shown->rowCount() - 1, 4).data().toString().isEmpty());
  }

  // With "Record every match" the game recorded the first map into its demos
  // folder, and the Results page links the recording to the match and shows
  // its size.
  QString demo;
  if (record) {
    QTRY_VERIFY2_WITH_TIMEOUT(!(demo = linkedDemo(*w->results(), 0)).isEmpty(),
                              qPrintable(QDir(home.baseoa() + QStringLiteral("/demos"))
                                             .entryList(QDir::Files)
                                             .join(QLatin1Char(' '))),
                              20000);
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{14}-localhost-oa_dm1\\.dm_71$"))
                 .match(demo)
                 .hasMatch(),
             qPrintable(demo));
    const TMatchesModel* shown = w->results()->matches();
    QVERIFY(!shown->index(shown->rowCount() - 1, 6).data().toString().isEmpty());
  }

  // Once the player is in the second map, the client's own list of players.
  int pressed = map2;
  const int dump = waitUntil(
      home, map2, 90,
      [&](const QString&) {
        const QString log = home.console();
        return int(log.indexOf(QLatin1String("\\mapname\\aggressor\\"), pressed)) - map2;
      },
      [&] {
        pressed = int(home.console().size());
        display.xdotool({QStringLiteral("key"), QStringLiteral("F9")});
        QThread::msleep(2000);
      });
  QVERIFY2(dump >= 0, tail(map2).constData());
  QThread::msleep(1000);  // the rest of the dump
  // The scoreboard, held open, as a picture for a person to look at.
  display.xdotool({QStringLiteral("keydown"), QStringLiteral("Tab"), QStringLiteral("sleep"),
                   QStringLiteral("2"), QStringLiteral("key"), QStringLiteral("F10"),
                   QStringLiteral("sleep"), QStringLiteral("2"), QStringLiteral("keyup"),
                   QStringLiteral("Tab")});
  const QString listing = home.console().mid(dump);
  QStringList named;  // the player entries, from configstring 544 on
  for (auto it = kPlayer.globalMatch(listing.left(listing.indexOf(QLatin1String("\nmap: "))));
       it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(1).toInt() >= 544) named << m.captured(2);
  }
  QStringList expected = kMap2Red + kMap2Blue + QStringList{player};
  named.sort();
  expected.sort();
  QCOMPARE(named, expected);

  // Still on the chosen side with the chosen model after the map change.
  QElapsedTimer joined;
  joined.start();
  while (playerLine(home.gamesLog(), QStringLiteral("aggressor"), player) != team &&
         joined.elapsed() < 20000)
    QThread::msleep(500);
  QCOMPARE(playerLine(home.gamesLog(), QStringLiteral("aggressor"), player), team);
  const QDir shots(home.baseoa() + QStringLiteral("/screenshots"));
  const QStringList taken = shots.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
  QVERIFY2(!taken.isEmpty(), "no scoreboard picture");
  const QString picture =
      FHere.absoluteFilePath(QStringLiteral("client-scoreboard-%1.jpg")
                                           .arg(QString::fromLatin1(QTest::currentDataTag()).toLower()));
  QFile::remove(picture);
  QVERIFY(QFile::copy(shots.filePath(taken.last()), picture));
  qInfo("scoreboard: %s", qPrintable(picture));

  // The second map's match ends too (perhaps already before the listing);
  // every kill message since the change names both players.
  const int end2 = waitUntil(home, map2, 150, matchEnd);
  QVERIFY2(end2 >= 0, tail(map2).constData());
  QThread::msleep(1000);
  const QString since = home.console().mid(map2);
  int kills = 0;
  for (auto it = kKill.globalMatch(since); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const int lineEnd = int(since.indexOf(QLatin1Char('\n'), m.capturedStart()));
    const QString line = since.mid(m.capturedStart(), lineEnd - m.capturedStart());
    QVERIFY2(!kEmptyName.match(line).hasMatch(), qPrintable(line));
    qInfo("%s", qPrintable(line));
    ++kills;
  }
  QVERIFY2(kills > 0, qPrintable(since.right(4000)));
  if (!record) return;

  // "Watch" on the first match: the game, started again as "Create & run
  // Q3A" starts it, plays the recording.
  home.endClient();
  TResultsPage* page = w->results();
  w->show();
  QVERIFY(QTest::qWaitForWindowExposed(w.get()));
  w->pages()->setCurrentWidget(page->parentWidget());
  auto* table = page->findChild<QTableView*>(QStringLiteral("TableMatches"));
  QVERIFY(table);
  table->selectRow(table->model()->rowCount() - 1);
  auto* watch = page->findChild<QPushButton*>(QStringLiteral("ButtonWatch"));
  QVERIFY(watch->isEnabled());
  watch->click();
  for (const Dialogs::Shown& box : Dialogs::shown())
    QVERIFY2(box.icon == Dialogs::Icon::Information, qPrintable(box.text));
  const int playing = waitUntil(home, 0, 90, text(QStringLiteral("handle 1: demos/") + demo));
  QVERIFY2(playing >= 0, tail(0).constData());
  QVERIFY2(waitUntil(home, playing, 90, text(QStringLiteral("CL_InitCGame"))) >= 0,
           tail(playing).constData());
}

TARVENOL_QTEST_MAIN(TestClient)
#include "test_client.moc"
