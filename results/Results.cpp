// SPDX-License-Identifier: MIT
#include "results/Results.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <map>
#include <unordered_map>

#include "text/Text.h"

namespace Results {

namespace {

// How much of a log's start is kept to recognise the same file later.
constexpr qint64 kHeadBytes = 1024;
// How much of a log is read at a time.
constexpr qint64 kChunkBytes = 1 << 20;

// Bytes as they are, never bound as NULL.
QByteArray bytesOf(const std::string& text) {
  return text.empty() ? QByteArray("") : QByteArray(text.data(), qsizetype(text.size()));
}
// A text never bound as NULL.
QString textOf(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }
std::string stringOf(const QVariant& value) {
  const QByteArray bytes = value.toByteArray();
  return std::string(bytes.constData(), std::size_t(bytes.size()));
}

// One connection of its own, removed again when it goes.
class Connection {
 public:
  Connection(const QString& path, bool readOnly) {
    static std::atomic<int> next{0};
    FName = QStringLiteral("tarvenol-results-%1").arg(next++);
    FDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FName);
    FDb.setDatabaseName(path);
    // Another reading that writes at the same moment is waited for a little.
    FDb.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000;QSQLITE_OPEN_READONLY")
                                   : QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
  }
  ~Connection() {
    if (FDb.isOpen()) FDb.close();
    FDb = QSqlDatabase();
    QSqlDatabase::removeDatabase(FName);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  QSqlDatabase& db() { return FDb; }

 private:
  QString FName;
  QSqlDatabase FDb;
};

// A failed statement, with the database's own words.
struct SqlFailure {
  QString reason;
};

void run(QSqlQuery& query) {
  if (!query.exec()) throw SqlFailure{query.lastError().text()};
}
void run(QSqlDatabase& db, const QString& statement) {
  QSqlQuery query(db);
  if (!query.exec(statement)) throw SqlFailure{query.lastError().text()};
}
QSqlQuery prepared(QSqlDatabase& db, const QString& statement) {
  QSqlQuery query(db);
  if (!query.prepare(statement)) throw SqlFailure{query.lastError().text()};
  return query;
}

int schemaVersion(QSqlDatabase& db) {
  QSqlQuery query(db);
  if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
    throw SqlFailure{query.lastError().text()};
  return query.value(0).toInt();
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
              "PRIMARY KEY(match, rank)) WITHOUT ROWID"));
  run(db, QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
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
  explicit Writer(QSqlDatabase& db)
      : FMatch(prepared(db, QStringLiteral(
                                "INSERT INTO matches(key, played, map, gametype, mod, reason, "
                                "teams, red, blue) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?) "
                                "ON CONFLICT(key) DO NOTHING"))),
        FPlayer(prepared(db, QStringLiteral("INSERT INTO players(match, rank, client, name, score, "
                                            "team, bot) VALUES(?, ?, ?, ?, ?, ?, ?)"))) {}

  // Whether the match was new.
  bool add(const GameLog::Match& match, const QString& mod, const QDateTime& fileTime) {
    FMatch.bindValue(0, QString::fromStdString(match.key));
    FMatch.bindValue(1, playedText(match, fileTime));
    FMatch.bindValue(2, bytesOf(match.map));
    FMatch.bindValue(3, match.gametype);
    FMatch.bindValue(4, textOf(mod));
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
      run(FPlayer);
    }
    return true;
  }

 private:
  QSqlQuery FMatch, FPlayer;
};

QString escaped(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

// Reads one log's new part into the open transaction.
void readLog(QSqlDatabase& db, Writer& writer, const Log& log, Reading& reading) {
  QFile file(log.path);
  if (!file.open(QIODevice::ReadOnly)) {
    reading.lines << QStringLiteral("The game's log %1 cannot be read: %2.")
                         .arg(QDir::toNativeSeparators(log.path), file.errorString());
    return;
  }
  const QDateTime fileTime = QFileInfo(file).lastModified();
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
                           .arg(QDir::toNativeSeparators(log.path));
      offset = 0;
    }
  }
  if (!file.seek(offset)) offset = 0, file.seek(0);
  GameLog::Reader reader{std::uint64_t(offset)};
  QByteArray chunk;
  for (;;) {
    chunk = file.read(kChunkBytes);
    if (chunk.isEmpty()) break;
    reader.feed(std::string_view(chunk.constData(), std::size_t(chunk.size())));
    for (const GameLog::Match& match : reader.take())
      if (writer.add(match, log.mod, fileTime)) ++reading.added;
  }
  if (file.error() != QFileDevice::NoError) {
    reading.lines << QStringLiteral("The game's log %1 cannot be read: %2.")
                         .arg(QDir::toNativeSeparators(log.path), file.errorString());
    return;
  }
  if (reader.badLines() > 0)
    reading.lines << QStringLiteral("The game's log %1 has %2 line(s) that are not the game's, "
                                    "skipped; the first at byte %3: \"%4\".")
                         .arg(QDir::toNativeSeparators(log.path))
                         .arg(reader.badLines())
                         .arg(reader.firstBadOffset())
                         .arg(escaped(reader.firstBadLine()));
  file.seek(0);
  const QByteArray head = file.read(std::min<qint64>(kHeadBytes, qint64(reader.resumeAt())));
  QSqlQuery store = prepared(db, QStringLiteral("INSERT OR REPLACE INTO logs(path, offset, head) "
                                                "VALUES(?, ?, ?)"));
  store.bindValue(0, log.path);
  store.bindValue(1, qlonglong(reader.resumeAt()));
  store.bindValue(2, head.isNull() ? QByteArray("") : head);
  run(store);
}

QString cannotRead(const QString& database, const QString& reason) {
  return QStringLiteral("The results database %1 cannot be read: %2")
      .arg(QDir::toNativeSeparators(database), reason);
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
      QFile config(path);
      if (config.size() > (1 << 20) || !config.open(QIODevice::ReadOnly)) continue;
      const QByteArray text = config.readAll();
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

Reading readLogs(const QString& database, const std::vector<Log>& logs) {
  Reading reading;
  std::vector<Log> present;
  for (const Log& log : logs)
    if (QFileInfo::exists(log.path)) present.push_back(log);
  // Nothing to read: the database is not even made.
  if (present.empty()) return reading;
  Connection connection(database, false);
  QSqlDatabase& db = connection.db();
  if (!db.open()) {
    reading.lines << cannotRead(database, db.lastError().text());
    return reading;
  }
  bool begun = false;
  try {
    run(db, QStringLiteral("BEGIN IMMEDIATE"));
    begun = true;
    const int version = schemaVersion(db);
    if (version == 0) {
      createSchema(db);
    } else if (version > kSchemaVersion) {
      run(db, QStringLiteral("ROLLBACK"));
      reading.lines << QStringLiteral("The results database %1 was written by a later version of "
                                      "the program: new matches are not stored.")
                           .arg(QDir::toNativeSeparators(database));
      return reading;
    }
    run(db, QStringLiteral("PRAGMA foreign_keys = ON"));
    Writer writer(db);
    for (const Log& log : present) readLog(db, writer, log, reading);
    run(db, QStringLiteral("COMMIT"));
  } catch (const SqlFailure& failure) {
    if (begun) {
      QSqlQuery rollback(db);
      rollback.exec(QStringLiteral("ROLLBACK"));
    }
    reading.added = 0;
    reading.lines << QStringLiteral("The matches could not be stored in %1: %2")
                         .arg(QDir::toNativeSeparators(database), failure.reason);
  }
  return reading;
}

History load(const QString& database) {
  History history;
  if (!QFileInfo::exists(database)) return history;
  Connection connection(database, true);
  QSqlDatabase& db = connection.db();
  if (!db.open()) {
    history.problem = cannotRead(database, db.lastError().text());
    return history;
  }
  try {
    const int version = schemaVersion(db);
    if (version == 0) return history;
    std::unordered_map<qlonglong, std::size_t> byId;
    {
      QSqlQuery query(db);
      query.setForwardOnly(true);
      if (!query.exec(QStringLiteral("SELECT id, played, map, gametype, mod, reason, teams, red, "
                                     "blue FROM matches ORDER BY played DESC, id DESC")))
        throw SqlFailure{query.lastError().text()};
      while (query.next()) {
        Match match;
        match.id = query.value(0).toLongLong();
        match.played = QDateTime::fromString(query.value(1).toString(), Qt::ISODate);
        match.map = stringOf(query.value(2));
        match.gametype = query.value(3).toInt();
        match.mod = query.value(4).toString();
        match.reason = stringOf(query.value(5));
        match.teams = query.value(6).toInt() != 0;
        match.red = query.value(7).toInt();
        match.blue = query.value(8).toInt();
        byId.emplace(match.id, history.matches.size());
        history.matches.push_back(std::move(match));
      }
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral(
            "SELECT match, client, name, score, team, bot FROM players ORDER BY match, rank")))
      throw SqlFailure{query.lastError().text()};
    while (query.next()) {
      const auto it = byId.find(query.value(0).toLongLong());
      if (it == byId.end()) continue;
      GameLog::Player player;
      player.client = query.value(1).toInt();
      player.name = stringOf(query.value(2));
      player.score = query.value(3).toInt();
      player.team = query.value(4).toInt();
      player.bot = query.value(5).toInt() != 0;
      history.matches[it->second].players.push_back(std::move(player));
    }
  } catch (const SqlFailure& failure) {
    history.matches.clear();
    history.problem = cannotRead(database, failure.reason);
  }
  return history;
}

QString clear(const QString& database) {
  if (!QFileInfo::exists(database)) return QString();
  Connection connection(database, false);
  QSqlDatabase& db = connection.db();
  if (!db.open()) return cannotRead(database, db.lastError().text());
  try {
    run(db, QStringLiteral("BEGIN IMMEDIATE"));
    if (schemaVersion(db) > kSchemaVersion) {
      run(db, QStringLiteral("ROLLBACK"));
      return QStringLiteral("The results database %1 was written by a later version of the "
                            "program: it is left as it is.")
          .arg(QDir::toNativeSeparators(database));
    }
    if (schemaVersion(db) != 0) {
      run(db, QStringLiteral("DELETE FROM players"));
      run(db, QStringLiteral("DELETE FROM matches"));
    }
    run(db, QStringLiteral("COMMIT"));
  } catch (const SqlFailure& failure) {
    QSqlQuery rollback(db);
    rollback.exec(QStringLiteral("ROLLBACK"));
    return QStringLiteral("The history in %1 could not be cleared: %2")
        .arg(QDir::toNativeSeparators(database), failure.reason);
  }
  return QString();
}

Update update(const QString& database, const QString& baseFolder, const QString& mod) {
  Update result;
  result.logs = logsOf(baseFolder, mod);
  result.reading = readLogs(database, result.logs.logs);
  result.history = load(database);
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

QString rulesName(int gametype, const QString& mod) {
  if (!mod.isEmpty()) return QStringLiteral("Team Mod");
  switch (gametype) {
    case 0: return QStringLiteral("Free for all");
    case 1: return QStringLiteral("Tournament");
    case 3: return QStringLiteral("Team Deathmatch");
    case 4: return QStringLiteral("Capture the Flag");
    default: return QStringLiteral("Game type %1").arg(gametype);
  }
}

int playerIndex(const Match& match, const std::string& plainPlayer) {
  if (plainPlayer.empty()) return -1;
  for (std::size_t i = 0; i < match.players.size(); ++i)
    if (!match.players[i].bot && GameLog::plainName(match.players[i].name) == plainPlayer)
      return int(i);
  return -1;
}

int placeOf(const Match& match, int index) {
  if (index < 0 || std::size_t(index) >= match.players.size()) return 0;
  const int score = match.players[std::size_t(index)].score;
  return 1 + int(std::count_if(match.players.begin(), match.players.end(),
                               [&](const GameLog::Player& p) { return p.score > score; }));
}

QString winnerText(const Match& match) {
  if (match.teams) return QStringLiteral("Red %1 : %2 Blue").arg(match.red).arg(match.blue);
  if (match.players.empty()) return QString();
  return displayText(GameLog::plainName(match.players.front().name));
}

std::vector<Record> records(const std::vector<Match>& matches, const std::string& plainPlayer) {
  std::map<std::string, Record> byBot;
  for (const Match& match : matches) {
    const int me = playerIndex(match, plainPlayer);
    if (me < 0) continue;
    const int myScore = match.players[std::size_t(me)].score;
    for (const GameLog::Player& player : match.players) {
      if (!player.bot) continue;
      const std::string bot = GameLog::plainName(player.name);
      Record& record = byBot[bot];
      record.bot = bot;
      ++record.together;
      if (myScore > player.score) ++record.ahead;
    }
  }
  std::vector<Record> out;
  for (auto& entry : byBot) out.push_back(std::move(entry.second));
  std::stable_sort(out.begin(), out.end(),
                   [](const Record& a, const Record& b) { return a.together > b.together; });
  return out;
}

}  // namespace Results
