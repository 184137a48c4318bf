// SPDX-License-Identifier: MIT
#include "platform/Platform.h"
#include "platform/Caption.h"
#include "platform/CataloguePath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QProcess>
#include <QSysInfo>

#ifndef Q_OS_WIN
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
// Works out the program's folders and starts the game, with a Windows and a POSIX branch where the
// two differ. dataFolder takes an override first, else settles once on the executable's folder or
// one under userDataHome, which builds on userHome and homeProblem. An empty text means no usable
// folder from the folder functions, but success from homeProblem, notAFolder and startDetached.
// The override is read at each dataFolder call, so it wins even after the folder has been settled.
extern char** environ;
#endif

namespace Platform {
namespace {
QString& overrideFolder() {
  static QString folder;
  return folder;
}
// "/opt/q3" becomes "/opt/q3/", and "/" stays as it is. An empty folder would turn into the root,
// so dataFolder tests for emptiness before calling this.
QString withSeparator(QString folder) {
  folder = QDir::toNativeSeparators(folder);
  if (!folder.endsWith(separator())) folder += separator();
  return folder;
}
}  // namespace

QString exeFolder() { return withSeparator(QCoreApplication::applicationDirPath()); }

QString dataFolderFor(const QString& exeFolder, const QString& userFolder) {
#ifdef Q_OS_WIN
  Q_UNUSED(userFolder);
  return exeFolder;
#else
  if (QFileInfo::exists(cataloguePathIn(exeFolder))) return exeFolder;
  return userFolder;
#endif
}

QString homeProblem() {
#ifdef Q_OS_WIN
  return QString();
#else
  const QByteArray home = qgetenv("HOME");
  if (home.isEmpty())
    return QStringLiteral("The home folder is not known: the environment variable HOME is "
                          "empty or not set. %1 keeps its catalogue and settings in the home "
                          "folder; set HOME to it and start the program again.")
        .arg(programCaption());
  if (!home.startsWith('/'))
    return QStringLiteral("The home folder \"%1\" is not an absolute path (HOME must start "
                          "with \"/\"). %2 keeps its catalogue and settings in the home "
                          "folder; set HOME to it and start the program again.")
        .arg(QFile::decodeName(home), programCaption());
  return QString();
#endif
}

QString userHome() {
  if (!homeProblem().isEmpty()) return QString();
#ifdef Q_OS_WIN
  return QDir::homePath();
#else
  return QDir::cleanPath(QFile::decodeName(qgetenv("HOME")));
#endif
}

QString userDataHome() {
  const QString home = userHome();
  if (home.isEmpty()) return QString();
#ifndef Q_OS_WIN
  const QString xdg = QFile::decodeName(qgetenv("XDG_DATA_HOME"));
  if (xdg.startsWith(QLatin1Char('/'))) return QDir::cleanPath(xdg);
  return home + QStringLiteral("/.local/share");
#else
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#endif
}

QString notAFolder(const QString& path) {
  const QFileInfo info(path);
  if (info.isDir()) return QString();
  // exists() follows links, so a dangling link counts as missing there; it has to be told apart
  // before the last line calls it nonexistent.
  if (info.isSymLink() && !info.exists())
    return QStringLiteral("is a link to \"%1\", which does not exist").arg(info.symLinkTarget());
  if (info.exists()) return QStringLiteral("is a file, not a folder");
  return QStringLiteral("does not exist");
}

QString dataFolder() {
  if (!overrideFolder().isEmpty()) return withSeparator(overrideFolder());
  // Settled at the first call without an override: a catalogue put beside the executable later
  // changes nothing until the next start.
  static const QString folder = [] {
    const QString user = userDataHome();
    // Without a home folder only a portable copy has a place for its files.
    if (user.isEmpty())
      return QFileInfo::exists(cataloguePathIn(exeFolder())) ? exeFolder() : QString();
    const QString chosen =
        dataFolderFor(exeFolder(), withSeparator(user + QStringLiteral("/q3a-tarvenol")));
    QDir().mkpath(chosen);
    return chosen;
  }();
  return folder;
}

void setDataFolderOverride(const QString& folder) { overrideFolder() = folder; }

QChar separator() { return QDir::separator(); }

QString defaultGameProgram() {
#ifdef Q_OS_WIN
  return QStringLiteral("quake3.exe");
#else
  // The ioquake3 engine names its client after the machine it runs on.
  QString arch = QSysInfo::currentCpuArchitecture();
  if (arch == QLatin1String("x86_64")) return QStringLiteral("ioquake3.x86_64");
  // Qt's name for 32-bit x86 differs from the suffix used here; other names pass through, so
  // "arm64" gives "ioquake3.arm64".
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

#ifdef Q_OS_WIN
QString startDetached(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& workingFolder) {
  // Text in the system's code page is what the game's command line holds.
  QStringList args;
  for (const std::string& argument : arguments) args << QString::fromLocal8Bit(argument);
  QProcess process;
  process.setProgram(QString::fromLocal8Bit(program));
  process.setArguments(args);
  process.setWorkingDirectory(QString::fromLocal8Bit(workingFolder));
  if (process.startDetached()) return QString();
  return process.errorString();
}
#else
QString startDetached(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& workingFolder) {
  // Everything the new process needs is made before forking: in the forked
  // child of a program with threads only async-signal-safe calls may run.
  std::vector<char*> argv;
  // The pointers borrow from the caller's strings, which outlive both forks. execve searches no
  // PATH and runs after chdir, so a relative program name is looked up from workingFolder.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const char* folder = workingFolder.c_str();

  // The game's errno comes back through this pipe when it cannot be started;
  // a successful exec closes it without a word.
  int report[2];
  // Close-on-exec is set as the pipe is made, so a program started by another thread meanwhile
  // cannot inherit an end and hold it open.
  if (::pipe2(report, O_CLOEXEC) != 0) return QString::fromLocal8Bit(std::strerror(errno));
  const pid_t child = ::fork();
  if (child < 0) {
    // Saved first, because close may overwrite errno.
    const int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    return QString::fromLocal8Bit(std::strerror(error));
  }
  if (child == 0) {
    // A child in a session of its own starts the game and ends at once, so
    // the game belongs to neither this program nor its terminal.
    ::close(report[0]);
    ::setsid();
    // The second fork orphans the game once its parent exits, so the system reaps it and this
    // program never has to.
    const pid_t game = ::fork();
    if (game == 0) {
      // Blocked and ignored signals survive exec; without this reset the game would inherit them
      // from this program.
      sigset_t none;
      ::sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      struct sigaction byDefault = {};
      byDefault.sa_handler = SIG_DFL;
      ::sigaction(SIGPIPE, &byDefault, nullptr);
      // A failed chdir skips the exec and reports its errno the same way: a missing working folder
      // comes back as ENOENT.
      if (::chdir(folder) == 0) ::execve(argv[0], argv.data(), environ);
      const int error = errno;
      [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
      ::_exit(127);
    }
    if (game < 0) {
      const int error = errno;
      [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
    }
    ::_exit(0);
  }
  ::close(report[1]);
  // With this process's write end closed, the read below meets end of file once the children's
  // copies are gone too.
  int status = 0;
  // Reaps the middle child, which exits right after its fork, so the wait is short and leaves no
  // zombie.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got = 0;
  // Blocks until the game's exec or exit closes the last write end: 0 bytes mean it started, a
  // whole int is the errno of the step that failed.
  do got = ::read(report[0], &error, sizeof error);
  while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got == ssize_t(sizeof error)) return QString::fromLocal8Bit(std::strerror(error));
  return QString();
}
#endif

}  // namespace Platform
