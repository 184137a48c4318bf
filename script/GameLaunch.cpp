// SPDX-License-Identifier: MIT
#include "script/GameLaunch.h"

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/Platform.h"
#include "script/ArgSplit.h"

// Taking off six characters removes a final "baseq3": "/games/q3/baseq3" with '/' gives
// "/games/q3/", which already ends in the separator and is kept whole.
QString gameFolderOf(const QString& baseDir, QChar separator) {
  // The floor of 0 matters for a base folder shorter than six characters, because left() with a
  // negative count returns the whole text.
  QString folder = baseDir.left(qMax(qsizetype(0), baseDir.size() - 6));
  // With no separator left, lastIndexOf gives -1, so left(0) yields the empty folder that
  // launchGame checks for.
  return folder.left(folder.lastIndexOf(separator) + 1);
}

QString gameProgramPath(const QString& program, const QString& folder) {
  if (QFileInfo(program).isAbsolute()) return program;
  return QDir(folder).absoluteFilePath(program);
}

GameCommand gameCommand(const QString& value, const QString& folder) {
  GameCommand command;
  command.program = gameProgramPath(value, folder);
  // The whole value is tried before any splitting, so a path with blanks needs no quotes.
  if (QFileInfo(command.program).isFile()) return command;
  std::vector<std::string> parts = splitArguments(QFile::encodeName(value).toStdString());
  // Without a second part there are no arguments to separate, so the program keeps the path made
  // from the whole value.
  if (parts.size() < 2) return command;
  command.program = gameProgramPath(QFile::decodeName(parts.front().c_str()), folder);
  command.arguments.assign(parts.begin() + 1, parts.end());
  return command;
}

GameLaunch launchGame(const QString& baseDir, QChar separator, const QString& programValue,
                      const std::string& commandLine) {
  GameLaunch launch;
  launch.folder = gameFolderOf(baseDir, separator);
  // The folder has to be entered first: gameCommand and startDetached below both work from
  // currentPath(). An empty folder leaves the current one as it is.
  if (!launch.folder.isEmpty() && !QDir::setCurrent(launch.folder)) {
    // errno is saved at once, since the calls that follow may change it.
    const int error = errno;
    launch.outcome = GameLaunch::Outcome::FolderNotEntered;
    launch.reason = QString::fromLocal8Bit(std::strerror(error));
    return launch;
  }
  // The game: looked for in the game folder (now the current folder) unless
  // it is given with its full path; started directly, without a shell.
  const GameCommand command = gameCommand(programValue, QDir::currentPath());
  // Set ahead of the file check, so a ProgramMissing result still carries the path that was tried.
  launch.program = command.program;
  if (!QFileInfo(launch.program).isFile()) {
    launch.outcome = GameLaunch::Outcome::ProgramMissing;
    return launch;
  }
  // The arguments go out as the bytes they are made of.
  std::vector<std::string> arguments = command.arguments;
  for (std::string& argument : splitArguments(commandLine)) arguments.push_back(std::move(argument));
  // An empty reason means the start succeeded, and the outcome then keeps its default, Started.
  launch.reason = Platform::startDetached(QFile::encodeName(launch.program).toStdString(), arguments,
                                          QFile::encodeName(QDir::currentPath()).toStdString());
  if (!launch.reason.isEmpty()) launch.outcome = GameLaunch::Outcome::NotStarted;
  return launch;
}
