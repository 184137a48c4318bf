// SPDX-License-Identifier: MIT
#pragma once
// The game's start: the game folder of a base folder, the game program and its
// own arguments, and starting it there with the launch arguments.
#include <QString>
#include <string>
#include <vector>

// The game folder of a baseq3 folder: its last six characters taken off, then
// cut back to (and keeping) the last separator; empty when none is left.
QString gameFolderOf(const QString& baseDir, QChar separator);

// Where the game program is looked for: an absolute path as it is, anything
// else inside the given folder.
QString gameProgramPath(const QString& program, const QString& folder);

// The game's command from [Options] gameprogram. A value that names an
// existing file as a whole is that program, blanks and all. Otherwise it is
// split like the launch arguments: the first part is the program, the others
// are arguments of its own that go before the launch arguments (such as
// "/usr/bin/flatpak run ws.openarena.OpenArena"). The program is looked for as
// gameProgramPath says.
struct GameCommand {
  QString program;
  std::vector<std::string> arguments;
};
GameCommand gameCommand(const QString& value, const QString& folder);

// How a start of the game went.
struct GameLaunch {
  enum class Outcome {
    Started,
    FolderNotEntered,  // the game folder could not be made the current folder
    ProgramMissing,    // no file at the program's path
    NotStarted,        // the system did not start it
  };
  Outcome outcome = Outcome::Started;
  QString folder;   // the game folder ("" when the base folder has none)
  QString program;  // the program's path, once looked for
  QString reason;   // NotStarted, FolderNotEntered: the system's reason
};

// Makes the game folder of `baseDir` the current folder (when it has one),
// looks for the game program `programValue` there (as gameCommand) and starts
// it without waiting, without a shell, with its own arguments followed by the
// launch arguments split from `commandLine` (bytes, as they go out).
GameLaunch launchGame(const QString& baseDir, QChar separator, const QString& programValue,
                      const std::string& commandLine);
