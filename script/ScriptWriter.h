// SPDX-License-Identifier: MIT
#pragma once
// Writing the script file, and its path.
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
[[nodiscard]] QString writeScriptFile(const QString& path, const QStringList& lines);

// The script's path: the baseq3 folder, one separator, the name, ".cfg".
QString scriptPath(const QString& baseDir, const QString& name, QChar separator);
