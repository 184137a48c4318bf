// SPDX-License-Identifier: MIT
#include "platform/SessionChild.h"
// The mechanics on Unix:
//
// The child is spawned with posix_spawn, so its exit code is known, in a
// session of its own (POSIX_SPAWN_SETSID). Its output goes to a file, not a
// pipe, and a child that dies with its parent (PR_SET_PDEATHSIG) is not used:
// neither may tie the child to this program's life, since that mark cannot be
// taken back and a child that was let go must run on.
//
// The guard is a small shell in a session of its own that waits on a pipe
// from this program. A line "keep" or "done" lets it end quietly; the end of
// its input without a line (this program is gone) makes it send SIGTERM to
// the child's process group. "done" is written before the ended child is
// collected, so the group it would signal can never be another's.
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
extern char** environ;
#endif

namespace Platform {

namespace {

#ifdef Q_OS_UNIX
QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Writes without dying of SIGPIPE when the reader is gone: the signal is held
// back for this thread and, when the write raised it, taken away unseen.
bool writeAll(int fd, const QByteArray& bytes) {
  if (fd < 0) return false;
  sigset_t pipe, old;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, &old);
  qsizetype done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += n;
  }
  if (!ok && errno == EPIPE) {
    const timespec none{0, 0};
    while (sigtimedwait(&pipe, nullptr, &none) == SIGPIPE) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return ok;
}

// Spawns `argv` in a session of its own with `in` as its standard input and
// `out` as its output (both channels); the reason on failure.
QString spawn(const std::vector<QByteArray>& args, const QByteArray& folder, int in, int out,
              pid_t* pid) {
  std::vector<char*> argv;
  for (const QByteArray& a : args) argv.push_back(const_cast<char*>(a.constData()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_adddup2(&actions, in, 0);
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  posix_spawn_file_actions_adddup2(&actions, out, 2);
#ifdef __GLIBC__
  if (!folder.isEmpty()) posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
#else
  Q_UNUSED(folder);
#endif
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (const int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD}) sigaddset(&defaults, s);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
  flags |= POSIX_SPAWN_SETSID;
#endif
  posix_spawnattr_setflags(&attr, flags);
  const int error = posix_spawn(pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  return error == 0 ? QString() : systemReason(error);
}

int signalNumber(EndSignal signal) { return signal == EndSignal::Kill ? SIGKILL : SIGTERM; }

// Collects the process, retrying when a signal interrupts the wait.
int waitFor(qint64 pid) {
  int status = 0;
  while (::waitpid(pid_t(pid), &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}
#else
QString unsupported() {
  return QStringLiteral("Starting a program in a session of its own is not supported on this system.");
}
#endif

}  // namespace

#ifdef Q_OS_UNIX

SessionChild::~SessionChild() {
  closeFd(FOutput);
  closeFd(FInputRead);
  closeFd(FInput);
  closeFd(FGuardInput);
}

bool SessionChild::supported() { return true; }

QString SessionChild::openChannels(const QString& outputFile) {
  if (FOutput >= 0 || FInputRead >= 0 || FPid > 0) return QStringLiteral("The program's channels are already made.");
  const QByteArray path = QFile::encodeName(outputFile);
  const int out = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
  int in[2] = {-1, -1};
  if (out < 0 || ::pipe2(in, O_CLOEXEC) != 0) {
    const QString why = systemReason(errno);
    if (out >= 0) ::close(out);
    return why;
  }
  FOutput = out;
  FInputRead = in[0];
  FInput = in[1];
  return QString();
}

QString SessionChild::start(const QString& program, const QStringList& arguments, const QString& folder) {
  if (FOutput < 0 || FInputRead < 0) return QStringLiteral("The program's channels are not made.");
  std::vector<QByteArray> args{QFile::encodeName(program)};
  for (const QString& a : arguments) args.push_back(a.toLocal8Bit());
  pid_t pid = 0;
  const QString why = spawn(args, QFile::encodeName(folder), FInputRead, FOutput, &pid);
  // The child holds its own copies now; this program keeps only the writing end.
  closeFd(FInputRead);
  closeFd(FOutput);
  if (!why.isEmpty()) {
    closeFd(FInput);
    return why;
  }
  FPid = pid;
  ::fcntl(FInput, F_SETFL, ::fcntl(FInput, F_GETFL) | O_NONBLOCK);
  return QString();
}

void SessionChild::armGuard() {
  if (FPid <= 0 || FGuard > 0) return;
  int guardIn[2] = {-1, -1};
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null >= 0 && ::pipe2(guardIn, O_CLOEXEC) == 0) {
    pid_t guard = 0;
    const std::vector<QByteArray> guardArgs{
        "/bin/sh", "-c", "read -r word; [ \"$word\" = keep ] || [ \"$word\" = done ] || kill -TERM -\"$1\"",
        "tarvenol-server-guard", QByteArray::number(FPid)};
    if (spawn(guardArgs, QByteArray(), guardIn[0], null, &guard).isEmpty()) {
      FGuard = guard;
      FGuardInput = guardIn[1];
    } else {
      ::close(guardIn[1]);
    }
    ::close(guardIn[0]);
  }
  if (null >= 0) ::close(null);
}

void SessionChild::releaseGuard(const char* word) {
  if (FGuardInput >= 0) {
    writeAll(FGuardInput, QByteArray(word) + '\n');
    closeFd(FGuardInput);
  }
  if (FGuard > 0) {
    waitFor(FGuard);
    FGuard = 0;
  }
}

bool SessionChild::write(const QByteArray& bytes) { return writeAll(FInput, bytes); }

bool SessionChild::ended() const {
  if (FPid <= 0) return true;
  siginfo_t info{};
  return ::waitid(P_PID, id_t(FPid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
}

int SessionChild::collect() {
  releaseGuard("done");
  if (FPid <= 0) return -1;
  const int status = waitFor(FPid);
  FPid = 0;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

void SessionChild::signalGroup(EndSignal signal) {
  if (FPid > 0) ::kill(-pid_t(FPid), signalNumber(signal));
}

void SessionChild::keep() {
  releaseGuard("keep");
  closeFd(FInput);
  FPid = 0;
}

bool processAlive(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) == 0; }

bool processRunsProgram(qint64 pid, const QString& name) {
  if (!processAlive(pid)) return false;
#ifdef Q_OS_LINUX
  const QString proc = QStringLiteral("/proc/%1").arg(pid);
  // /proc's files tell no size: read a bounded piece.
  QFile cmdline(proc + QStringLiteral("/cmdline"));
  if (cmdline.open(QIODevice::ReadOnly) && cmdline.read(64 * 1024).contains(QFile::encodeName(name))) return true;
  return QFileInfo(proc + QStringLiteral("/exe")).symLinkTarget().contains(name);
#else
  Q_UNUSED(name);
  return true;
#endif
}

void signalProcess(qint64 pid, EndSignal signal) {
  if (pid > 0) ::kill(pid_t(pid), signalNumber(signal));
}

void collectEndedChild(qint64 pid) {
  if (pid <= 0) return;
  // Another's process answers ECHILD at once and is left. Our own child may
  // be told to end and still be between letting go of its memory (its
  // /proc entry no longer names its program) and becoming a zombie: it is
  // waited for a moment, never blocking on one that goes on running.
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    const pid_t got = ::waitpid(pid_t(pid), nullptr, WNOHANG);
    if (got < 0 && errno == EINTR) continue;
    if (got != 0 || waited.elapsed() >= 2000) return;
    QThread::msleep(20);
  }
}

#else

SessionChild::~SessionChild() = default;
bool SessionChild::supported() { return false; }
QString SessionChild::openChannels(const QString&) { return unsupported(); }
QString SessionChild::start(const QString&, const QStringList&, const QString&) { return unsupported(); }
void SessionChild::armGuard() {}
void SessionChild::releaseGuard(const char*) {}
bool SessionChild::write(const QByteArray&) { return false; }
bool SessionChild::ended() const { return true; }
int SessionChild::collect() { return -1; }
void SessionChild::signalGroup(EndSignal) {}
void SessionChild::keep() {}

bool processAlive(qint64 pid) { return pid > 0; }
bool processRunsProgram(qint64 pid, const QString&) { return processAlive(pid); }
void signalProcess(qint64, EndSignal) {}
void collectEndedChild(qint64) {}

#endif

bool SessionChild::waitEnded(int ms) const {
  QElapsedTimer t;
  t.start();
  while (!ended()) {
    if (t.elapsed() >= ms) return false;
    QThread::msleep(20);
  }
  return true;
}

}  // namespace Platform
