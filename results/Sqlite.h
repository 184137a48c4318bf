// SPDX-License-Identifier: MIT
#pragma once
// The results database's common ground, for the files of results/ alone: a
// connection of its own, statements that throw the database's own words, the
// wait for another program's lock, and the lines that name the database.
#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>
#include <string>

class QSqlError;

namespace Results::Sql {

// A statement waits this long for a lock another connection holds; taking
// the write lock (and committing) is tried again for up to kLockWaitMs in
// all, asking between tries whether the reading was cancelled.
constexpr int kBusyStepMs = 100;
constexpr qint64 kLockWaitMs = 1500;

QString native(const QString& path);
// Bytes as they are, never bound as NULL.
QByteArray bytesOf(const std::string& text);
// A text never bound as NULL.
QString textOf(const QString& text);
std::string stringOf(const QVariant& value);

// One connection of its own, removed again when it goes.
class Connection {
 public:
  Connection(const QString& path, bool readOnly);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  QSqlDatabase& db() { return FDb; }

 private:
  QString FName;
  QSqlDatabase FDb;
};

// A failed statement, with the database's own words; `locked` when another
// connection held the database.
struct SqlFailure {
  QString reason;
  bool locked = false;
};
// The reading was cancelled.
struct Cancelled {};

SqlFailure failureOf(const QSqlError& error);
void run(QSqlQuery& query);
void run(QSqlDatabase& db, const QString& statement);
QSqlQuery prepared(QSqlDatabase& db, const QString& statement);
// A statement that needs the write lock, tried until another connection lets
// go of the database, for a while at most, and not past a cancellation.
void runWaiting(QSqlDatabase& db, const QString& statement, const std::function<bool()>& cancelled);
void rollback(QSqlDatabase& db);
int schemaVersion(QSqlDatabase& db);

QString cannotRead(const QString& database, const QString& reason);
QString lockedLine(const QString& database);
// Why the database, or its journal, is not a file SQLite may open: a FIFO or
// a device in its place would make it wait, or read for ever.
QString unusable(const QString& database);

}  // namespace Results::Sql
