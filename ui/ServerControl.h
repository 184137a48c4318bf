// SPDX-License-Identifier: MIT
#pragma once
// The dedicated server the window runs: started by "Create & run Q3A" when the
// "Server" page says "Dedicated server", watched on that page, joined by the
// player's own game once it answers, stopped from the page or when the
// window closes, and found again at the next start when it was kept running.
#include <QObject>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "host/ServerProcess.h"

class QWidget;
class TServerPage;

// The dedicated server that belongs to the game program `gameProgram` (as
// [Options] holds it; empty: the platform's) of the base folder `baseDir`;
// empty when none is known.
QString derivedServerProgram(const QString& gameProgram, const QString& baseDir);

class TServerControl : public QObject {
  Q_OBJECT
 public:
  TServerControl(TServerPage* page, QWidget* window);
  ~TServerControl() override;

  struct Launch {
    QString program;                   // the server program
    std::string commandLine;           // its arguments, as the game reads them
    std::vector<std::string> console;  // typed into its console once it runs
    std::string rconPassword;
    int port = 27960;
    QString folder;                    // the game folder: the server's current folder
    // The player's game, started once the server answers (when `join`).
    bool join = true;
    QString baseDir, gameProgram;
    std::string joinCommandLine;
    // In team rules the player's name and side (0 red, 1 blue; -1 none): the
    // server puts the player there once it is in.
    std::string playerName;
    int side = -1;
  };
  // Starts the server (a running one is stopped first); a fault that stops
  // it before anything runs is thrown as the box's text.
  void run(const Launch& launch);
  bool running() const;
  Host::ServerProcess& process() { return *FServer; }
  // Closing the window: asks what becomes of a running server; false when
  // the user cancels.
  bool mayClose();
  // A server kept at the last close that still answers is shown again.
  void findKept();

 private:
  void started();
  void failed(const QString& why);
  void showStatus();
  void stop();
  void replace();

  TServerPage* FPage;
  QWidget* FWindow;
  std::unique_ptr<Host::ServerProcess> FServer;
  Launch FLaunch;
};
