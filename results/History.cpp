// SPDX-License-Identifier: MIT
// The history read back from the database, and emptied.
#include <QDateTime>
#include <QFileInfo>
#include <QSqlError>
#include <unordered_map>

#include "results/Results.h"
#include "results/Sqlite.h"

namespace Results {

using namespace Sql;

// Reads in two passes: the matches first, then every player row, hung on its match through byId. A
// missing file gives an empty history with no problem set; any other failure puts its message in
// `problem`.
History load(const QString& database) {
  History history;
  if (!QFileInfo::exists(database)) return history;
  if (const QString why = unusable(database); !why.isEmpty()) {
    history.problem = why;
    return history;
  }
  Connection connection(database, true);
  QSqlDatabase& db = connection.db();
  if (!db.open()) {
    history.problem = cannotRead(database, db.lastError().text());
    return history;
  }
  try {
    const int version = schemaVersion(db);
    // Version 0 counts as an empty history, not a problem, and returns before either table is
    // queried.
    if (version == 0) return history;
    std::unordered_map<qlonglong, std::size_t> byId;
    {
      QSqlQuery query(db);
      query.setForwardOnly(true);
      // Newest first; of matches played at the same time, the higher id comes first.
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
        // Holds the index the match is about to get (0 for the first row), not a pointer, which
        // push_back could leave dangling when the vector grows.
        byId.emplace(match.id, history.matches.size());
        history.matches.push_back(std::move(match));
      }
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // A database not yet carried over to version 3 knows no levels.
    const QString level = version >= 3 ? QStringLiteral("level") : QStringLiteral("0");
    // Ordering by rank within a match lets push_back alone rebuild each player list in its stored
    // order. Before version 3 the constant 0 stands in for the column, so value(6) reads as level
    // 0.
    if (!query.exec(QStringLiteral("SELECT match, client, name, score, team, bot, %1 FROM players "
                                   "ORDER BY match, rank")
                        .arg(level)))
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
      player.level = query.value(6).toInt();
      history.matches[it->second].players.push_back(std::move(player));
    }
  } catch (const SqlFailure& failure) {
    // A failure halfway, say in the player query, would otherwise leave matches without their
    // players.
    history.matches.clear();
    history.locked = failure.locked;
    history.problem = failure.locked ? lockedLine(database) : cannotRead(database, failure.reason);
  }
  return history;
}

// Returns an empty string on success or when there is no file, else the message to show.
QString clear(const QString& database) {
  if (!QFileInfo::exists(database)) return QString();
  if (const QString why = unusable(database); !why.isEmpty()) return why;
  Connection connection(database, false);
  QSqlDatabase& db = connection.db();
  if (!db.open()) return cannotRead(database, db.lastError().text());
  bool begun = false;
  try {
    // IMMEDIATE takes SQLite's write lock at once, so no other writer can change the version
    // between the check below and the deletes.
    runWaiting(db, QStringLiteral("BEGIN IMMEDIATE"), {});
    // Set only once BEGIN has succeeded, so the handler rolls back only a transaction that exists.
    begun = true;
    if (schemaVersion(db) > kSchemaVersion) {
      rollback(db);
      return QStringLiteral("The results database %1 was written by a later version of the "
                            "program: it is left as it is.")
          .arg(native(database));
    }
    if (schemaVersion(db) != 0) {
      // Both deletes share the transaction: if the second fails, the rollback brings the players
      // back.
      run(db, QStringLiteral("DELETE FROM players"));
      run(db, QStringLiteral("DELETE FROM matches"));
    }
    // A COMMIT that finds the database busy leaves the transaction open, and the handler then
    // rolls it back.
    runWaiting(db, QStringLiteral("COMMIT"), {});
  } catch (const SqlFailure& failure) {
    if (begun) rollback(db);
    return QStringLiteral("The history in %1 could not be cleared: %2")
        .arg(native(database), failure.locked
                                   ? QStringLiteral("it is locked by another program. Try again "
                                                    "in a moment.")
                                   : failure.reason);
  }
  return QString();
}

}  // namespace Results
