// SPDX-License-Identifier: MIT
// Proof against a real game engine: the window writes the rotation script and
// starts the game; the ioquake3 dedicated server with OpenArena's data then
// plays the cycle. Its console shows each map load, the bots that enter and
// the bots that are kicked when the next map of the cycle runs.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSlider>
#include <QThread>
#include <QtTest>
#include <climits>

#include "tests/support/EngineSupport.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/TestSupport.h"
#include "results/Results.h"
#include "ui/ResultsControl.h"
#include "ui/Dialogs.h"

using namespace TestSupport;
using namespace EngineSupport;

namespace {

const QStringList kBots = {"Sarge", "Kyonshi", "Major", "Angelyss", "Jenna", "Tanisha"};

// Gives the bot its own level as a user does: highlights it and presses the
// level's key (0 back to the group); the page on show stays.
void setLevel(TForm1& w, int s, const QString& bot, int level) {
  const int shown = w.cycle().shownSlot();
  showSlot(w, s);
  TCheckListBox* list = botList(w);
  list->setCurrentRow(itemOf(list, bot));
  QTest::keyClick(list, Qt::Key(Qt::Key_0 + level));
  showSlot(w, shown);
}

// Highlights a bot on a slot's red list, as a click on its row does; the
// page on show stays.
void highlight(TForm1& w, int s, const QString& bot) {
  const int shown = w.cycle().shownSlot();
  showSlot(w, s);
  botList(w)->setCurrentRow(itemOf(botList(w), bot));
  showSlot(w, shown);
}

// Sets a map's own fraglimit in its page's spinner; the page on show stays.
void setFragLimit(TForm1& w, int s, int limit) {
  const int shown = w.cycle().shownSlot();
  showSlot(w, s);
  control<TBlankSpinner>(w, "SpinFragLimit")->setNumber(limit);
  showSlot(w, shown);
}

// The number of maps in the cycle, set on its slider.
void setMapCount(TForm1& w, int maps) { control<QSlider>(w, "TrackBar1")->setValue(maps); }

// Every level the server gave the bot: the skill of each of its
// "ClientUserinfoChanged" lines.
std::set<QString> skillsOf(const QString& log, const QString& bot) {
  const QRegularExpression line(QStringLiteral("ClientUserinfoChanged: \\d+ n\\\\%1\\\\[^\\n]*"
                                               "\\\\skill\\\\\\s*([0-9.]+)")
                                    .arg(QRegularExpression::escape(bot)));
  std::set<QString> skills;
  for (auto it = line.globalMatch(log); it.hasNext();) skills.insert(it.next().captured(1));
  return skills;
}

// The matches of a game's log that ended: the map, the reason and the
// highest score ("oa_dm1: Fraglimit hit. 1"), in the log's order.
QStringList endedMatches(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList out;
  QString map, exit;
  int top = INT_MIN;
  const QRegularExpression score(QStringLiteral("^ *\\d+:\\d\\d score: (-?\\d+) "));
  auto end = [&] {
    if (!exit.isEmpty()) out << map + QStringLiteral(": ") + exit + QLatin1Char(' ') + QString::number(top);
    exit.clear();
  };
  for (const QByteArray& raw : file.readAll().split('\n')) {
    const QString line = QString::fromUtf8(raw);
    if (line.contains(QLatin1String(" InitGame: "))) {
      end();
      map = line.section(QStringLiteral("\\mapname\\"), 1).section(QLatin1Char('\\'), 0, 0);
      top = INT_MIN;
    } else if (const int at = int(line.indexOf(QLatin1String(" Exit: "))); at >= 0) {
      exit = line.mid(at + 7).trimmed();
    } else if (const auto m = score.match(line); !exit.isEmpty() && m.hasMatch()) {
      top = std::max(top, m.captured(1).toInt());
    }
  }
  end();
  return out;
}

// The bots named in the log's lines of `kind` ("connected", "was kicked")
// between two places.
std::set<QString> botsBetween(const QString& log, const QString& kind, int from, int to) {
  const QRegularExpression line(QStringLiteral("broadcast: print \"([^\"^]+)\\^7 %1")
                                    .arg(QRegularExpression::escape(kind)));
  std::set<QString> bots;
  for (auto it = line.globalMatch(log.mid(from, to < 0 ? -1 : to - from)); it.hasNext();)
    bots.insert(it.next().captured(1));
  return bots;
}

}  // namespace

class TestEngine : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    if (!installed()) TARVENOL_SKIP_WITHOUT_GAME("the engine is not installed (Debian package openarena-server)");
  }
  void init() { FSandbox = std::make_unique<Sandbox>(); }
  void cleanup() { FSandbox.reset(); }
  void freeForAll();
  void recordingEveryMatch();
  void tournament();
  void tournamentMovesOnByItself();
  void teamDeathmatch();
  void eachBotPlaysAtItsLevel_data();
  void eachBotPlaysAtItsLevel();
  void resultsOfTheCycle();
  void eachMapEndsAtItsOwnFraglimit();
  void thirtyTwoMapsOfTenBots();

 private:
  // A window whose options point at the game folder, with `rules` applied.
  std::unique_ptr<TForm1> window(const GameFolder& game, int rules);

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
  ini += game.options(rules);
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

void TestEngine::freeForAll() {
  GameFolder game;
  auto w = window(game, 0);
  setMapCount(*w, 2);
  pickMap(*w, 0, "oa_dm1");
  pickMap(*w, 1, "aggressor");
  tick(*w, 0, true, {"Sarge", "Kyonshi"});
  tick(*w, 1, true, {"Major", "Angelyss", "Jenna"});
  createAndRun(*w, game);
  proveCycle(game, "oa_dm1", {"Sarge", "Kyonshi"}, "aggressor", {"Major", "Angelyss", "Jenna"});
}

// "Record every match" ticked: the dedicated server runs the script's
// cl_autoRecordDemo line without a word (it only sets the variable, which the
// player's game reads) and the cycle plays as without it.
void TestEngine::recordingEveryMatch() {
  GameFolder game;
  auto w = window(game, 0);
  control<QCheckBox>(*w, "CheckRecordDemos")->setChecked(true);
  setMapCount(*w, 2);
  pickMap(*w, 0, "oa_dm1");
  pickMap(*w, 1, "aggressor");
  tick(*w, 0, true, {"Sarge"});
  tick(*w, 1, true, {"Major"});
  createAndRun(*w, game);
  proveCycle(game, "oa_dm1", {"Sarge"}, "aggressor", {"Major"});
  const int from = int(game.console().size());
  game.send("cl_autoRecordDemo");
  QVERIFY2(waitFor(game, from, {QStringLiteral("\"cl_autoRecordDemo\" is:\"1")}, 20) > 0,
           qPrintable(game.console()));
  QVERIFY2(!game.console().contains(QLatin1String("Unknown command")), qPrintable(game.console()));
}

void TestEngine::tournament() {
  GameFolder game;
  auto w = window(game, 1);
  setMapCount(*w, 2);
  pickMap(*w, 0, "aggressor");
  pickMap(*w, 1, "oa_dm1");
  // Tournament plays the highlighted bot of each map.
  highlight(*w, 0, QStringLiteral("Tanisha"));
  highlight(*w, 1, QStringLiteral("Major"));
  createAndRun(*w, game);
  proveCycle(game, "aggressor", {"Tanisha"}, "oa_dm1", {"Major"});
}

// A Tournament cycle reaches its second map when the first duel ends by
// itself: it is played under Free-for-all rules, whose match end runs the
// script's next step (Tournament rules would restart the first map). A bot
// added from the console stands in for the player; it stays through the map
// change as a connected player does.
void TestEngine::tournamentMovesOnByItself() {
  GameFolder game(QStringLiteral("+set timescale 10"));
  auto w = window(game, 1);
  setMapCount(*w, 2);
  pickMap(*w, 0, "aggressor");
  pickMap(*w, 1, "oa_dm1");
  highlight(*w, 0, QStringLiteral("Tanisha"));
  highlight(*w, 1, QStringLiteral("Major"));
  createAndRun(*w, game);

  const int loaded1 = waitFor(game, 0, {initGame(QStringLiteral("aggressor"))});
  QVERIFY2(loaded1 >= 0, qPrintable("first map did not load:\n" + game.console().right(3000)));
  const QString start = game.console();
  const qsizetype lineStart = start.lastIndexOf(QLatin1Char('\n'), loaded1) + 1;
  const QString initLine =
      start.mid(lineStart, start.indexOf(QLatin1Char('\n'), loaded1) - lineStart);
  QVERIFY2(initLine.contains(QLatin1String("\\g_gametype\\0\\")), qPrintable(initLine));
  QVERIFY2(waitFor(game, loaded1, {connectedLine(QStringLiteral("Tanisha"))}) >= 0,
           qPrintable(game.console().mid(loaded1)));
  const int mark = int(game.console().size());
  game.send("addbot Sarge");
  game.send("fraglimit 1");
  game.send("timelimit 1");

  // Nobody types "vstr nextmap": the match ends, then the cycle moves on.
  const int loaded2 =
      waitFor(game, mark, {QStringLiteral("Exit: "), initGame(QStringLiteral("oa_dm1"))}, 180);
  QVERIFY2(loaded2 >= 0, qPrintable("the second map did not come:\n" + game.console().mid(mark)));
  const QString log = game.console();
  QVERIFY2(log.indexOf(QLatin1String("Exit: "), mark) < log.lastIndexOf(initGame("oa_dm1")),
           qPrintable(log.mid(mark)));
  QVERIFY2(waitFor(game, loaded2, {kickedLine(QStringLiteral("Tanisha")),
                                   connectedLine(QStringLiteral("Major"))}) >= 0,
           qPrintable(game.console().mid(loaded2)));
}

void TestEngine::teamDeathmatch() {
  GameFolder game;
  auto w = window(game, 2);
  control<QCheckBox>(*w, "CheckBox1")->setChecked(false);
  setMapCount(*w, 2);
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

void TestEngine::eachBotPlaysAtItsLevel_data() {
  QTest::addColumn<int>("rules");
  QTest::newRow("Free for all") << 0;
  QTest::newRow("Tournament") << 1;
}

// Each bot joins at its own level, or at the "Bot Skill" group's when it has
// none; in Tournament too, where a bot added without a level would play at 4.
void TestEngine::eachBotPlaysAtItsLevel() {
  QFETCH(int, rules);
  GameFolder game;
  auto w = window(game, rules);
  control<TRadioGroup>(*w, "RadioSkill")->setItemIndex(1);  // "Bring it on": 2
  setMapCount(*w, 2);
  pickMap(*w, 0, "oa_dm1");
  pickMap(*w, 1, "aggressor");
  std::map<QString, QString> expected;
  QStringList lineup1, lineup2;
  if (rules == 0) {
    tick(*w, 0, true, {"Sarge", "Kyonshi"});
    tick(*w, 1, true, {"Major", "Angelyss"});
    setLevel(*w, 0, "Sarge", 1);
    setLevel(*w, 1, "Major", 5);
    expected = {{"Sarge", "1.00"}, {"Kyonshi", "2.00"}, {"Major", "5.00"}, {"Angelyss", "2.00"}};
    lineup1 = {"Sarge", "Kyonshi"};
    lineup2 = {"Major", "Angelyss"};
  } else {
    setLevel(*w, 0, "Tanisha", 5);
    setLevel(*w, 1, "Major", 0);
    expected = {{"Tanisha", "5.00"}, {"Major", "2.00"}};
    lineup1 = {"Tanisha"};
    lineup2 = {"Major"};
  }
  createAndRun(*w, game);
  proveCycle(game, "oa_dm1", lineup1, "aggressor", lineup2);
  const QString log = game.console();
  for (const auto& [bot, skill] : expected)
    QVERIFY2(skillsOf(log, bot) == std::set<QString>{skill},
             qPrintable(bot + QStringLiteral(" should play at ") + skill + QStringLiteral(":\n") +
                        log.right(4000)));
}

// The matches of a cycle that end by themselves, as the window reads them
// from the game's log while it runs: exactly the matches, players and scores
// of the log's score lines, and a second reading adds nothing.
void TestEngine::resultsOfTheCycle() {
  GameFolder game(QStringLiteral("+set timescale 10"));
  auto w = window(game, 0);
  setMapCount(*w, 2);
  pickMap(*w, 0, "oa_dm1");
  pickMap(*w, 1, "aggressor");
  tick(*w, 0, true, {"Sarge", "Kyonshi"});
  tick(*w, 1, true, {"Major", "Angelyss"});
  createAndRun(*w, game);
  const int loaded = waitFor(game, 0, {initGame(QStringLiteral("oa_dm1"))});
  QVERIFY2(loaded >= 0, qPrintable("first map did not load:\n" + game.console().right(3000)));
  QVERIFY(waitFor(game, loaded, {connectedLine(QStringLiteral("Kyonshi"))}) >= 0);
  game.send("fraglimit 1");
  // Both matches end by themselves, and the cycle comes back to its first map.
  int at = loaded;
  for (const char* next : {"aggressor", "oa_dm1"}) {
    at = waitFor(game, at, {QStringLiteral("Exit: ")}, 240);
    QVERIFY2(at >= 0, qPrintable("no match ended:\n" + game.console().right(3000)));
    at = waitFor(game, at, {initGame(QString::fromLatin1(next))}, 120);
    QVERIFY2(at >= 0, qPrintable("the cycle did not move on:\n" + game.console().right(3000)));
  }

  // The log's matches: each block from InitGame to ShutdownGame with an
  // Exit, and its score lines.
  QFile file(game.baseq3() + QStringLiteral("/games.log"));
  QVERIFY(file.open(QIODevice::ReadOnly));
  QStringList expected;  // "<map>: <score> <client> <name>, ..."
  QString map, scores;
  bool exited = false;
  const QRegularExpression score(QStringLiteral("^ *\\d+:\\d\\d score: (-?\\d+)  ping: \\d+  client: (\\d+) (.*)$"));
  for (const QByteArray& raw : file.readAll().split('\n')) {
    const QString line = QString::fromUtf8(raw);
    if (line.contains(QLatin1String(" InitGame: "))) {
      map = line.section(QStringLiteral("\\mapname\\"), 1).section(QLatin1Char('\\'), 0, 0);
      scores.clear();
      exited = false;
    } else if (line.contains(QLatin1String(" Exit: "))) {
      exited = true;
    } else if (const auto m = score.match(line); exited && m.hasMatch()) {
      scores += m.captured(1) + QLatin1Char(' ') + m.captured(2) + QLatin1Char(' ') + m.captured(3) + QStringLiteral(", ");
    } else if (line.contains(QLatin1String(" ShutdownGame:"))) {
      if (exited) expected << map + QStringLiteral(": ") + scores;
      exited = false;
    }
  }
  QVERIFY2(expected.size() >= 2, qPrintable(expected.join(QLatin1Char('\n'))));

  QTRY_COMPARE_WITH_TIMEOUT(int(w->resultsControl()->reading().history.matches.size()), int(expected.size()), 20000);
  // In the order of the log (the page shows them by their date, which the
  // time scale of the test muddles).
  std::vector<Results::Match> matches = w->resultsControl()->reading().history.matches;
  std::sort(matches.begin(), matches.end(), [](auto& a, auto& b) { return a.id < b.id; });
  QStringList stored;
  for (auto m = matches.begin(); m != matches.end(); ++m) {
    QString line = QString::fromStdString(m->map) + QStringLiteral(": ");
    for (const GameLog::Player& p : m->players)
      line += QString::number(p.score) + QLatin1Char(' ') + QString::number(p.client) +
              QLatin1Char(' ') + QString::fromStdString(p.name) + QStringLiteral(", ");
    stored << line;
    QVERIFY(m->played.isValid());
    QCOMPARE(m->reason, std::string("Fraglimit hit."));
  }
  QCOMPARE(stored, expected);
  const Results::Logs logs = Results::logsOf(game.baseq3(), QString());
  QCOMPARE(Results::readLogs(w->resultsControl()->database(), logs.logs).added, 0);
  QCOMPARE(Results::load(w->resultsControl()->database()).matches.size(), expected.size());
}

// Each map of the cycle plays to its own fraglimit, which the script sets
// before the map: the first map ends at the first frag, the second only at
// three, each by itself (no time limit on the Options page).
void TestEngine::eachMapEndsAtItsOwnFraglimit() {
  GameFolder game(QStringLiteral("+set timescale 10"));
  auto w = window(game, 0);
  control<TSpinner>(*w, "UpDown2")->setValue(0);
  setMapCount(*w, 2);
  pickMap(*w, 0, "oa_dm1");
  pickMap(*w, 1, "aggressor");
  // Three bots a map, so that frags come soon even on a busy machine, where
  // the server's long frames at timescale 10 make the bots slow to meet.
  tick(*w, 0, true, {"Sarge", "Kyonshi", "Jenna"});
  tick(*w, 1, true, {"Major", "Angelyss", "Tanisha"});
  setFragLimit(*w, 0, 1);
  setFragLimit(*w, 1, 3);
  createAndRun(*w, game);
  int at = waitFor(game, 0, {initGame(QStringLiteral("oa_dm1"))});
  QVERIFY2(at >= 0, qPrintable("first map did not load:\n" + game.console().right(3000)));
  // Both matches end, and the cycle comes back to its first map, which
  // closes the second match's log.
  for (const char* next : {"aggressor", "oa_dm1"}) {
    at = waitFor(game, at, {QStringLiteral("Exit: ")}, 180);
    QVERIFY2(at >= 0, qPrintable("no match ended:\n" + game.console().right(3000)));
    at = waitFor(game, at, {initGame(QString::fromLatin1(next))}, 60);
    QVERIFY2(at >= 0, qPrintable("the cycle did not move on:\n" + game.console().right(3000)));
  }
  const QStringList matches = endedMatches(game.baseq3() + QStringLiteral("/games.log"));
  QCOMPARE(matches.mid(0, 2), QStringList({QStringLiteral("oa_dm1: Fraglimit hit. 1"),
                                           QStringLiteral("aggressor: Fraglimit hit. 3")}));
}

// A cycle of 32 maps with ten bots on each (Free for all: eight in "pri",
// two in "sec") plays through every step by typed "vstr nextmap" and back to
// its first map: on each map exactly its bots enter, and exactly the bots of
// the map before leave.
void TestEngine::thirtyTwoMapsOfTenBots() {
  GameFolder game;
  // The two smallest maps of OpenArena that bots can play, in turn.
  const QString maps[2] = {QStringLiteral("aggressor"), QStringLiteral("q3dm6ish")};
  const QStringList bots = {
      "Angelyss", "Dark",     "Murielle", "Nekoyss",  "Tanisha",    "Rai",       "Arachna",
      "Assassin", "Ghost",    "Ayumi",    "Jenna",    "Beret",      "Headcrash", "Morgan",
      "Gargoyle", "Broadklin", "Cyber-Garg", "Kyonshi", "Liz",      "Major",     "Merman",
      "Neko",     "Penguin",  "Sarge",    "Andriy",   "Grism",      "Sergei",    "Skelebot",
      "Metalbot", "Grunt"};
  QByteArray ini = "[Maps]\r\naggressor=Aggressor,1,0,1\r\nq3dm6ish=\"Q3DM6ish\",1,0,1\r\n[Bots]\r\n";
  for (const QString& bot : bots) ini += bot.toLatin1() + "=1," + bot.toLower().toLatin1() + "_default\r\n";
  ini += game.options(0);
  FSandbox->writeIni(ini);
  for (const QString& map : maps) FSandbox->writeJpeg(QStringLiteral("maps/%1.jpg").arg(map));
  for (const QString& bot : bots)
    for (const char* variant : {"_default", "_red", "_blue"})
      FSandbox->writeJpeg(QStringLiteral("players/%1%2.jpg").arg(bot.toLower(), variant));
  auto w = makeWindow();
  if (!Dialogs::shown().empty()) QFAIL(qPrintable(Dialogs::shown().front().text));
  setMapCount(*w, 32);
  QCOMPARE(w->cycle().mapCount(), 32);
  // Each map plays the bots of one third of the list: neighbours share none,
  // the last map and the first too.
  std::vector<QStringList> lineups;
  for (int s = 0; s < 32; ++s) {
    pickMap(*w, s, maps[s % 2]);
    lineups.push_back(bots.mid((s % 3) * 10, 10));
    tick(*w, s, true, lineups.back());
  }
  showSlot(*w, 0);
  QElapsedTimer timer;
  timer.start();
  createAndRun(*w, game);
  if (QTest::currentTestFailed()) return;

  std::vector<int> loaded;  // where each step's map came up
  std::vector<int> marks;   // where each step's "vstr nextmap" was typed
  for (int k = 0; k <= 32; ++k) {
    const int s = k % 32;
    marks.push_back(k == 0 ? 0 : int(game.console().size()));
    if (k > 0) game.send("vstr nextmap");
    const int at = waitFor(game, marks.back(), {initGame(maps[s % 2])});
    QVERIFY2(at >= 0, qPrintable(QStringLiteral("step %1 did not load:\n").arg(k + 1) +
                                 game.console().right(3000)));
    loaded.push_back(at);
    QStringList wanted;
    for (const QString& bot : lineups[std::size_t(s)]) wanted << connectedLine(bot);
    if (k > 0)
      for (const QString& bot : lineups[std::size_t(k - 1)]) wanted << kickedLine(bot);
    QVERIFY2(waitFor(game, at, wanted) >= 0,
             qPrintable(QStringLiteral("step %1: the bots did not change:\n").arg(k + 1) +
                        game.console().mid(marks.back())));
  }
  QThread::msleep(1000);
  marks.push_back(-1);
  // Exactly the planned bots: all entering after the map's load, all leaving
  // after the next step's load and none of them before.
  const QString log = game.console();
  for (int k = 0; k <= 32; ++k) {
    const std::set<QString> entering(lineups[std::size_t(k % 32)].begin(), lineups[std::size_t(k % 32)].end());
    QCOMPARE(botsBetween(log, QStringLiteral("connected"), marks[std::size_t(k)], marks[std::size_t(k + 1)]), entering);
    std::set<QString> leaving;
    if (k > 0) leaving = {lineups[std::size_t(k - 1)].begin(), lineups[std::size_t(k - 1)].end()};
    QCOMPARE(botsBetween(log, QStringLiteral("was kicked"), marks[std::size_t(k)], marks[std::size_t(k + 1)]), leaving);
    QVERIFY(botsBetween(log, QStringLiteral("connected"), marks[std::size_t(k)], loaded[std::size_t(k)]).empty());
  }
  qInfo("32 steps and back to the first map in %lld ms", timer.elapsed());
}

TARVENOL_QTEST_MAIN(TestEngine)
#include "test_engine.moc"
