// SPDX-License-Identifier: MIT
#include "results/Results.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <limits>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/RegularFile.h"
#include "results/Sqlite.h"
#include "text/Text.h"

namespace Results {

using namespace Sql;

namespace {

// How much of a log's start is kept to recognise the same file later.
constexpr qint64 kHeadBytes = 1024;
// How much of a log is read at a time; a cancelled reading ends within one.
constexpr qint64 kChunkBytes = 1 << 20;
// The largest game configuration read for its g_log setting.
constexpr qint64 kConfigBytes = 1 << 20;

// The table of how many matches of each kind each log has given so far.
void createLogMatches(QSqlDatabase& db) {
  run(db, QStringLiteral("CREATE TABLE log_matches(path TEXT NOT NULL, what TEXT NOT NULL, "
                         "seen INTEGER NOT NULL, PRIMARY KEY(path, what)) WITHOUT ROWID"));
}

void createSchema(QSqlDatabase& db) {
  run(db, QStringLiteral("CREATE TABLE logs(path TEXT PRIMARY KEY, offset INTEGER NOT NULL, "
                         "head BLOB NOT NULL)"));
  run(db, QStringLiteral(
              "CREATE TABLE matches(id INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE, "
              "played TEXT NOT NULL, map BLOB NOT NULL, gametype INTEGER NOT NULL, "
              "mod TEXT NOT NULL, reason BLOB NOT NULL, teams INTEGER NOT NULL, "
              "red INTEGER NOT NULL, blue INTEGER NOT NULL)"));
  run(db, QStringLiteral("CREATE INDEX matches_played ON matches(played)"));
  run(db, QStringLiteral(
              "CREATE TABLE players(match INTEGER NOT NULL REFERENCES matches(id) ON DELETE CASCADE, "
              "rank INTEGER NOT NULL, client INTEGER NOT NULL, name BLOB NOT NULL, "
              "score INTEGER NOT NULL, team INTEGER NOT NULL, bot INTEGER NOT NULL, "
              "level INTEGER NOT NULL DEFAULT 0, PRIMARY KEY(match, rank)) WITHOUT ROWID"));
  createLogMatches(db);
  run(db, QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
}

// A match's stored key: what it is, and which of the matches alike in all of
// that in its log it is.
QString storedKey(const std::string& what, int ordinal) {
  return QString::fromLatin1(what.data(), qsizetype(what.size())) + QLatin1Char('/') +
         QString::number(ordinal);
}

// Whether matches stored by version 1 still have their old keys.
bool hasLegacyKeys(QSqlDatabase& db) {
  QSqlQuery query(db);
  if (!query.exec(QStringLiteral("SELECT 1 FROM matches WHERE instr(key, '/') = 0 LIMIT 1")))
    throw failureOf(query.lastError());
  return query.next();
}

// Version 1 to 2: every log the database knows is read again up to where
// it had got, if it is still the same file; each match read there takes its
// new key in place of its old one, and the log's count of each kind of
// match is kept, so that reading on (or again from the start) finds them.
void carryOver(QSqlDatabase& db, const std::function<bool()>& cancelled) {
  createLogMatches(db);
  struct Known {
    QString path;
    qint64 offset;
    QByteArray head;
  };
  std::vector<Known> known;
  {
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT path, offset, head FROM logs")))
      throw failureOf(query.lastError());
    while (query.next())
      known.push_back({query.value(0).toString(), query.value(1).toLongLong(),
                       query.value(2).toByteArray()});
  }
  QSqlQuery renew = prepared(db, QStringLiteral("UPDATE OR IGNORE matches SET key = ? WHERE key = ?"));
  QSqlQuery count =
      prepared(db, QStringLiteral("INSERT INTO log_matches(path, what, seen) VALUES(?, ?, ?)"));
  for (const Known& log : known) {
    QFile file;
    if (!RegularFile::open(file, log.path).isEmpty()) continue;
    if (file.size() < log.offset || file.read(log.head.size()) != log.head || !file.seek(0))
      continue;
    // As version 1 read it: no block given up, the old keys beside the new.
    GameLog::Reader reader(0, std::numeric_limits<std::uint64_t>::max(), true);
    std::unordered_map<std::string, int> seen;
    const auto renewKeys = [&] {
      for (const GameLog::Match& match : reader.take()) {
        renew.bindValue(0, storedKey(match.key, ++seen[match.key]));
        renew.bindValue(1, QString::fromStdString(match.legacyKey));
        run(renew);
      }
    };
    qint64 left = log.offset;
    while (left > 0) {
      if (cancelled && cancelled()) throw Cancelled{};
      const QByteArray chunk = file.read(std::min(left, kChunkBytes));
      if (chunk.isEmpty()) break;
      left -= chunk.size();
      reader.feed(std::string_view(chunk.constData(), std::size_t(chunk.size())));
      renewKeys();
    }
    if (left > 0) continue;
    // Version 1 stopped at the start of a block still open, or after a
    // block that the next one's start closed.
    reader.finish();
    renewKeys();
    for (const auto& [what, n] : seen) {
      count.bindValue(0, log.path);
      count.bindValue(1, QString::fromStdString(what));
      count.bindValue(2, n);
      run(count);
    }
  }
  run(db, QStringLiteral("PRAGMA user_version = 2"));
}

// Version 2 to 3: each player's level; the matches stored before keep 0,
// unknown.
void addLevels(QSqlDatabase& db) {
  run(db, QStringLiteral("ALTER TABLE players ADD COLUMN level INTEGER NOT NULL DEFAULT 0"));
  run(db, QStringLiteral("PRAGMA user_version = 3"));
}

QString playedText(const GameLog::Match& match, const QDateTime& fileTime) {
  QDateTime played;
  if (!match.started.empty()) {
    played = QDateTime::fromString(QString::fromLatin1(match.started.data(),
                                                       qsizetype(match.started.size())),
                                   QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (played.isValid()) played = played.addSecs(match.seconds);
  }
  if (!played.isValid()) played = fileTime;
  return played.toString(Qt::ISODate);
}

// Inserts of one reading, prepared once.
class Writer {
 public:
  // `legacy`: some stored matches still have version 1's keys.
  Writer(QSqlDatabase& db, bool legacy)
      : FMatch(prepared(db, QStringLiteral(
                                "INSERT INTO matches(key, played, map, gametype, mod, reason, "
                                "teams, red, blue) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?) "
                                "ON CONFLICT(key) DO NOTHING"))),
        FPlayer(prepared(db, QStringLiteral("INSERT INTO players(match, rank, client, name, score, "
                                            "team, bot, level) VALUES(?, ?, ?, ?, ?, ?, ?, ?)"))),
        FSeen(prepared(db, QStringLiteral(
                               "INSERT INTO log_matches(path, what, seen) VALUES(?, ?, 1) "
                               "ON CONFLICT(path, what) DO UPDATE SET seen = seen + 1 "
                               "RETURNING seen"))),
        FLegacy(legacy) {
    if (FLegacy)
      FRenew = prepared(db, QStringLiteral("UPDATE OR IGNORE matches SET key = ? WHERE key = ?"));
  }
  bool legacy() const { return FLegacy; }

  // Whether the match was new.
  bool add(const GameLog::Match& match, const Log& log, const QDateTime& fileTime) {
    // Which of the matches alike in its log this one is.
    FSeen.bindValue(0, log.path);
    FSeen.bindValue(1, QString::fromStdString(match.key));
    run(FSeen);
    if (!FSeen.next()) throw failureOf(FSeen.lastError());
    const int ordinal = FSeen.value(0).toInt();
    FSeen.finish();
    const QString key = storedKey(match.key, ordinal);
    // A match stored by version 1 under its old key takes its new one.
    if (FLegacy && !match.legacyKey.empty()) {
      FRenew.bindValue(0, key);
      FRenew.bindValue(1, QString::fromStdString(match.legacyKey));
      run(FRenew);
      if (FRenew.numRowsAffected() == 1) return false;
    }
    FMatch.bindValue(0, key);
    FMatch.bindValue(1, playedText(match, fileTime));
    FMatch.bindValue(2, bytesOf(match.map));
    FMatch.bindValue(3, match.gametype);
    FMatch.bindValue(4, textOf(log.mod));
    FMatch.bindValue(5, bytesOf(match.reason));
    FMatch.bindValue(6, match.teams ? 1 : 0);
    FMatch.bindValue(7, match.red);
    FMatch.bindValue(8, match.blue);
    run(FMatch);
    if (FMatch.numRowsAffected() != 1) return false;
    const qlonglong id = FMatch.lastInsertId().toLongLong();
    int rank = 0;
    for (const GameLog::Player& player : match.players) {
      FPlayer.bindValue(0, id);
      FPlayer.bindValue(1, rank++);
      FPlayer.bindValue(2, player.client);
      FPlayer.bindValue(3, bytesOf(player.name));
      FPlayer.bindValue(4, player.score);
      FPlayer.bindValue(5, player.team);
      FPlayer.bindValue(6, player.bot ? 1 : 0);
      FPlayer.bindValue(7, player.level);
      run(FPlayer);
    }
    return true;
  }

 private:
  QSqlQuery FMatch, FPlayer, FSeen, FRenew;
  bool FLegacy;
};

QString escaped(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

// A log opened for this reading.
struct OpenLog {
  Log log;
  std::unique_ptr<QFile> file;
};

// A size as a reader sees it: "8 KiB", "32 MiB".
QString sizeText(qint64 bytes) {
  return bytes < (1 << 20) ? QStringLiteral("%1 KiB").arg((bytes + 512) >> 10)
                           : QStringLiteral("%1 MiB").arg((bytes + (1 << 19)) >> 20);
}

// Reads one log's new part, at most options.lookBytes of it, into the open
// transaction.
void readLog(QSqlDatabase& db, Writer& writer, OpenLog& open, Reading& reading,
             const Options& options) {
  const Log& log = open.log;
  QFile& file = *open.file;
  const QDateTime fileTime = QFileInfo(log.path).lastModified();
  QSqlQuery known = prepared(db, QStringLiteral("SELECT offset, head FROM logs WHERE path = ?"));
  known.bindValue(0, log.path);
  run(known);
  qint64 offset = 0;
  if (known.next()) {
    offset = known.value(0).toLongLong();
    const QByteArray head = known.value(1).toByteArray();
    if (file.size() < offset || file.read(head.size()) != head) {
      reading.lines << QStringLiteral("The game's log %1 was emptied or replaced: it is read "
                                      "again from its start.")
                           .arg(native(log.path));
      offset = 0;
      // Its matches are counted again from its first.
      QSqlQuery forget = prepared(db, QStringLiteral("DELETE FROM log_matches WHERE path = ?"));
      forget.bindValue(0, log.path);
      run(forget);
    }
  }
  known.finish();
  if (!file.seek(offset)) offset = 0, file.seek(0);
  // A block that fills half a look is given up, so that every look moves on.
  GameLog::Reader reader{std::uint64_t(offset), std::uint64_t(std::max<qint64>(options.lookBytes / 2, 1)),
                         writer.legacy()};
  qint64 left = options.lookBytes;
  while (left > 0) {
    if (options.cancelled && options.cancelled()) throw Cancelled{};
    const QByteArray chunk = file.read(std::min(kChunkBytes, left));
    if (chunk.isEmpty()) break;
    left -= chunk.size();
    reader.feed(std::string_view(chunk.constData(), std::size_t(chunk.size())));
    for (const GameLog::Match& match : reader.take())
      if (writer.add(match, log, fileTime)) ++reading.added;
  }
  if (file.error() != QFileDevice::NoError) {
    reading.lines << QStringLiteral("The game's log %1 cannot be read: %2.")
                         .arg(native(log.path), file.errorString());
    return;
  }
  if (reader.badLines() > 0)
    reading.lines << QStringLiteral("The game's log %1 has %2 line(s) that are not the game's, "
                                    "skipped; the first at byte %3: \"%4\".")
                         .arg(native(log.path))
                         .arg(reader.badLines())
                         .arg(reader.firstBadOffset())
                         .arg(escaped(reader.firstBadLine()));
  const qint64 reached = file.pos();
  const qint64 size = file.size();
  if (reached < size) {
    reading.partly = true;
    reading.lines << QStringLiteral("The game's log %1 is read %2 at a time: %3 of its %4 so "
                                    "far, the rest follows.")
                         .arg(native(log.path), sizeText(options.lookBytes), sizeText(reached),
                              sizeText(size));
  }
  file.seek(0);
  const QByteArray head = file.read(std::min<qint64>(kHeadBytes, qint64(reader.resumeAt())));
  QSqlQuery store = prepared(db, QStringLiteral("INSERT OR REPLACE INTO logs(path, offset, head) "
                                                "VALUES(?, ?, ?)"));
  store.bindValue(0, log.path);
  store.bindValue(1, qlonglong(reader.resumeAt()));
  store.bindValue(2, head.isNull() ? QByteArray("") : head);
  run(store);
}

}  // namespace

QString databasePath(const QString& dataFolder) {
  return dataFolder + QStringLiteral("results.sqlite");
}

Logs logsOf(const QString& baseFolder, const QString& mod) {
  Logs found;
  if (baseFolder.isEmpty()) return found;
  QString base = baseFolder;
  while (base.size() > 1 && base.endsWith(QLatin1Char('/'))) base.chop(1);
  auto add = [&](const QString& folder, const QString& modName) {
    GameLog::LogSetting setting;
    QString from;
    for (const char* name : {"q3config.cfg", "q3config_server.cfg", "autoexec.cfg"}) {
      const QString path = folder + QLatin1Char('/') + QString::fromLatin1(name);
      if (!QFileInfo::exists(path)) continue;
      QByteArray text;
      if (const QString why = RegularFile::read(path, text, kConfigBytes); !why.isEmpty()) {
        found.lines << QStringLiteral("The game's configuration %1 cannot be read: %2.")
                           .arg(native(path), why);
        continue;
      }
      const GameLog::LogSetting here =
          GameLog::logSetting(std::string_view(text.constData(), std::size_t(text.size())));
      if (here.found) setting = here, from = path;
    }
    if (setting.found && setting.name.empty()) {
      if (found.noLog.isEmpty()) found.noLog = from;
      return;
    }
    const QString name = setting.found ? QString::fromLocal8Bit(setting.name.c_str())
                                       : QStringLiteral("games.log");
    found.logs.push_back({folder + QLatin1Char('/') + name, modName});
  };
  add(base, QString());
  // The mod folder stands beside the base folder, in the game folder; the
  // game makes it when it first plays the mod.
  const QString modFolder = QFileInfo(base).path() + QLatin1Char('/') + mod;
  if (!mod.isEmpty() && QFileInfo(modFolder).isDir()) add(modFolder, mod);
  return found;
}

Reading readLogs(const QString& database, const std::vector<Log>& logs, const Options& options) {
  Reading reading;
  // Every log is opened first, none in a way that could wait: one that is
  // not a regular file is refused.
  std::vector<OpenLog> open;
  for (const Log& log : logs) {
    if (!QFileInfo::exists(log.path)) continue;
    auto file = std::make_unique<QFile>();
    if (const QString why = RegularFile::open(*file, log.path); !why.isEmpty()) {
      reading.lines << QStringLiteral("The game's log %1 cannot be read: %2.")
                           .arg(native(log.path), why);
      continue;
    }
    open.push_back({log, std::move(file)});
  }
  // Nothing to read: the database is not even made.
  if (open.empty()) return reading;
  if (const QString why = unusable(database); !why.isEmpty()) {
    reading.lines << why;
    return reading;
  }
  Connection connection(database, false);
  QSqlDatabase& db = connection.db();
  if (!db.open()) {
    reading.lines << cannotRead(database, db.lastError().text());
    return reading;
  }
  const qsizetype linesBefore = reading.lines.size();
  bool begun = false;
  try {
    runWaiting(db, QStringLiteral("BEGIN IMMEDIATE"), options.cancelled);
    begun = true;
    const int version = schemaVersion(db);
    if (version == 0) {
      createSchema(db);
    } else if (version > kSchemaVersion) {
      rollback(db);
      reading.lines << QStringLiteral("The results database %1 was written by a later version of "
                                      "the program: new matches are not stored.")
                           .arg(native(database));
      return reading;
    } else if (version < kSchemaVersion) {
      if (version < 2) carryOver(db, options.cancelled);
      addLevels(db);
    }
    Writer writer(db, hasLegacyKeys(db));
    for (OpenLog& log : open) {
      if (options.cancelled && options.cancelled()) throw Cancelled{};
      readLog(db, writer, log, reading, options);
    }
    runWaiting(db, QStringLiteral("COMMIT"), options.cancelled);
  } catch (const Cancelled&) {
    if (begun) rollback(db);
    reading = Reading();
    reading.cancelled = true;
  } catch (const SqlFailure& failure) {
    if (begun) rollback(db);
    // What this reading found in the logs is found again by the next one.
    reading.lines.resize(linesBefore);
    reading.added = 0;
    reading.partly = false;
    if (failure.locked) {
      reading.locked = true;
      reading.lines << lockedLine(database);
    } else {
      reading.lines << QStringLiteral("The matches could not be stored in %1: %2")
                           .arg(native(database), failure.reason);
    }
  }
  return reading;
}

Update update(const QString& database, const QString& baseFolder, const QString& mod,
              const Options& options) {
  Update result;
  result.logs = logsOf(baseFolder, mod);
  result.reading = readLogs(database, result.logs.logs, options);
  if (result.reading.cancelled) return result;
  result.history = load(database);
  // A lock is said once.
  if (result.history.locked && result.reading.locked) result.history.problem.clear();
  return result;
}

QString logsStamp(const Logs& logs) {
  QString stamp = logs.noLog;
  for (const Log& log : logs.logs) {
    const QFileInfo info(log.path);
    stamp += QLatin1Char('\n') + log.path + QLatin1Char(' ');
    if (info.exists())
      stamp += QString::number(info.size()) + QLatin1Char(' ') +
               QString::number(info.lastModified().toMSecsSinceEpoch());
  }
  return stamp;
}

}  // namespace Results
