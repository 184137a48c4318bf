#include "script/ScriptWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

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
  QSaveFile file(path);
  // Unbuffered, so a short write shows at once and is never taken for success.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return file.errorString();
  if (file.write(bytes) != bytes.size()) {
    const QString reason = file.errorString();
    file.cancelWriting();
    return reason;
  }
  if (!file.commit()) return file.errorString();
  return QString();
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
