/*
 * Answers where the program lives, which game program and data folder to assume on each system,
 * and starts a program that outlives this one; a folder override kept here takes precedence over
 * the real location.
 */
#include "app/Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSysInfo>

namespace Platform {
namespace {
// Empty means no override, so setting an empty string brings back the real folder.
QString& overrideFolder() {
  static QString folder;
  return folder;
}
QString withSeparator(QString folder) {
  // Converted before the test below, which looks for the native separator: on Windows "C:/"
  // becomes "C:\" and gains no second one.
  folder = QDir::toNativeSeparators(folder);
  if (!folder.endsWith(separator())) folder += separator();
  return folder;
}
}  // namespace

QString exeFolder() {
  if (!overrideFolder().isEmpty()) return withSeparator(overrideFolder());
  return withSeparator(QCoreApplication::applicationDirPath());
}

void setExeFolderOverride(const QString& folder) { overrideFolder() = folder; }

QChar separator() { return QDir::separator(); }

QString defaultGameProgram() {
#ifdef Q_OS_WIN
  return QStringLiteral("quake3.exe");
#else
  // The ioquake3 engine names its client after the machine it runs on.
  QString arch = QSysInfo::currentCpuArchitecture();
  if (arch == QLatin1String("x86_64")) return QStringLiteral("ioquake3.x86_64");
  // Qt reports 32-bit x86 as i386, while the engine's file name says x86.
  if (arch == QLatin1String("i386")) return QStringLiteral("ioquake3.x86");
  return QStringLiteral("ioquake3.") + arch;
#endif
}

QString defaultBaseq3Dir() {
#ifdef Q_OS_WIN
  return QStringLiteral("C:\\");
#else
  return QStringLiteral("/usr/local/games/quake3/baseq3");
#endif
}

// Returns an empty string once the program has started, else the error text; how the program later
// ends is not reported.
QString startDetached(const QString& program, const QStringList& arguments,
                      const QString& workingFolder) {
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setWorkingDirectory(workingFolder);
  qint64 pid = 0;
  if (process.startDetached(&pid)) return QString();
  return process.errorString();
}

}  // namespace Platform
