// SPDX-License-Identifier: MIT
#pragma once
// A server left running when the window closed ("Keep it running"), found
// again at the next start: its record (process, port, rcon password) is kept
// in a file of the program's data folder that only its user can read.
#include <QString>
#include <optional>
#include <string>

namespace Host {

struct KeptServer {
  qint64 pid = 0;
  int port = 0;
  std::string rconPassword;
  qint64 startedAt = 0;  // seconds since the epoch
};

// The record's file in `dataFolder`.
QString keptServerPath(const QString& dataFolder);
[[nodiscard]] QString writeKeptServer(const QString& path, const KeptServer& kept);
std::optional<KeptServer> readKeptServer(const QString& path);
void forgetKeptServer(const QString& path);
// Whether the process still runs and is the game's dedicated server: on
// Linux its command line or program names ioq3ded (a process that ended and
// was not yet collected has neither); elsewhere only that it runs.
bool isDedicatedServer(qint64 pid);
// The record of a server that still runs and answers on its port (its
// process is a dedicated server); nothing otherwise, and a stale record is
// removed.
std::optional<KeptServer> findKeptServer(const QString& dataFolder);

}  // namespace Host
