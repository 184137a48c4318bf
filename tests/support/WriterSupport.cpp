// SPDX-License-Identifier: MIT
#include "tests/support/WriterSupport.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <memory>

#include "platform/CatalogueLock.h"
#include "tests/support/ZipWriter.h"

namespace WriterSupport {

// Builds pk3 fixtures, runs the import tool as a child process and keeps a catalogue's lock held
// from a second process. For the lock, startLockHolder() starts this same test program again with
// kHoldLock, so the program's main has to pass the path after it to holdLockInChild(); the two
// then talk through the child's standard input and output.
bool writeZip(const QString& path,
              const std::vector<std::pair<std::string, std::string>>& members) {
  return ZipWriter::write(path, members);
}

std::vector<std::pair<std::string, std::string>> mapMembers(const std::vector<std::string>& maps,
                                                            const std::string& arena) {
  std::vector<std::pair<std::string, std::string>> members;
  std::string blocks;
  for (const std::string& map : maps) {
    blocks += "{ map \"" + map + "\" longname \"" + map + "\" type \"ffa\" }\n";
    members.push_back({"maps/" + map + ".bsp", "IBSP"});
    members.push_back({"maps/" + map + ".aas", "EAAS"});
  }
  // The arena file goes in front once the loop has filled its text: maps a and b give five
  // members, one arena file with two blocks and two files for each map.
  members.insert(members.begin(), {arena, blocks});
  return members;
}

void startImport(QProcess& process, const QStringList& arguments) {
  process.start(QStringLiteral(TARVENOL_IMPORT_TOOL), arguments);
}

Ran runImport(const QStringList& arguments, int timeoutMs, const std::function<void()>& inChild) {
  QProcess p;
  if (inChild) p.setChildProcessModifier(inChild);
  startImport(p, arguments);
  Ran ran;
  // A run that crashes also keeps status -1, and output written before a kill is still returned.
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished();
  } else if (p.exitStatus() == QProcess::NormalExit) {
    ran.status = p.exitCode();
  }
  ran.out = p.readAllStandardOutput();
  ran.err = p.readAllStandardError();
  return ran;
}

int holdLockInChild(const char* catalogue) {
  int argc = 1;
  char name[] = "lock-holder";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  CatalogueLock lock(QString::fromLocal8Bit(catalogue));
  if (!lock.take().isEmpty()) return 2;
  std::printf("ready\n");
  // Output to a pipe is buffered, so without the flush the parent would wait in vain for "ready".
  std::fflush(stdout);
  char buffer[64];
  // Input is thrown away; the loop ends when the parent closes the pipe, and returning destroys
  // the lock object.
  while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
  }
  return 0;
}

bool startLockHolder(QProcess& holder, const QString& catalogue) {
  holder.start(QCoreApplication::applicationFilePath(),
               {QString::fromLatin1(kHoldLock), catalogue});
  return holder.waitForStarted() && holder.waitForReadyRead(30000) &&
         holder.readLine().trimmed() == "ready";
}

bool runningAsRoot() { return ::geteuid() == 0; }

std::string ownerOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return "<missing>";
  return std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid);
}

bool giveAway(const QString& path, unsigned user, unsigned group) {
  return ::chown(QFile::encodeName(path).constData(), uid_t(user), gid_t(group)) == 0;
}

}  // namespace WriterSupport
