// SPDX-License-Identifier: MIT
// The history kept in results.sqlite: each match once however often the logs
// are read, a log emptied or replaced, and a database that cannot be used,
// which never crashes and never loses a stored match.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "results/Results.h"

namespace {

// A short block of the game's, as the ioquake3 game code writes it (no date).
QByteArray block(const QByteArray& map, int myScore, int sargeScore) {
  return "  0:00 InitGame: \\g_gametype\\0\\mapname\\" + map + "\\sv_maxclients\\8\n"
         "  0:01 ClientUserinfoChanged: 0 n\\Sarge\\t\\0\\skill\\ 4.00\n"
         "  0:02 ClientUserinfoChanged: 1 n\\^1Mar^7vok\\t\\0\\hc\\100\n"
         "  2:00 Exit: Fraglimit hit.\n"
         "  2:00 score: " + QByteArray::number(std::max(myScore, sargeScore)) + "  ping: 0  client: " +
         (myScore >= sargeScore ? "1 ^1Mar^7vok\n" : "0 Sarge\n") +
         "  2:00 score: " + QByteArray::number(std::min(myScore, sargeScore)) + "  ping: 0  client: " +
         (myScore >= sargeScore ? "0 Sarge\n" : "1 ^1Mar^7vok\n") +
         "  2:10 ShutdownGame:\n";
}

class Store : public ::testing::Test {
 protected:
  QString db() const { return Results::databasePath(dir.path() + QLatin1Char('/')); }
  QString log() const { return dir.path() + QStringLiteral("/games.log"); }
  void write(const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly) const {
    QFile file(log());
    ASSERT_TRUE(file.open(mode));
    file.write(bytes);
  }
  Results::Reading read() const {
    const Results::Reading reading = Results::readLogs(db(), {{log(), QString()}});
    for (const QString& line : reading.lines) std::printf("%s\n", qPrintable(line));
    return reading;
  }
  std::size_t stored() const {
    const Results::History h = Results::load(db());
    EXPECT_TRUE(h.problem.isEmpty()) << h.problem.toStdString();
    return h.matches.size();
  }
  QTemporaryDir dir;
};

}  // namespace

TEST_F(Store, EachMatchIsStoredOnce) {
  // No log yet: nothing, not even the database, is made.
  EXPECT_EQ(read().added, 0);
  EXPECT_FALSE(QFile::exists(db()));

  write(block("q3dm1", 5, 3) + block("q3dm7", 1, 9));
  EXPECT_EQ(read().added, 2);
  EXPECT_EQ(read().added, 0);
  write(block("q3dm17", 4, 4), QIODevice::Append);
  EXPECT_EQ(read().added, 1);
  EXPECT_EQ(read().added, 0);

  const Results::History h = Results::load(db());
  ASSERT_EQ(h.matches.size(), 3u);
  // The match's date is the log file's time when the game writes none.
  EXPECT_TRUE(h.matches[0].played.isValid());
  const std::string me = GameLog::plainName("Marvok");
  std::map<std::string, int> places;
  for (const Results::Match& m : h.matches)
    places[m.map] = Results::placeOf(m, Results::playerIndex(m, me));
  EXPECT_EQ(places["q3dm1"], 1);
  EXPECT_EQ(places["q3dm7"], 2);
  EXPECT_EQ(places["q3dm17"], 1);  // a tie shares the place

  const std::vector<Results::Record> records = Results::records(h.matches, me);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].bot, "Sarge");
  EXPECT_EQ(records[0].together, 3);
  EXPECT_EQ(records[0].ahead, 1);
}

// A log emptied, or replaced by another, is read from its start: its new
// matches come in, the ones already stored stay, and none comes twice.
TEST_F(Store, AnEmptiedOrReplacedLogIsReadFromItsStart) {
  write(block("q3dm1", 5, 3) + block("q3dm7", 1, 9));
  ASSERT_EQ(read().added, 2);

  write(block("q3dm1", 5, 3));  // the same start, shorter: emptied and begun again
  Results::Reading again = read();
  EXPECT_EQ(again.added, 0);
  ASSERT_EQ(again.lines.size(), 1);
  EXPECT_TRUE(again.lines[0].contains(QStringLiteral("emptied or replaced"))) << again.lines[0].toStdString();

  write(block("q3tourney2", 2, 8) + block("q3dm1", 5, 3) + block("q3dm7", 1, 9));
  EXPECT_EQ(read().added, 3);  // another file of the same length and more
  EXPECT_EQ(stored(), 5u);
}

TEST_F(Store, ADamagedLogGivesOneLine) {
  write("\x7f" "ELF garbage\n" + block("q3dm1", 5, 3) + "  9:99 cut line");
  const Results::Reading reading = read();
  EXPECT_EQ(reading.added, 1);
  ASSERT_EQ(reading.lines.size(), 1);
  EXPECT_TRUE(reading.lines[0].contains(QStringLiteral("1 line(s)"))) << reading.lines[0].toStdString();
}

// A database that is not one, of a later version, or read-only: one line,
// nothing lost, the file left as it was.
TEST_F(Store, AnUnusableDatabaseLosesNothing) {
  write(block("q3dm1", 5, 3));
  {
    QFile file(db());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'z'));
  }
  Results::Reading reading = read();
  EXPECT_EQ(reading.added, 0);
  EXPECT_EQ(reading.lines.size(), 1);
  EXPECT_FALSE(Results::load(db()).problem.isEmpty());
  EXPECT_FALSE(Results::clear(db()).isEmpty());
  QFile file(db());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray(4096, 'z'));
  file.close();
  ASSERT_TRUE(QFile::remove(db()));

  ASSERT_EQ(read().added, 1);
  write(block("q3dm7", 1, 9), QIODevice::Append);
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod(QFile::encodeName(db()).constData(), 0444), 0);
    reading = read();
    EXPECT_EQ(reading.added, 0);
    EXPECT_EQ(reading.lines.size(), 1);
    EXPECT_EQ(stored(), 1u);
    ASSERT_EQ(::chmod(QFile::encodeName(db()).constData(), 0644), 0);
  }
  // The match that could not be stored comes in with the next reading.
  EXPECT_EQ(read().added, 1);
  EXPECT_EQ(stored(), 2u);
}

TEST_F(Store, ALaterVersionIsLeftAlone) {
  write(block("q3dm1", 5, 3));
  ASSERT_EQ(read().added, 1);
  {
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("later"));
  }
  // Raise the version as a later program would.
  {
    QSqlDatabase later = QSqlDatabase::database(QStringLiteral("later"), false);
    later.setDatabaseName(db());
    ASSERT_TRUE(later.open());
    QSqlQuery(later).exec(QStringLiteral("PRAGMA user_version = 99"));
    later.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("later"));
  write(block("q3dm7", 1, 9), QIODevice::Append);
  const Results::Reading reading = read();
  EXPECT_EQ(reading.added, 0);
  ASSERT_EQ(reading.lines.size(), 1);
  EXPECT_TRUE(reading.lines[0].contains(QStringLiteral("later version")));
  EXPECT_EQ(stored(), 1u);
}

TEST_F(Store, ClearEmptiesTheHistoryForGood) {
  write(block("q3dm1", 5, 3));
  ASSERT_EQ(read().added, 1);
  EXPECT_TRUE(Results::clear(db()).isEmpty());
  EXPECT_EQ(stored(), 0u);
  // The log's matches do not come back.
  EXPECT_EQ(read().added, 0);
  write(block("q3dm7", 1, 9), QIODevice::Append);
  EXPECT_EQ(read().added, 1);
}

// The logs of a game: the base folder's, and the mod's beside it; a folder
// whose configuration turns the log off is named, and left out.
TEST_F(Store, TheLogsOfAGame) {
  const QString base = dir.path() + QStringLiteral("/G/baseoa");
  ASSERT_TRUE(QDir().mkpath(base));
  ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/G/freeze")));
  Results::Logs logs = Results::logsOf(base + QLatin1Char('/'), QStringLiteral("freeze"));
  ASSERT_EQ(logs.logs.size(), 2u);
  EXPECT_EQ(logs.logs[0].path, base + QStringLiteral("/games.log"));
  EXPECT_EQ(logs.logs[1].path, dir.path() + QStringLiteral("/G/freeze/games.log"));
  EXPECT_EQ(logs.logs[1].mod, QStringLiteral("freeze"));

  QFile config(base + QStringLiteral("/q3config.cfg"));
  ASSERT_TRUE(config.open(QIODevice::WriteOnly));
  config.write("seta g_log \"\"\n");
  config.close();
  logs = Results::logsOf(base, QString());
  EXPECT_TRUE(logs.logs.empty());
  EXPECT_EQ(logs.noLog, config.fileName());
}

TEST(ResultsText, WinnerAndRules) {
  Results::Match m;
  m.players.push_back({0, "^1Mar^7vok", 5, GameLog::Free, false});
  EXPECT_EQ(Results::winnerText(m), QStringLiteral("Marvok"));
  m.teams = true;
  m.red = 5;
  m.blue = 3;
  EXPECT_EQ(Results::winnerText(m), QStringLiteral("Red 5 : 3 Blue"));
  EXPECT_EQ(Results::rulesName(4, QString()), QStringLiteral("Capture the Flag"));
  EXPECT_EQ(Results::rulesName(3, QStringLiteral("freeze")), QStringLiteral("Team Mod"));
}
