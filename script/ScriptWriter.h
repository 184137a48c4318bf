// SPDX-License-Identifier: MIT
#pragma once
// Writing the script file and the paths around the game's start.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

// The script memo holds each byte line as the QString whose code points are
// the bytes (Latin-1 mapping), so every byte 0..255 goes back out unchanged.
QString memoLine(const std::string& bytes);
QStringList memoLines(const std::vector<std::string>& lines);
QByteArray memoBytes(const QString& line);

// Writes every line followed by CR LF, no byte-order mark. The file is
// replaced only once it is completely written: on failure the old file stays
// as it was. Returns an empty text on success, else the reason.
QString writeScriptFile(const QString& path, const QStringList& lines);

// The script's path: the baseq3 folder, one separator, the name, ".cfg".
QString scriptPath(const QString& baseDir, const QString& name, QChar separator);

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
