// SPDX-License-Identifier: MIT
#include "script/ScriptWriter.h"

#include "platform/SafeFile.h"

QString memoLine(const std::string& bytes) {
  // The length is passed along so that a zero byte inside the line does not end it.
  return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

QStringList memoLines(const std::vector<std::string>& lines) {
  QStringList out;
  out.reserve(qsizetype(lines.size()));
  for (const std::string& line : lines) out << memoLine(line);
  return out;
}

// Reverses memoLine, which holds as long as the line has no character above 255; Latin-1 cannot
// represent those.
QByteArray memoBytes(const QString& line) { return line.toLatin1(); }

QString writeScriptFile(const QString& path, const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) {
    bytes += memoBytes(line);
    // The last line gets its line end too.
    bytes += "\r\n";
  }
  return replaceFile(path, bytes);
}

QString scriptPath(const QString& baseDir, const QString& name, QChar separator) {
  return baseDir + separator + name + QStringLiteral(".cfg");
}
