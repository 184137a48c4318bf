// SPDX-License-Identifier: MIT
#include "tests/support/ClientHome.h"

#include <signal.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include "tests/support/EngineSupport.h"

namespace TestSupport {
namespace {

// Prepares a temporary home holding a config script and two shell wrappers, one that starts the
// client in the background and one that becomes the server. The client's wrapper records its
// process id and console in files. The other methods work from those files, which are the only
// link between this object and the running client.
const char* const kClient = "/usr/games/openarena";

void write(const QString& name, const QByteArray& bytes) {
  QFile file(name);
  if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(name));
  file.write(bytes);
  file.close();
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString read(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

}  // namespace

ClientHome::ClientHome(const QString& display, const QByteArray& autoexec) {
  // This also creates the game folder, its parent, which the writes below need: write() aborts the
  // test when a file cannot be opened.
  QDir().mkpath(baseoa());
  // Read by the client and the server alike (the server takes the log's
  // flushing and ignores what is the client's).
  write(baseoa() + QStringLiteral("/autoexec.cfg"),
        "seta r_mode -1\nseta r_customwidth 640\nseta r_customheight 480\n"
        "seta r_fullscreen 0\nseta s_initsound 0\nseta com_maxfps 30\nseta g_logSync 1\n" +
            autoexec);
  // The four-string arg() fills %1 to %4 in one pass and leaves %5 for the test's process id. The
  // script checks once a second and kills the client when the test has gone.
  write(game() + QStringLiteral("/oa-client"),
        QStringLiteral("#!/bin/sh\n"
                       "HOME='%2' DISPLAY='%3' %4 \"$@\" < /dev/null > '%1/console.log' 2>&1 &\n"
                       "echo $! > '%1/client.pid'\n"
                       "while kill -0 %5 2>/dev/null && kill -0 $! 2>/dev/null; do sleep 1; done\n"
                       "kill -9 $! 2>/dev/null\n")
            .arg(game(), FDir.path(), display, QString::fromLatin1(kClient))
            .arg(QCoreApplication::applicationPid())
            .toUtf8());
  write(serverProgram(),
        QStringLiteral("#!/bin/sh\n"
                       "exec %1 +set com_basegame baseoa +set fs_basepath %2 +set fs_homepath '%3' "
                       "+set com_legacyprotocol 71 +set com_protocol 71 \"$@\"\n")
            .arg(QString::fromLatin1(EngineSupport::kEngine),
                 QString::fromLatin1(EngineSupport::kData), game())
            .toUtf8());
}

// The body runs before FDir is destroyed, so client.pid can still be read.
ClientHome::~ClientHome() { endClient(); }

void ClientHome::endClient() {
  const pid_t pid = clientPid();
  // Zero stands for a missing or empty pid file; kill() with 0 would signal the test's own process
  // group.
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  QElapsedTimer timer;
  timer.start();
  while (::kill(pid, 0) == 0 && timer.elapsed() < 3000) QThread::msleep(50);
  ::kill(pid, SIGKILL);
}

pid_t ClientHome::clientPid() const {
  QFile file(game() + QStringLiteral("/client.pid"));
  return file.open(QIODevice::ReadOnly) ? pid_t(file.readAll().trimmed().toInt()) : 0;
}

QString ClientHome::console() const { return read(game() + QStringLiteral("/console.log")); }
QString ClientHome::gamesLog() const { return read(baseoa() + QStringLiteral("/games.log")); }

}  // namespace TestSupport
