// SPDX-License-Identifier: MIT
#include "results/Sqlite.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <atomic>

#include "platform/RegularFile.h"

namespace Results::Sql {

// Gives each caller its own SQLite connection and turns failed statements into thrown SqlFailure
// values, so the code in between needs no checks. Connection only configures: the caller still
// opens db() and then works through run, prepared or runWaiting. failureOf alone tells a held
// database from other errors, and runWaiting retries on its word.
QString native(const QString& path) { return QDir::toNativeSeparators(path); }

QByteArray bytesOf(const std::string& text) {
  // Qt binds a null QByteArray as NULL; the literal gives an empty one that is not null.
  return text.empty() ? QByteArray("") : QByteArray(text.data(), qsizetype(text.size()));
}
QString textOf(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }
std::string stringOf(const QVariant& value) {
  const QByteArray bytes = value.toByteArray();
  return std::string(bytes.constData(), std::size_t(bytes.size()));
}

Connection::Connection(const QString& path, bool readOnly) {
  // Qt registers connections by name for the whole process, and adding a name again replaces the
  // earlier connection. The atomic counter keeps names apart even when several threads connect at
  // once.
  static std::atomic<int> next{0};
  FName = QStringLiteral("tarvenol-results-%1").arg(next++);
  FDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FName);
  FDb.setDatabaseName(path);
  const QString wait = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyStepMs);
  FDb.setConnectOptions(readOnly ? wait + QStringLiteral(";QSQLITE_OPEN_READONLY") : wait);
}

Connection::~Connection() {
  if (FDb.isOpen()) FDb.close();
  // The member must let go of the connection first: removeDatabase expects no QSqlDatabase or
  // query to be using the name still.
  FDb = QSqlDatabase();
  QSqlDatabase::removeDatabase(FName);
}


SqlFailure failureOf(const QSqlError& error) {
  bool ok = false;
  // SQLite's extended codes carry the primary code in the low byte: 261 & 0xff is 5, so a busy
  // variant also counts as locked. A code that is not a number never does.
  const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
  // SQLITE_BUSY and SQLITE_LOCKED.
  return {error.text(), ok && (code == 5 || code == 6)};
}

void run(QSqlQuery& query) {
  if (!query.exec()) throw failureOf(query.lastError());
}
void run(QSqlDatabase& db, const QString& statement) {
  QSqlQuery query(db);
  if (!query.exec(statement)) throw failureOf(query.lastError());
}
QSqlQuery prepared(QSqlDatabase& db, const QString& statement) {
  QSqlQuery query(db);
  if (!query.prepare(statement)) throw failureOf(query.lastError());
  return query;
}

void runWaiting(QSqlDatabase& db, const QString& statement, const std::function<bool()>& cancelled) {
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    QSqlQuery query(db);
    if (query.exec(statement)) return;
    const SqlFailure failure = failureOf(query.lastError());
    // The time is checked only after a failed try, so the statement runs at least once. The
    // connection's busy timeout normally paces the tries, about 100 ms each.
    if (!failure.locked || waited.elapsed() >= kLockWaitMs) throw failure;
    if (cancelled && cancelled()) throw Cancelled{};
  }
}

void rollback(QSqlDatabase& db) {
  QSqlQuery query(db);
  // The result is ignored: SQLite may already have ended the transaction itself.
  query.exec(QStringLiteral("ROLLBACK"));
}

int schemaVersion(QSqlDatabase& db) {
  QSqlQuery query(db);
  if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
    throw failureOf(query.lastError());
  return query.value(0).toInt();
}

QString cannotRead(const QString& database, const QString& reason) {
  return QStringLiteral("The results database %1 cannot be read: %2")
      .arg(native(database), reason);
}

QString lockedLine(const QString& database) {
  return QStringLiteral("The results database %1 is locked by another program: it is tried "
                        "again in a moment.")
      .arg(native(database));
}

QString unusable(const QString& database) {
  // SQLite opens the journal beside the database by itself, so both paths are checked. A path that
  // does not exist passes, which lets a new database be created.
  for (const QString& path : {database, database + QStringLiteral("-journal")})
    if (QFileInfo::exists(path) && !RegularFile::isRegular(path))
      return QStringLiteral("The results database %1 cannot be used: %2 is not a regular file.")
          .arg(native(database), native(path));
  return QString();
}

}  // namespace Results::Sql
