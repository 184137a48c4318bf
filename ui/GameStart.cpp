// SPDX-License-Identifier: MIT
#include "ui/GameStart.h"

#include "platform/Platform.h"
#include "script/GameLaunch.h"
#include "ui/Caption.h"
#include "ui/Dialogs.h"
#include "ui/Guard.h"

// Launches the game program and turns each outcome of launchGame into what the player sees. A
// start is silent, and a program that is missing or won't run gives a warning box and a normal
// return, so the caller isn't told of it. Only a folder that can't be entered throws, so a signal
// handler calls this inside guarded(). The switch has no default: a new outcome would pass
// silently until it gets a case.
void startGame(QWidget* window, const QString& baseFolder, const QString& programValue,
               const std::string& commandLine, const QString& notPlayed) {
  // A program may be followed by arguments of its own (a Flatpak's "run <id>").
  const QString program = programValue.isEmpty() ? Platform::defaultGameProgram() : programValue;
  const GameLaunch launch = launchGame(baseFolder, Platform::separator(), program, commandLine);
  switch (launch.outcome) {
    case GameLaunch::Outcome::Started:
      break;
    case GameLaunch::Outcome::FolderNotEntered:
      throw TError(QStringLiteral("Cannot change to the folder \"") + launch.folder +
                   QStringLiteral("\": ") + launch.reason + QLatin1Char('.'));
    case GameLaunch::Outcome::ProgramMissing:
      Dialogs::message(window, Dialogs::Icon::Warning, programCaption(),
                       QStringLiteral("The game program \"") + launch.program +
                           QStringLiteral("\" was not found. ") + notPlayed);
      break;
    case GameLaunch::Outcome::NotStarted:
      Dialogs::message(window, Dialogs::Icon::Warning, programCaption(),
                       QStringLiteral("The game program \"") + launch.program +
                           QStringLiteral("\" could not be started: ") + launch.reason);
      break;
  }
}
