// SPDX-License-Identifier: MIT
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

// The folder of the program's own files (KORVENTA.INI, maps/, players/), with
// its trailing separator. A copy whose KORVENTA.INI stands beside the
// executable is portable and keeps everything there, as on Windows always;
// otherwise the files live in the user's data folder,
// $XDG_DATA_HOME/q3a-tarvenol/ (~/.local/share/q3a-tarvenol/), which is made
// when it is missing. Decided once per run.
QString dataFolder();
// The rule itself: the executable's folder when it holds KORVENTA.INI, else
// the user's folder (both with their trailing separator).
QString dataFolderFor(const QString& exeFolder, const QString& userFolder);
// Tests point the program at a folder of their own.
void setDataFolderOverride(const QString& folder);
// When the user's folders cannot be known, the data folder is empty, nothing
// is made, and this says why: HOME empty or not an absolute path. Empty
// otherwise.
[[nodiscard]] QString homeProblem();
// The user's home and data folders as absolute paths: HOME, and
// $XDG_DATA_HOME when it is an absolute path, else <home>/.local/share (a
// relative or empty XDG_DATA_HOME is ignored, as the base-directory rules
// say). Both empty when HOME is empty or relative.
QString userHome();
QString userDataHome();

// What a path that should be a folder is instead, or empty when it is a
// folder: "is a file, not a folder", "is a link to \"<target>\", which does
// not exist", "does not exist".
QString notAFolder(const QString& path);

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
[[nodiscard]] QString startDetached(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& workingFolder);

}  // namespace Platform
