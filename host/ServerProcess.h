// SPDX-License-Identifier: MIT
#pragma once
// A dedicated server the program runs: started as a child process, watched
// through its console and the game's status query on 127.0.0.1, and stopped.
//
// Faults are named before anything starts where they can be (the program
// missing, the port in use), and a server that fails to start is never left
// behind: one that exits during start-up reports its exit code and its last
// console lines, one that does not answer the status query within the
// start-up time is stopped and says so. A server this object started never
// outlives stop() or the object, unless it was let go with keep().
#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUdpSocket>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/KeptServer.h"
#include "host/ServerStatus.h"

namespace Host {

class ServerProcess : public QObject {
  Q_OBJECT
 public:
  enum class State { Stopped, Starting, Running };

  struct Start {
    QString program;             // the server program (a wrapper is fine)
    QStringList arguments;       // split from ServerLaunch::commandLine
    QString workingFolder;       // the game folder, when there is one
    std::vector<std::string> console;  // typed into its console once it runs
    int port = 27960;
    std::string rconPassword;    // kept (readable by the user alone) with keep()
    int startSeconds = 10;       // how long the status query may stay unanswered
    // The player, put on side `joinSide` (0 red, 1 blue) when the console
    // shows it as a spectator after it connected (see spectatingPlayer);
    // -1: no side.
    std::string joinName;
    int joinSide = -1;
  };

  explicit ServerProcess(QObject* parent = nullptr);
  ~ServerProcess() override;  // stops a server it runs, unless kept

  // Checks what can be checked before anything starts and starts the server;
  // the reason when it could not even start (nothing then runs). The outcome
  // of the start-up comes as started() or failed().
  [[nodiscard]] QString start(const Start& start);
  // Takes over a server found again (a kept one that still answers).
  void adopt(const KeptServer& kept);

  State state() const { return FState; }
  int port() const;
  qint64 pid() const;
  std::optional<int> exitCode() const { return FExitCode; }
  qint64 uptimeSeconds() const;
  const std::optional<ServerStatus>& status() const { return FStatus; }
  // The last 200 lines of its console (only for a server this object started).
  QStringList consoleLines() const;

  // Sends a console command (its standard input, or rcon for an adopted server).
  [[nodiscard]] QString send(const QString& command);
  // Ends the server and waits until it is gone (at most a few seconds: quit,
  // then SIGTERM, then SIGKILL).
  void stop();
  // Lets the server run on after this object and the program: its record is
  // written for the next start.
  [[nodiscard]] QString keep();

 signals:
  void started();                 // the status query was answered
  void failed(const QString& why);  // start-up failed; nothing runs
  void stopped(int exitCode);     // ended by stop() or by itself after it ran (-1: not known, an adopted server)
  void statusChanged();           // a new status answer (every 2 s)
  void consoleChanged();

 private:
  void poll();
  void readConsole();
  void givePlayerSide(const std::string& line);
  void finished(int code);
  void fail(const QString& why);

  struct Child;  // the process this object started (ServerProcess.cpp)
  void endChild(bool emitSignals);
  void rcon(const QString& command);
  std::unique_ptr<Child> FChild;
  std::optional<KeptServer> FAdopted;
  QUdpSocket FSocket;
  QTimer FPoll;
  State FState = State::Stopped;
  Start FStart;
  qint64 FStartedAt = 0;
  int FStartMs = 0;
  int FTicks = 0;  // poll ticks since it started or was adopted
  std::optional<int> FExitCode;
  std::optional<ServerStatus> FStatus;
  std::deque<QString> FConsole;
  std::set<int> FSideGiven;  // clients put on their side since they connected
  QByteArray FPartial;
};

// Whether UDP port `port` can be taken on this machine; when not, `free`
// gets the next one from port + 1 that can.
bool portFree(int port, int* free = nullptr);

// Asks 127.0.0.1:<port> for its status, waiting at most `ms`.
std::optional<ServerStatus> queryStatus(int port, int ms = 1000);

}  // namespace Host
