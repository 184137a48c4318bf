// SPDX-License-Identifier: MIT
#include "script/ScriptWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/SafeFile.h"
#include "script/ArgSplit.h"

QString memoLine(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

QStringList memoLines(const std::vector<std::string>& lines) {
  QStringList out;
  out.reserve(qsizetype(lines.size()));
  for (const std::string& line : lines) out << memoLine(line);
  return out;
}

QByteArray memoBytes(const QString& line) { return line.toLatin1(); }

QString writeScriptFile(const QString& path, const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) {
    bytes += memoBytes(line);
    bytes += "\r\n";
  }
  return replaceFile(path, bytes);
}

QString scriptPath(const QString& baseDir, const QString& name, QChar separator) {
  return baseDir + separator + name + QStringLiteral(".cfg");
}

QString gameFolderOf(const QString& baseDir, QChar separator) {
  QString folder = baseDir.left(qMax(qsizetype(0), baseDir.size() - 6));
  return folder.left(folder.lastIndexOf(separator) + 1);
}

QString gameProgramPath(const QString& program, const QString& folder) {
  if (QFileInfo(program).isAbsolute()) return program;
  return QDir(folder).absoluteFilePath(program);
}

GameCommand gameCommand(const QString& value, const QString& folder) {
  GameCommand command;
  command.program = gameProgramPath(value, folder);
  if (QFileInfo(command.program).isFile()) return command;
  std::vector<std::string> parts = splitArguments(QFile::encodeName(value).toStdString());
  if (parts.size() < 2) return command;
  command.program = gameProgramPath(QFile::decodeName(parts.front().c_str()), folder);
  command.arguments.assign(parts.begin() + 1, parts.end());
  return command;
}
