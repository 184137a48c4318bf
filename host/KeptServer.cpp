// SPDX-License-Identifier: MIT
#include "host/KeptServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "host/ServerProcess.h"
#include "platform/RegularFile.h"
#include "platform/SafeFile.h"
#include "platform/SessionChild.h"

namespace Host {

namespace {
// Keeps a small text record of a running dedicated server, one key=value line for each field, so
// that a later start can find the server again. Writing checks the values first, and reading
// checks the process and port again, since the file may have changed meanwhile. findKeptServer
// trusts a record only after the process and its port have both confirmed it, and otherwise
// deletes it.
constexpr qint64 kRecordLimit = 4096;  // a record is a few short lines
}

QString keptServerPath(const QString& dataFolder) {
  return QDir(dataFolder).filePath(QStringLiteral("kept-server.txt"));
}

QString writeKeptServer(const QString& path, const KeptServer& kept) {
  if (kept.pid <= 0 || kept.port < 1 || kept.port > 65535) return QStringLiteral("The server's record is not valid.");
  // A line end inside the password would split its line and could add a false key to the record.
  for (const char c : kept.rconPassword)
    if (c == '\n' || c == '\r' || c == '\0') return QStringLiteral("The rcon password holds a line end.");
  const QString folder = QFileInfo(path).absolutePath();
  if (QString why = makeFoldersWhy(folder); !why.isEmpty()) return why;
  QByteArray bytes;
  bytes += "pid=" + QByteArray::number(kept.pid) + '\n';
  bytes += "port=" + QByteArray::number(kept.port) + '\n';
  bytes += "rcon=" + QByteArray::fromStdString(kept.rconPassword) + '\n';
  bytes += "started=" + QByteArray::number(kept.startedAt) + '\n';
  // The rcon password rules the server: only its user may read the record.
  return replaceFile(path, bytes, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

std::optional<KeptServer> readKeptServer(const QString& path) {
  QByteArray bytes;
  if (!RegularFile::read(path, bytes, kRecordLimit).isEmpty()) return std::nullopt;
  KeptServer kept;
  bool pid = false, port = false;
  for (const QByteArray& raw : bytes.split('\n')) {
    const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
    const qsizetype eq = line.indexOf('=');
    // Skips lines without a key, including the empty piece after the last line end. Only the first
    // '=' separates, so a password such as a=b is read back whole.
    if (eq <= 0) continue;
    const QByteArray key = line.left(eq), value = line.mid(eq + 1);
    bool ok = false;
    if (key == "pid") {
      kept.pid = value.toLongLong(&ok);
      pid = ok && kept.pid > 0;
    } else if (key == "port") {
      kept.port = value.toInt(&ok);
      port = ok && kept.port >= 1 && kept.port <= 65535;
    } else if (key == "rcon") {
      kept.rconPassword = value.toStdString();
    } else if (key == "started") {
      kept.startedAt = value.toLongLong(&ok);
      // The start time is optional: a bad one becomes 0 and the record still counts, unlike a bad
      // pid or port.
      if (!ok) kept.startedAt = 0;
    }
  }
  if (!pid || !port) return std::nullopt;
  return kept;
}

void forgetKeptServer(const QString& path) { QFile::remove(path); }

bool isDedicatedServer(qint64 pid) { return Platform::processRunsProgram(pid, QStringLiteral("ioq3ded")); }

std::optional<KeptServer> findKeptServer(const QString& dataFolder) {
  const QString path = keptServerPath(dataFolder);
  const std::optional<KeptServer> kept = readKeptServer(path);
  if (kept && isDedicatedServer(kept->pid) && queryStatus(kept->port)) return kept;
  // Keep a record that cannot be read only when it is not there at all.
  if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) forgetKeptServer(path);
  return std::nullopt;
}

}  // namespace Host
