// SPDX-License-Identifier: MIT
#pragma once
// What the tests of the catalogue's writers share: game data archives made
// here, the import tool run as a child process, and a child process that
// holds the catalogue's lock.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace WriterSupport {

// A pk3 archive of the given members (name, bytes). Returns whether it was
// written.
bool writeZip(const QString& path, const std::vector<std::pair<std::string, std::string>>& members);

// The members a map needs in the game: its arena block, map file and
// navigation file. `arena` names the arena file the block goes in.
std::vector<std::pair<std::string, std::string>> mapMembers(const std::vector<std::string>& maps,
                                                            const std::string& arena);

// The import tool (its path comes from the build), started with the arguments.
void startImport(QProcess& process, const QStringList& arguments);
struct Ran {
  int status = -1;  // -1: it did not end in time and was killed
  QByteArray out, err;
};
// `inChild` runs in the child before the tool starts (limits, for one).
Ran runImport(const QStringList& arguments, int timeoutMs = 60000,
              const std::function<void()>& inChild = {});

// Holding the lock in a child process: the test program, started with
// kHoldLock and the catalogue's path, takes the lock, says "ready" and holds
// it until its standard input closes (then it lets go) or it is killed (then
// the lock is left behind, stale).
inline const char* const kHoldLock = "--hold-catalogue-lock";
int holdLockInChild(const char* catalogue);  // the child's side
// The parent's side: starts the child and waits for "ready".
bool startLockHolder(QProcess& holder, const QString& catalogue);

bool runningAsRoot();
// The user and group "nobody" and "nogroup" stand for another owner.
constexpr unsigned kNobody = 65534, kNogroup = 65534;
// The owner and group of a path, as "uid:gid".
std::string ownerOf(const QString& path);
bool giveAway(const QString& path, unsigned user, unsigned group);

}  // namespace WriterSupport
