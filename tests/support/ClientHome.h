// SPDX-License-Identifier: MIT
#pragma once
// A home folder for the real OpenArena client (Debian's openarena) in a test,
// as on a player's machine: Debian's launcher keeps the game's files in
// $HOME/.openarena, so the test's own HOME gives the client a fresh folder.
// The base folder is <home>/.openarena/baseoa, six letters like baseq3; the
// game folder <home>/.openarena holds the game program, a wrapper that starts
// the client on the test's display, keeps its console in a log and never lets
// it outlive the test, and a server program that starts the dedicated server
// (Debian's openarena-server) with the same home, so that both read the
// script and the server writes its games.log there. The small window and the
// silence are set in autoexec.cfg, not on the command line: the engine takes
// at most 31 "+" commands.
#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace TestSupport {

class ClientHome {
 public:
  // `autoexec` is added to the client's autoexec.cfg.
  explicit ClientHome(const QString& display, const QByteArray& autoexec = QByteArray());
  ~ClientHome();  // ends the client
  void endClient();  // SIGTERM, and SIGKILL when it is still there 3 s later
  QString game() const { return FDir.path() + QStringLiteral("/.openarena"); }
  QString baseoa() const { return game() + QStringLiteral("/baseoa"); }
  QString serverProgram() const { return game() + QStringLiteral("/oa-server"); }
  pid_t clientPid() const;
  QString console() const;   // the client's
  QString gamesLog() const;  // the server's log, written where the game finds the script

 private:
  QTemporaryDir FDir;
};

}  // namespace TestSupport
