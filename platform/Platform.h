#pragma once
// Everything that differs between operating systems lives here: where the
// program's own files are, how paths are joined, and how the game is started.
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace Platform {

// The folder of the running executable, with its trailing separator.
QString exeFolder();
// Tests point the program at a folder of their own.
void setExeFolderOverride(const QString& folder);

// The native separator used wherever paths are joined ('/' on Linux).
QChar separator();

// The game program started when [Options] gameprogram is not set.
QString defaultGameProgram();
// The game's baseq3 folder offered when none is stored.
QString defaultBaseq3Dir();

// Starts a program without waiting for it, in the given working folder,
// without a shell, with the environment of this program. Program, arguments
// and folder are bytes and reach the system exactly as given, so a name that
// is not UTF-8 arrives as the catalogue spells it. Returns an empty text on
// success, else the reason.
QString startDetached(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& workingFolder);

}  // namespace Platform
