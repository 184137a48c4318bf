// SPDX-License-Identifier: MIT
#include "ui/ServerControl.h"

#include <QFileInfo>
#include <QStringList>

#include "host/ServerPrograms.h"
#include "host/ServerStatus.h"
#include "platform/Platform.h"
#include "script/ArgSplit.h"
#include "script/GameLaunch.h"
#include "ui/Caption.h"
#include "ui/Dialogs.h"
#include "ui/Guard.h"
#include "ui/pages/ServerPage.h"

namespace {

// Runs a dedicated server for the window and mirrors it on the server page. run() stops a running
// server, has replace() put a fresh Host::ServerProcess in FServer with its signals wired to the
// page, and starts it; started() then launches the game if FLaunch asks to join. A start refused
// at once is thrown as TError, while later failures arrive by signal and end in a message.
// mayClose() settles whether the server is stopped or kept, and findKept() adopts a kept one.
QString uptimeText(qint64 seconds) {
  return QStringLiteral("%1:%2")
      .arg(seconds / 60)
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString derivedServerProgram(const QString& gameProgram, const QString& baseDir) {
  // An empty setting stands for the platform's default game program.
  const QString value = gameProgram.isEmpty() ? Platform::defaultGameProgram() : gameProgram;
  const GameCommand game = gameCommand(value, gameFolderOf(baseDir, Platform::separator()));
  // A game command with arguments of its own yields no server program; the caller gets an empty
  // text.
  if (!game.arguments.empty()) return QString();
  return QString::fromStdString(Host::serverProgramFor(game.program.toStdString()));
}

TServerControl::TServerControl(TServerPage* page, QWidget* window)
    : QObject(window), FPage(page), FWindow(window) {
  // Comes first because the handlers below, and running(), use FServer without a null test.
  replace();
  connect(FPage, &TServerPage::stopClicked, this, [this] { guarded(FWindow, [this] { stop(); }); });
  connect(FPage, &TServerPage::commandEntered, this, [this](const QString& command) {
    guarded(FWindow, [&] {
      // The returned text is empty on success and otherwise says why the command was refused.
      const QString reason = FServer->send(command);
      if (!reason.isEmpty()) throw TError(reason);
    });
  });
}

TServerControl::~TServerControl() {
  // The page may be gone already: the server's last words are not shown.
  if (FServer) QObject::disconnect(FServer.get(), nullptr, this, nullptr);
}

// A fresh process object for each server, its signals shown on the page.
void TServerControl::replace() {
  // The assignment below destroys the old process object; cut off first, it can no longer write
  // its last state over that of the new server.
  if (FServer) QObject::disconnect(FServer.get(), nullptr, this, nullptr);
  FServer = std::make_unique<Host::ServerProcess>();
  // The raw pointer in the console handler cannot outlive its object, since Qt drops a connection
  // together with its sender.
  Host::ServerProcess* server = FServer.get();
  connect(server, &Host::ServerProcess::started, this, [this] { started(); });
  connect(server, &Host::ServerProcess::failed, this, [this](const QString& why) { failed(why); });
  connect(server, &Host::ServerProcess::statusChanged, this, [this] { showStatus(); });
  connect(server, &Host::ServerProcess::consoleChanged, this,
          [this, server] { FPage->showConsole(server->consoleLines()); });
  connect(server, &Host::ServerProcess::stopped, this, [this](int code) {
    FPage->showState(QStringLiteral("Stopped with exit code %1.").arg(code), false);
    FPage->showPlayers({});
  });
}

bool TServerControl::running() const {
  return FServer->state() != Host::ServerProcess::State::Stopped;
}

void TServerControl::run(const Launch& launch) {
  if (running()) stop();
  replace();
  // Stored before start(), because started() reads it to decide whether to join.
  FLaunch = launch;
  Host::ServerProcess::Start start;
  start.program = launch.program;
  for (const std::string& argument : splitArguments(launch.commandLine))
    start.arguments << QString::fromStdString(argument);
  start.workingFolder = launch.folder;
  start.console = launch.console;
  start.port = launch.port;
  start.rconPassword = launch.rconPassword;
  if (launch.join) {
    start.joinName = launch.playerName;
    start.joinSide = launch.side;
  }
  // Clears what the previous server left on the page.
  FPage->showConsole({});
  FPage->showPlayers({});
  const QString reason = FServer->start(start);
  if (!reason.isEmpty()) {
    FPage->showState(QStringLiteral("Not started."), false);
    QString text = reason;
    const std::string package = Host::debianPackageOf(launch.program.toStdString());
    // The hint is added just when a package is known and the program is not a file; a program that
    // is there but failed to start gets the plain reason.
    if (!package.empty() && !QFileInfo(launch.program).isFile())
      text += QStringLiteral(" Debian's package %1 brings it: sudo apt-get install %1")
                  .arg(QString::fromStdString(package));
    throw TError(text);
  }
  // An empty reason means no more than that the start is under way; the started or failed signal
  // replaces this text.
  FPage->showState(QStringLiteral("Starting on port %1\u2026").arg(launch.port), true);
}

void TServerControl::started() {
  showStatus();
  // The game is launched from here, not from run(), so that it joins once the server has reported
  // its start.
  if (!FLaunch.join) return;
  const GameLaunch game = launchGame(FLaunch.baseDir, Platform::separator(), FLaunch.gameProgram,
                                     FLaunch.joinCommandLine);
  // The server keeps running when the game fails to start, so this is a warning and not an error.
  if (game.outcome != GameLaunch::Outcome::Started)
    Dialogs::message(FWindow, Dialogs::Icon::Warning, programCaption(),
                     QStringLiteral("The server runs, but the game program \"") + game.program +
                         QStringLiteral("\" could not be started to join it") +
                         (game.reason.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + game.reason));
}

void TServerControl::failed(const QString& why) {
  FPage->showState(QStringLiteral("Not started."), false);
  // Arrives by signal, after run() has returned, so there is no caller left to throw to.
  Dialogs::message(FWindow, Dialogs::Icon::Warning, programCaption(), why);
}

void TServerControl::showStatus() {
  const auto& status = FServer->status();
  QString state = QStringLiteral("Running on port %1").arg(FServer->port());
  if (status) state += QStringLiteral(", map ") + QString::fromStdString(Host::plainName(status->map()));
  // Minutes are not carried into hours: 125 seconds show as 2:05 and 3,725 as 62:05. Without a
  // status yet, the map is left out and the list of players is empty.
  state += QStringLiteral(", up %1.").arg(uptimeText(FServer->uptimeSeconds()));
  FPage->showState(state, true);
  std::vector<TServerPage::Player> players;
  if (status)
    for (const Host::StatusPlayer& p : status->players)
      players.push_back({QString::fromStdString(Host::plainName(p.name)), p.score, p.ping});
  FPage->showPlayers(players);
}

void TServerControl::stop() {
  if (!running()) return;
  FServer->stop();
}

bool TServerControl::mayClose() {
  if (!running()) return true;
  const int answer = Dialogs::choose(
      FWindow, Dialogs::Icon::Information, programCaption(),
      QStringLiteral("The dedicated server on port %1 is still running.").arg(FServer->port()),
      QStringLiteral("Stop the server"), QStringLiteral("Keep it running"), QStringLiteral("Cancel"),
      Dialogs::Yes);
  // Cancel answers false, which leaves the server as it is.
  if (answer == Dialogs::Abort) return false;
  if (answer == Dialogs::Yes) {
    FServer->stop();
    return true;
  }
  const QString reason = FServer->keep();
  // If keeping fails the server is stopped, and the answer is still true: the user has already
  // agreed to close.
  if (!reason.isEmpty()) {
    Dialogs::message(FWindow, Dialogs::Icon::Warning, programCaption(),
                     QStringLiteral("The server cannot be kept for the next start: ") + reason +
                         QStringLiteral(" It is stopped."));
    FServer->stop();
  }
  return true;
}

void TServerControl::findKept() {
  const std::optional<Host::KeptServer> kept = Host::findKeptServer(Platform::dataFolder());
  if (!kept) return;
  // Adopting needs a fresh process object whose signals are already connected to the page.
  replace();
  FServer->adopt(*kept);
  FPage->showState(QStringLiteral("Running on port %1 (kept from the last run).").arg(kept->port),
                   true);
}
