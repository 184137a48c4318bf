// SPDX-License-Identifier: MIT
// The history kept in results.sqlite: each match once however often the logs
// are read, a log emptied or replaced, and a database that cannot be used,
// which never crashes and never loses a stored match.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <atomic>
#include <future>
#include <limits>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <unistd.h>

#include "results/Results.h"

namespace {

// Runs `job` on a thread of its own and tells whether it ended within the
// time. A job that hangs is left behind, so that the test fails rather than
// waits: it must touch only what it holds itself.
template <class Job>
bool endsWithin(int ms, Job job) {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> ended = done->get_future();
  std::thread([done, job = std::move(job)]() mutable {
    job();
    done->set_value();
  }).detach();
  return ended.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready;
}

// A connection of the test's own, as another program would hold the database.
class OtherProgram {
 public:
  explicit OtherProgram(const QString& database) {
    FDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
    FDb.setDatabaseName(database);
    EXPECT_TRUE(FDb.open());
  }
  ~OtherProgram() {
    FDb.close();
    FDb = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
  }
  bool exec(const QString& statement) {
    QSqlQuery query(FDb);
    return query.exec(statement);
  }
  QVariant value(const QString& statement) {
    QSqlQuery query(FDb);
    return query.exec(statement) && query.next() ? query.value(0) : QVariant();
  }

 private:
  QSqlDatabase FDb;
};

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
  // Each bot's level is kept; the player has none.
  for (const Results::Match& m : h.matches)
    for (const GameLog::Player& p : m.players) EXPECT_EQ(p.level, p.bot ? 4 : 0) << p.name;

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

  // Another file, with the same two matches after a new one: only the new
  // one is new.
  write(block("q3tourney2", 2, 8) + block("q3dm1", 5, 3) + block("q3dm7", 1, 9));
  EXPECT_EQ(read().added, 1);
  EXPECT_EQ(stored(), 3u);
}

// A match is known by what it is, never by its place in its log: whatever
// happens to the log (the game writes no date here), nothing counts twice,
// and matches alike in everything count as often as the log has them.
TEST_F(Store, AMatchCountsOnceWhateverHappensToItsLog) {
  const QByteArray a = block("q3dm1", 5, 3), b = block("q3dm7", 1, 9), c = block("q3dm17", 4, 4);
  const QByteArray d = block("q3dm2", 7, 1);
  write(a + b + c);
  ASSERT_EQ(read().added, 3);
  // Replaced by its last two matches, then going on.
  write(b + c);
  EXPECT_EQ(read().added, 0);
  write(d, QIODevice::Append);
  EXPECT_EQ(read().added, 1);
  // Rotated: the old log kept beside the new one, which begins again.
  ASSERT_TRUE(QFile::rename(log(), log() + QStringLiteral(".1")));
  write(a);
  EXPECT_EQ(read().added, 0);
  write(c, QIODevice::Append);
  EXPECT_EQ(Results::readLogs(db(), {{log(), QString()}, {log() + QStringLiteral(".1"), QString()}}).added, 0);
  // Copied into another folder's log.
  ASSERT_TRUE(QFile::copy(log(), dir.filePath(QStringLiteral("mod.log"))));
  EXPECT_EQ(Results::readLogs(db(), {{dir.filePath(QStringLiteral("mod.log")), QStringLiteral("freeze")}}).added, 0);
  EXPECT_EQ(stored(), 4u);

  // Alike matches count as often as a log has them, once each.
  write(a + a + a);
  EXPECT_EQ(read().added, 2);
  write(a + a);
  EXPECT_EQ(read().added, 0);
  write(a + a + a + a);
  EXPECT_EQ(read().added, 1);
  EXPECT_EQ(stored(), 7u);

  // Two programs reading the same new log into the same history at once.
  const QString other = dir.filePath(QStringLiteral("other.log"));
  {
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(block("q3tourney2", 1, 2) + block("q3tourney4", 3, 2));
  }
  std::atomic<int> added{0};
  const auto reader = [&] { added += Results::readLogs(db(), {{other, QString()}}).added; };
  std::thread first(reader), second(reader);
  first.join();
  second.join();
  EXPECT_EQ(added, 2);
  EXPECT_EQ(stored(), 9u);
}

// A long log is read a look at a time, each look going on from where the last
// one stopped and naming the log, until its end: every match once. A log
// that is not the game's moves on as well.
TEST_F(Store, ALongLogIsReadALookAtATime) {
  QByteArray many;
  for (int n = 0; n < 60; ++n) many += block("q3dm" + QByteArray::number(n), n, 3);
  const struct {
    const char* what;
    QByteArray log;
    int matches;
  } cases[] = {
      {"matches", many, 60},
      {"a long line first", QByteArray(50000, '\0') + "\n" + block("q3dm1", 5, 3), 1},
      {"a long block first",
       "  0:00 InitGame: \\mapname\\x\n" +
           QByteArray("  0:01 Item: 1 ammo_shells\n").repeated(2000) + block("q3dm1", 5, 3),
       1},
  };
  Results::Options options;
  options.lookBytes = 8192;
  for (const auto& c : cases) {
    ASSERT_TRUE(!QFile::exists(db()) || QFile::remove(db()));
    write(c.log);
    int added = 0, looks = 0;
    Results::Reading reading;
    do {
      reading = Results::readLogs(db(), {{log(), QString()}}, options);
      added += reading.added;
      ++looks;
      if (reading.partly) {
        EXPECT_TRUE(reading.again()) << c.what;
        EXPECT_TRUE(reading.lines.last().startsWith(
            QStringLiteral("The game's log %1 is read 8 KiB at a time: ").arg(log())))
            << reading.lines.last().toStdString();
      }
    } while (reading.partly && looks < 100);
    EXPECT_FALSE(reading.partly) << c.what;
    EXPECT_EQ(added, c.matches) << c.what;
    EXPECT_EQ(stored(), std::size_t(c.matches)) << c.what;
    EXPECT_GE(looks, int(c.log.size() / options.lookBytes)) << c.what;
    EXPECT_EQ(read().added, 0) << c.what;
  }
}

// A reading given up, at once or midway, stores nothing and leaves no lock
// and no journal behind: the next reading stores everything.
TEST_F(Store, ACancelledReadingLeavesNothingBehind) {
  QByteArray many;
  for (int n = 0; n < 7000; ++n) many += block("q3dm" + QByteArray::number(n), n % 20, 3);
  // More than a piece: the third ask comes after the first piece was stored.
  ASSERT_GT(many.size(), 2 << 20);
  write(many);
  for (const int asks : {1, 3}) {
    int asked = 0;
    Results::Options options;
    options.cancelled = [&asked, asks] { return ++asked >= asks; };
    const Results::Reading reading = Results::readLogs(db(), {{log(), QString()}}, options);
    EXPECT_TRUE(reading.cancelled) << asks;
    EXPECT_EQ(reading.added, 0) << asks;
    EXPECT_EQ(asked, asks);
    EXPECT_FALSE(QFile::exists(db() + QStringLiteral("-journal"))) << asks;
    EXPECT_EQ(stored(), 0u) << asks;
  }
  // Nothing holds the database: another program writes at once.
  {
    OtherProgram other(db());
    EXPECT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
    EXPECT_TRUE(other.exec(QStringLiteral("ROLLBACK")));
  }
  EXPECT_EQ(read().added, 7000);
}

// A database another program holds: the reading says so, stores nothing and
// asks to be tried again; a reading given up meanwhile ends at once; once the
// lock is gone, the matches come in.
TEST_F(Store, ALockedDatabaseIsTriedAgain) {
  write(block("q3dm1", 5, 3));
  ASSERT_EQ(read().added, 1);
  write(block("q3dm7", 1, 9), QIODevice::Append);
  {
    OtherProgram other(db());
    ASSERT_TRUE(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    QElapsedTimer waited;
    waited.start();
    Results::Reading reading = Results::readLogs(db(), {{log(), QString()}});
    EXPECT_LT(waited.elapsed(), 5000);
    EXPECT_TRUE(reading.locked);
    EXPECT_TRUE(reading.again());
    EXPECT_EQ(reading.added, 0);
    ASSERT_EQ(reading.lines.size(), 1);
    EXPECT_TRUE(reading.lines[0].contains(QStringLiteral("locked by another program"))) << reading.lines[0].toStdString();
    const Results::History history = Results::load(db());
    EXPECT_TRUE(history.locked);
    EXPECT_TRUE(history.problem.contains(QStringLiteral("locked by another program")));
    EXPECT_TRUE(Results::clear(db()).contains(QStringLiteral("locked by another program")));
    // Given up while it waits.
    Results::Options options;
    options.cancelled = [] { return true; };
    waited.restart();
    reading = Results::readLogs(db(), {{log(), QString()}}, options);
    EXPECT_TRUE(reading.cancelled);
    EXPECT_LT(waited.elapsed(), 1000);
    ASSERT_TRUE(other.exec(QStringLiteral("COMMIT")));
  }
  const Results::Reading reading = read();
  EXPECT_EQ(reading.added, 1);
  EXPECT_FALSE(reading.again());
  EXPECT_EQ(stored(), 2u);
}

// Files in the game's folders that are not regular files (a FIFO, a device,
// a folder, also behind a link) are refused at once with a line naming them,
// never waited on or read for ever: as the log, as a configuration, as the
// database or its journal. A configuration far too large is refused too.
TEST_F(Store, WhatIsNotARegularFileIsRefusedAtOnce) {
  const QString fifo = dir.filePath(QStringLiteral("fifo"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const struct {
    const char* what;
    std::function<bool(const QString&)> make;
  } cases[] = {
      {"a FIFO", [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }},
      {"a link to a FIFO", [&fifo](const QString& path) { return QFile::link(fifo, path); }},
      {"a link to /dev/zero", [](const QString& path) { return QFile::link(QStringLiteral("/dev/zero"), path); }},
      {"a folder", [](const QString& path) { return QDir().mkdir(path); }},
  };
  const QString base = dir.filePath(QStringLiteral("baseoa"));
  const QString games = base + QStringLiteral("/games.log");
  const QString database = db();
  const QString notRegular = QStringLiteral(" cannot be read: it is not a regular file.");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(base).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(base));
    ASSERT_TRUE(c.make(games));
    auto update = std::make_shared<Results::Update>();
    ASSERT_TRUE(endsWithin(2000, [update, database, base] {
      *update = Results::update(database, base, QString());
    }));
    EXPECT_EQ(update->reading.lines, QStringList(QStringLiteral("The game's log ") + games + notRegular));
    EXPECT_FALSE(QFile::exists(database));

    // In the place of the game's configurations, beside a log.
    QDir(base).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(base));
    ASSERT_TRUE(c.make(base + QStringLiteral("/q3config.cfg")));
    ASSERT_TRUE(c.make(base + QStringLiteral("/autoexec.cfg")));
    auto logs = std::make_shared<Results::Logs>();
    ASSERT_TRUE(endsWithin(2000, [logs, base] { *logs = Results::logsOf(base, QString()); }));
    ASSERT_EQ(logs->logs.size(), 1u);
    EXPECT_EQ(logs->logs[0].path, games);
    const QString configuration = QStringLiteral("The game's configuration ") + base;
    EXPECT_EQ(logs->lines, QStringList({configuration + QStringLiteral("/q3config.cfg") + notRegular,
                                        configuration + QStringLiteral("/autoexec.cfg") + notRegular}));
  }
  QDir(base).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(base));
  QFile large(base + QStringLiteral("/q3config.cfg"));
  ASSERT_TRUE(large.open(QIODevice::WriteOnly));
  large.write(QByteArray(2 << 20, ' ') + "seta g_log \"\"\n");
  large.close();
  const Results::Logs logs = Results::logsOf(base, QString());
  EXPECT_EQ(logs.logs.size(), 1u);
  EXPECT_EQ(logs.lines, QStringList(QStringLiteral("The game's configuration %1 cannot be read: it "
                                                   "is larger than 1048576 bytes.")
                                        .arg(large.fileName())));

  // The database, or its journal.
  write(block("q3dm1", 5, 3));
  for (const QString& path : {database, database + QStringLiteral("-journal")}) {
    SCOPED_TRACE(path.toStdString());
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    auto reading = std::make_shared<Results::Reading>();
    auto history = std::make_shared<Results::History>();
    auto cleared = std::make_shared<QString>();
    const QString game = log();
    ASSERT_TRUE(endsWithin(2000, [=] {
      *reading = Results::readLogs(database, {{game, QString()}});
      *history = Results::load(database);
      *cleared = Results::clear(database);
    }));
    const QString line = QStringLiteral("The results database %1 cannot be used: %2 is not a regular file.")
                             .arg(database, path);
    EXPECT_EQ(reading->lines, QStringList(line));
    EXPECT_EQ(reading->added, 0);
    if (path == database) {
      EXPECT_EQ(history->problem, line);
      EXPECT_EQ(*cleared, line);
    }
    ASSERT_TRUE(QFile::remove(path));
  }
}

// A history as version 1 of the program kept it after reading the log: its
// layout, its keys, and the log's place and first bytes.
void writeVersion1(const QString& database, const QString& logPath) {
  QFile file(logPath);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  GameLog::Reader reader(0, std::numeric_limits<std::uint64_t>::max(), true);
  reader.feed(std::string_view(bytes.constData(), std::size_t(bytes.size())));
  OtherProgram old(database);
  for (const char* statement :
       {"CREATE TABLE logs(path TEXT PRIMARY KEY, offset INTEGER NOT NULL, head BLOB NOT NULL)",
        "CREATE TABLE matches(id INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE, played TEXT NOT NULL, "
        "map BLOB NOT NULL, gametype INTEGER NOT NULL, mod TEXT NOT NULL, reason BLOB NOT NULL, "
        "teams INTEGER NOT NULL, red INTEGER NOT NULL, blue INTEGER NOT NULL)",
        "CREATE INDEX matches_played ON matches(played)",
        "CREATE TABLE players(match INTEGER NOT NULL REFERENCES matches(id) ON DELETE CASCADE, "
        "rank INTEGER NOT NULL, client INTEGER NOT NULL, name BLOB NOT NULL, score INTEGER NOT NULL, "
        "team INTEGER NOT NULL, bot INTEGER NOT NULL, PRIMARY KEY(match, rank)) WITHOUT ROWID",
        "PRAGMA user_version = 1"})
    ASSERT_TRUE(old.exec(QString::fromLatin1(statement))) << statement;
  int id = 0;
  for (const GameLog::Match& m : reader.take()) {
    ++id;
    ASSERT_TRUE(old.exec(QStringLiteral("INSERT INTO matches VALUES(%1, '%2', '2026-01-01T10:00:00', "
                                        "'%3', %4, '', '%5', %6, %7, %8)")
                             .arg(id)
                             .arg(QString::fromStdString(m.legacyKey), QString::fromStdString(m.map))
                             .arg(m.gametype)
                             .arg(QString::fromStdString(m.reason))
                             .arg(m.teams)
                             .arg(m.red)
                             .arg(m.blue)));
    for (std::size_t rank = 0; rank < m.players.size(); ++rank)
      ASSERT_TRUE(old.exec(QStringLiteral("INSERT INTO players VALUES(%1, %2, %3, '%4', %5, %6, %7)")
                               .arg(id)
                               .arg(rank)
                               .arg(m.players[rank].client)
                               .arg(QString::fromStdString(m.players[rank].name))
                               .arg(m.players[rank].score)
                               .arg(m.players[rank].team)
                               .arg(m.players[rank].bot)));
  }
  const qint64 offset = qint64(reader.resumeAt());
  ASSERT_TRUE(old.exec(QStringLiteral("INSERT INTO logs VALUES('%1', %2, x'%3')")
                           .arg(logPath)
                           .arg(offset)
                           .arg(QString::fromLatin1(bytes.left(std::min<qint64>(offset, 1024)).toHex()))));
}

// A history of version 1 is carried over: every match of it keeps counting
// once, whatever the log does after the upgrade (the game writing no date),
// and the log's own later matches come in.
TEST_F(Store, AnEarlierHistoryIsCarriedOver) {
  const QByteArray a = block("q3dm1", 5, 3), b = block("q3dm7", 1, 9), c = block("q3dm17", 4, 4);
  const QByteArray d = block("q3dm2", 7, 1);
  const auto version = [this] { return OtherProgram(db()).value(QStringLiteral("PRAGMA user_version")).toInt(); };
  const auto oldKeys = [this] {
    return OtherProgram(db()).value(QStringLiteral("SELECT count(*) FROM matches WHERE instr(key, '/') = 0")).toInt();
  };
  const struct {
    const char* what;
    std::function<void()> after;  // what happens to the log after the upgrade
    int added;
  } cases[] = {
      {"the same log", [] {}, 0},
      {"going on", [&] { write(d, QIODevice::Append); }, 1},
      {"going on alike", [&] { write(a, QIODevice::Append); }, 1},
      {"replaced by its tail", [&] { write(b + a + c); }, 0},
      {"emptied, begun again", [&] { write(a + a + d); }, 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    ASSERT_TRUE(!QFile::exists(db()) || QFile::remove(db()));
    write(a + b + a + c);
    writeVersion1(db(), log());
    ASSERT_EQ(stored(), 4u);
    // The first reading carries the history over.
    EXPECT_EQ(read().added, 0);
    EXPECT_EQ(version(), Results::kSchemaVersion);
    EXPECT_EQ(oldKeys(), 0);
    k.after();
    EXPECT_EQ(read().added, k.added);
    EXPECT_EQ(stored(), 4u + std::size_t(k.added));
  }

  // A log that was away when the history was carried over keeps its old
  // keys, which a later reading still knows it by, wherever it finds it.
  ASSERT_TRUE(QFile::remove(db()));
  write(a + b + a + c);
  writeVersion1(db(), log());
  const QString moved = dir.filePath(QStringLiteral("moved.log"));
  ASSERT_TRUE(QFile::rename(log(), moved));
  // Carried over by a reading of another log.
  const QString other = dir.filePath(QStringLiteral("other.log"));
  QFile(other).open(QIODevice::WriteOnly);
  EXPECT_EQ(Results::readLogs(db(), {{log(), QString()}, {other, QString()}}).added, 0);
  EXPECT_EQ(version(), Results::kSchemaVersion);
  EXPECT_EQ(oldKeys(), 4);
  EXPECT_EQ(Results::readLogs(db(), {{moved, QString()}}).added, 0);
  EXPECT_EQ(oldKeys(), 0);
  EXPECT_EQ(stored(), 4u);
}

// A history of version 2 takes the players' levels in its first reading: its
// matches stay, with level 0 (unknown), under the same keys, so that none is
// stored again; the matches read after have their levels.
TEST_F(Store, AVersion2HistoryTakesLevels) {
  write(block("q3dm1", 5, 3) + block("q3dm7", 1, 9));
  ASSERT_EQ(read().added, 2);
  OtherProgram old(db());
  const auto keys = [&old] {
    return old.value(QStringLiteral("SELECT group_concat(key, ' ') FROM (SELECT key FROM matches ORDER BY id)"))
        .toString();
  };
  const QString before = keys();
  // The players as version 2 kept them, without their levels.
  for (const char* statement :
       {"CREATE TABLE old_players(match INTEGER NOT NULL REFERENCES matches(id) ON DELETE CASCADE, "
        "rank INTEGER NOT NULL, client INTEGER NOT NULL, name BLOB NOT NULL, score INTEGER NOT NULL, "
        "team INTEGER NOT NULL, bot INTEGER NOT NULL, PRIMARY KEY(match, rank)) WITHOUT ROWID",
        "INSERT INTO old_players SELECT match, rank, client, name, score, team, bot FROM players",
        "DROP TABLE players", "ALTER TABLE old_players RENAME TO players", "PRAGMA user_version = 2"})
    ASSERT_TRUE(old.exec(QString::fromLatin1(statement))) << statement;
  const auto levels = [this] {
    std::map<std::string, int> sarge;
    for (const Results::Match& m : Results::load(db()).matches)
      for (const GameLog::Player& p : m.players)
        if (p.bot) sarge[m.map] = p.level;
    return sarge;
  };
  // Read as it is, before any reading carries it over.
  EXPECT_EQ(levels(), (std::map<std::string, int>{{"q3dm1", 0}, {"q3dm7", 0}}));

  write(block("q3dm17", 4, 4), QIODevice::Append);
  EXPECT_EQ(read().added, 1);
  EXPECT_EQ(old.value(QStringLiteral("PRAGMA user_version")).toInt(), 3);
  EXPECT_EQ(levels(), (std::map<std::string, int>{{"q3dm1", 0}, {"q3dm7", 0}, {"q3dm17", 4}}));
  EXPECT_TRUE(keys().startsWith(before + QLatin1Char(' '))) << keys().toStdString();
  // Read again from its start, the log gives nothing new.
  write(block("q3dm7", 1, 9) + block("q3dm1", 5, 3) + block("q3dm17", 4, 4));
  EXPECT_EQ(read().added, 0);
  EXPECT_EQ(stored(), 3u);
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

// The record is kept per bot and level: the same bot at two levels is two
// rows, a match stored before levels were kept is level 0, and the rows come
// most matches first, then by name, then by level.
TEST(ResultsText, RecordsAgainstEachBotAtEachLevel) {
  const auto match = [](int me, std::vector<std::tuple<std::string, int, int>> bots) {
    Results::Match m;
    m.players.push_back({0, "^1Mar^7vok", me, GameLog::Free, false, 0});
    for (const auto& [name, level, score] : bots)
      m.players.push_back({int(m.players.size()), name, score, GameLog::Free, true, level});
    return m;
  };
  const std::vector<Results::Match> matches = {
      match(10, {{"Sarge", 2, 3}, {"Major", 4, 12}}),
      match(10, {{"Sarge", 2, 11}, {"Major", 4, 12}}),
      match(10, {{"Sarge", 5, 12}, {"Angelyss", 3, 1}}),
      match(10, {{"Sarge", 0, 1}, {"Angelyss", 3, 1}}),
      match(10, {{"Sarge", 5, 12}}),
      // Without the player: no part of the record.
      [&] {
        Results::Match m = match(0, {{"Sarge", 2, 1}});
        m.players.erase(m.players.begin());
        return m;
      }(),
  };
  std::vector<std::string> rows;
  for (const Results::Record& r : Results::records(matches, "Marvok"))
    rows.push_back(r.bot + " " + std::to_string(r.level) + ": " + std::to_string(r.ahead) + "/" +
                   std::to_string(r.together));
  EXPECT_EQ(rows, (std::vector<std::string>{"Angelyss 3: 2/2", "Major 4: 0/2", "Sarge 2: 1/2",
                                            "Sarge 5: 0/2", "Sarge 0: 1/1"}));
}
