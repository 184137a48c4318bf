// SPDX-License-Identifier: MIT
#include "host/ServerProcess.h"
// How a server runs, so that it can be stopped, watched, and also let go:
//
// The server is this program's own child (posix_spawn), so its exit code is
// known, but in a session of its own (setsid): a Ctrl+C in the terminal that
// started the program does not reach it. Its console goes to a log file in a
// private folder (0700), read from here as it grows, and its standard input
// is a pipe this object writes. Neither is tied to this program's life: a
// pipe for the output would kill a kept server with SIGPIPE once the program
// ends, and a child that dies with its parent (PR_SET_PDEATHSIG) could never
// be kept, since that mark cannot be taken back.
//
// What ends a server that was not kept when the program itself dies without
// stopping it (a crash, SIGKILL) is a small guard: a shell in a session of its
// own that waits on a pipe from this program. A line "keep" or "done" lets it
// end quietly; the end of its input without a line (this program is gone)
// makes it send SIGTERM to the server's process group. "done" is written
// before the ended server is collected, so the group it would signal can
// never be another's.
//
// keep() writes the record, lets the guard go and forgets the child: the log
// file is removed (the server writes on into the unlinked file, whose space is
// freed when it ends), its standard input ends (a console without input goes
// on running), and from then on only rcon reaches it.
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>

#include "platform/Platform.h"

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

namespace Host {

namespace {

constexpr int kConsoleLines = 200;
constexpr int kLineBytes = 1024;         // a longer console line is cut into pieces
constexpr qint64 kReadPerTick = 256 * 1024;  // console bytes read per tick at most
constexpr int kTickMs = 250;
constexpr int kRunningPollTicks = 8;     // the status every 2 s once it runs
constexpr int kFailLines = 20;

// A console line: UTF-8 when it is valid, else its bytes as Latin-1.
QString lineText(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(bytes);
}

bool hasLineEnd(const QString& text) {
  return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

#ifdef Q_OS_UNIX
// Writes without dying of SIGPIPE when the reader is gone: the signal is held
// back for this thread and, when the write raised it, taken away unseen.
bool writeAll(int fd, const QByteArray& bytes) {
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
  return error == 0 ? QString() : QString::fromLocal8Bit(std::strerror(error));
}
#endif

}  // namespace

struct ServerProcess::Child {
  qint64 pid = 0;
  int input = -1;   // the write end of its standard input
  qint64 guard = 0;
  int guardInput = -1;
  QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/tarvenol-server-XXXXXX")};
  QFile log;
  QElapsedTimer since;

  ~Child() {
#ifdef Q_OS_UNIX
    if (input >= 0) ::close(input);
    if (guardInput >= 0) ::close(guardInput);
#endif
  }
#ifdef Q_OS_UNIX
  // Ends the guard with `word` ("done" or "keep") and collects it.
  void releaseGuard(const char* word) {
    if (guardInput >= 0) {
      writeAll(guardInput, QByteArray(word) + '\n');
      ::close(guardInput);
      guardInput = -1;
    }
    if (guard > 0) {
      int status = 0;
      while (::waitpid(pid_t(guard), &status, 0) < 0 && errno == EINTR) {
      }
      guard = 0;
    }
  }
  // Whether the server has ended (still uncollected).
  bool ended() const {
    siginfo_t info{};
    return ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
  }
  // Collects the ended server: its exit code, 128 + the signal that ended it.
  int collect() {
    releaseGuard("done");
    int status = 0;
    while (::waitpid(pid_t(pid), &status, 0) < 0 && errno == EINTR) {
    }
    pid = 0;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
  }
  // Waits at most `ms` for the server to end.
  bool waitEnded(int ms) const {
    QElapsedTimer t;
    t.start();
    while (!ended()) {
      if (t.elapsed() >= ms) return false;
      QThread::msleep(20);
    }
    return true;
  }
#endif
};

ServerProcess::ServerProcess(QObject* parent) : QObject(parent) {
  FPoll.setInterval(kTickMs);
  connect(&FPoll, &QTimer::timeout, this, &ServerProcess::poll);
  connect(&FSocket, &QUdpSocket::readyRead, this, [this] {
    while (FSocket.hasPendingDatagrams()) {
      const QNetworkDatagram datagram = FSocket.receiveDatagram(64 * 1024);
      if (datagram.senderPort() != port()) continue;
      const QByteArray bytes = datagram.data();
      if (FAdopted && bytes.startsWith("\xff\xff\xff\xffprint\n")) {
        // An adopted server's answer to rcon: shown as its console.
        FPartial += bytes.mid(10);
        if (!FPartial.endsWith('\n')) FPartial += '\n';
        readConsole();
        continue;
      }
      std::optional<ServerStatus> status = parseStatus(bytes.toStdString());
      if (!status) continue;
      FStatus = std::move(status);
      if (FState == State::Starting) {
        FState = State::Running;
        emit started();
      } else if (FState == State::Running) {
        emit statusChanged();
      }
    }
  });
}

ServerProcess::~ServerProcess() {
  if (FState != State::Stopped) {
    FPoll.stop();
    endChild(false);
  }
}

int ServerProcess::port() const { return FAdopted ? FAdopted->port : FStart.port; }

qint64 ServerProcess::pid() const {
  if (FAdopted) return FAdopted->pid;
  return FChild ? FChild->pid : 0;
}

qint64 ServerProcess::uptimeSeconds() const {
  if (FState == State::Stopped) return 0;
  return std::max<qint64>(0, QDateTime::currentSecsSinceEpoch() - FStartedAt);
}

QStringList ServerProcess::consoleLines() const { return QStringList(FConsole.begin(), FConsole.end()); }

QString ServerProcess::start(const Start& start) {
  if (FState != State::Stopped) return QStringLiteral("A server already runs.");
  const QFileInfo program(start.program);
  if (start.program.isEmpty() || !program.exists())
    return QStringLiteral("The server program %1 is missing.").arg(start.program);
  if (!program.isFile() || !program.isExecutable())
    return QStringLiteral("The server program %1 is not a program this user may run.").arg(start.program);
  if (start.port < 1 || start.port > 65535)
    return QStringLiteral("The port %1 is not a port: ports go from 1 to 65535.").arg(start.port);
  int free = 0;
  if (!portFree(start.port, &free))
    return free > 0 ? QStringLiteral("The port %1 is in use by another program; port %2 is free.")
                          .arg(start.port)
                          .arg(free)
                    : QStringLiteral("The port %1 is in use by another program, and no port above it is free.")
                          .arg(start.port);
#ifdef Q_OS_UNIX
  auto child = std::make_unique<Child>();
  if (!child->folder.isValid())
    return QStringLiteral("No private folder for the server's console: %1").arg(child->folder.errorString());
  child->log.setFileName(child->folder.filePath(QStringLiteral("console.log")));
  const QByteArray logPath = QFile::encodeName(child->log.fileName());
  const int out = ::open(logPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
  int in[2] = {-1, -1};
  if (out < 0 || ::pipe2(in, O_CLOEXEC) != 0) {
    const QString why = QString::fromLocal8Bit(std::strerror(errno));
    if (out >= 0) ::close(out);
    return QStringLiteral("The server's console could not be made: %1").arg(why);
  }
  std::vector<QByteArray> args{QFile::encodeName(program.absoluteFilePath())};
  for (const QString& a : start.arguments) args.push_back(a.toLocal8Bit());
  pid_t pid = 0;
  QString why = spawn(args, QFile::encodeName(start.workingFolder), in[0], out, &pid);
  ::close(in[0]);
  ::close(out);
  if (!why.isEmpty()) {
    ::close(in[1]);
    return QStringLiteral("The server program %1 could not be started: %2").arg(start.program, why);
  }
  child->pid = pid;
  child->input = in[1];
  ::fcntl(child->input, F_SETFL, ::fcntl(child->input, F_GETFL) | O_NONBLOCK);
  // The guard: ends the server's group when this program ends without a word.
  int guardIn[2] = {-1, -1};
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null >= 0 && ::pipe2(guardIn, O_CLOEXEC) == 0) {
    pid_t guard = 0;
    const std::vector<QByteArray> guardArgs{
        "/bin/sh", "-c", "read -r word; [ \"$word\" = keep ] || [ \"$word\" = done ] || kill -TERM -\"$1\"",
        "tarvenol-server-guard", QByteArray::number(pid)};
    if (spawn(guardArgs, QByteArray(), guardIn[0], null, &guard).isEmpty()) {
      child->guard = guard;
      child->guardInput = guardIn[1];
    } else {
      ::close(guardIn[1]);
    }
    ::close(guardIn[0]);
  }
  if (null >= 0) ::close(null);
  child->log.open(QIODevice::ReadOnly);
  child->since.start();
  FChild = std::move(child);
  FStart = start;
  FAdopted.reset();
  FStatus.reset();
  FExitCode.reset();
  FConsole.clear();
  FPartial.clear();
  FStartedAt = QDateTime::currentSecsSinceEpoch();
  FStartMs = std::max(1, start.startSeconds) * 1000;
  FState = State::Starting;
  FTicks = 0;
  for (const std::string& line : start.console) {
    if (line.find_first_of("\r\n") != std::string::npos) continue;  // would run a second command
    writeAll(FChild->input, QByteArray::fromStdString(line) + '\n');
  }
  FPoll.start();
  poll();
  return QString();
#else
  return QStringLiteral("Hosting a server is not available on this system.");
#endif
}

void ServerProcess::adopt(const KeptServer& kept) {
  if (FState != State::Stopped) return;
  FAdopted = kept;
  FStart = Start();
  FStart.port = kept.port;
  FStart.rconPassword = kept.rconPassword;
  FStartedAt = kept.startedAt > 0 ? kept.startedAt : QDateTime::currentSecsSinceEpoch();
  FStatus.reset();
  FExitCode.reset();
  FConsole.clear();
  FPartial.clear();
  FState = State::Running;
  FTicks = 0;
  FPoll.start();
  poll();
}

void ServerProcess::poll() {
  if (FState == State::Stopped) return;
  if (FAdopted) {
    if (!isDedicatedServer(FAdopted->pid)) {
      forgetKeptServer(keptServerPath(Platform::dataFolder()));
      FAdopted.reset();
      FState = State::Stopped;
      FPoll.stop();
      emit stopped(-1);
      return;
    }
    if (FTicks++ % kRunningPollTicks == 0)
      FSocket.writeDatagram(QByteArray::fromStdString(statusQuery()), QHostAddress::LocalHost, quint16(port()));
    return;
  }
  if (!FChild) return;
  readConsole();
#ifdef Q_OS_UNIX
  if (FChild->ended()) {
    readConsole();
    finished(FChild->collect());
    return;
  }
#endif
  if (FState == State::Starting && FChild->since.elapsed() >= FStartMs) {
    endChild(false);
    fail(QStringLiteral("The server did not answer on port %1 within %2 seconds.")
             .arg(FStart.port)
             .arg(FStartMs / 1000));
    return;
  }
  // The game answers each address at most ten times in a burst, then once a
  // second: every 250 ms only until it answers, then every 2 s.
  if (FState == State::Starting || FTicks % kRunningPollTicks == 0)
    FSocket.writeDatagram(QByteArray::fromStdString(statusQuery()), QHostAddress::LocalHost,
                          quint16(FStart.port));
  ++FTicks;
}

void ServerProcess::readConsole() {
  if (FChild && FChild->log.isOpen()) FPartial += FChild->log.read(kReadPerTick);
  bool changed = false;
  qsizetype from = 0;
  for (;;) {
    const qsizetype end = FPartial.indexOf('\n', from);
    const bool cut = end < 0 && FPartial.size() - from > kLineBytes;
    if (end < 0 && !cut) break;
    const qsizetype to = cut ? from + kLineBytes : end;
    QByteArray line = FPartial.mid(from, std::min<qsizetype>(to - from, kLineBytes));
    line.replace('\r', QByteArray());
    FConsole.push_back(lineText(line));
    while (FConsole.size() > kConsoleLines) FConsole.pop_front();
    from = cut ? to : end + 1;
    changed = true;
  }
  FPartial.remove(0, from);
  if (changed) emit consoleChanged();
}

void ServerProcess::finished(int code) {
  FExitCode = code;
  FChild.reset();
  FPoll.stop();
  const State was = FState;
  FState = State::Stopped;
  if (was == State::Starting)
    fail(QStringLiteral("The server stopped during start-up with exit code %1.").arg(code));
  else if (was == State::Running)
    emit stopped(code);
}

void ServerProcess::fail(const QString& why) {
  FState = State::Stopped;
  FPoll.stop();
  QString text = why;
  const qsizetype n = std::min<qsizetype>(kFailLines, qsizetype(FConsole.size()));
  if (n > 0) {
    text += QStringLiteral("\nIts last console lines:");
    for (auto it = FConsole.end() - n; it != FConsole.end(); ++it) text += QLatin1Char('\n') + *it;
  }
  emit failed(text);
}

void ServerProcess::rcon(const QString& command) {
  // "rcon <password> <command>": the server runs what follows the password as
  // one command line.
  const QByteArray packet = "\xff\xff\xff\xffrcon " + QByteArray::fromStdString(FStart.rconPassword) + ' ' +
                            command.toUtf8();
  FSocket.writeDatagram(packet, QHostAddress::LocalHost, quint16(port()));
}

QString ServerProcess::send(const QString& command) {
  if (FState == State::Stopped) return QStringLiteral("The server does not run.");
  // A line end would run a second command; ';' is the console's own.
  if (hasLineEnd(command)) return QStringLiteral("A console command is one line.");
  if (command.toUtf8().size() > kLineBytes - 1)
    return QStringLiteral("A console command is at most %1 bytes long.").arg(kLineBytes - 1);
  if (FAdopted) {
    if (FAdopted->rconPassword.empty()) return QStringLiteral("The server's rcon password is not known.");
    rcon(command);
    return QString();
  }
#ifdef Q_OS_UNIX
  if (!FChild || !writeAll(FChild->input, command.toUtf8() + '\n'))
    return QStringLiteral("The server does not read its console.");
  return QString();
#else
  return QStringLiteral("The server does not read its console.");
#endif
}

void ServerProcess::endChild(bool emitSignals) {
  if (FAdopted) {
    const qint64 id = FAdopted->pid;
    if (!FAdopted->rconPassword.empty()) {
      rcon(QStringLiteral("quit"));
      FSocket.flush();
    }
    QElapsedTimer t;
    t.start();
    while (isDedicatedServer(id) && t.elapsed() < 3000) QThread::msleep(50);
#ifdef Q_OS_UNIX
    if (isDedicatedServer(id)) {
      ::kill(pid_t(id), SIGTERM);
      t.restart();
      while (isDedicatedServer(id) && t.elapsed() < 2000) QThread::msleep(50);
      if (isDedicatedServer(id)) ::kill(pid_t(id), SIGKILL);
    }
#endif
    forgetKeptServer(keptServerPath(Platform::dataFolder()));
    FAdopted.reset();
    FState = State::Stopped;
    if (emitSignals) emit stopped(-1);
    return;
  }
#ifdef Q_OS_UNIX
  if (!FChild) return;
  const pid_t group = pid_t(FChild->pid);
  writeAll(FChild->input, "quit\n");
  if (!FChild->waitEnded(3000)) {
    ::kill(-group, SIGTERM);
    if (!FChild->waitEnded(2000)) ::kill(-group, SIGKILL);
  }
  FExitCode = FChild->collect();
  readConsole();
  FChild.reset();
  const State was = FState;
  FState = State::Stopped;
  if (emitSignals && was != State::Stopped) emit stopped(*FExitCode);
#else
  Q_UNUSED(emitSignals);
#endif
}

void ServerProcess::stop() {
  if (FState == State::Stopped) return;
  FPoll.stop();
  endChild(true);
}

QString ServerProcess::keep() {
  if (FAdopted) {
    // Already a kept server: its record stands; this object lets it go.
    FAdopted.reset();
    FState = State::Stopped;
    FPoll.stop();
    return QString();
  }
  if (FState != State::Running || !FChild) return QStringLiteral("Only a server that runs can be kept.");
  KeptServer kept;
  kept.pid = FChild->pid;
  kept.port = FStart.port;
  kept.rconPassword = FStart.rconPassword;
  kept.startedAt = FStartedAt;
  if (QString why = writeKeptServer(keptServerPath(Platform::dataFolder()), kept); !why.isEmpty())
    return QStringLiteral("The server's record could not be written: %1").arg(why);
#ifdef Q_OS_UNIX
  FChild->releaseGuard("keep");
#endif
  // The child is forgotten, not ended: the folder and the log go, the pipe closes.
  FChild.reset();
  FPoll.stop();
  FState = State::Stopped;
  return QString();
}

bool portFree(int port, int* free) {
  auto takes = [](int p) {
    QUdpSocket socket;
    const bool ok = socket.bind(QHostAddress::Any, quint16(p), QAbstractSocket::DontShareAddress);
    socket.close();
    return ok;
  };
  if (free) *free = 0;
  if (port >= 1 && port <= 65535 && takes(port)) return true;
  if (free)
    for (int p = std::max(1, port + 1); p <= 65535; ++p)
      if (takes(p)) {
        *free = p;
        break;
      }
  return false;
}

std::optional<ServerStatus> queryStatus(int port, int ms) {
  if (port < 1 || port > 65535) return std::nullopt;
  QUdpSocket socket;
  if (socket.writeDatagram(QByteArray::fromStdString(statusQuery()), QHostAddress::LocalHost, quint16(port)) < 0)
    return std::nullopt;
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(int(std::max<qint64>(1, ms - t.elapsed())))) {
      QThread::msleep(10);  // an error (nobody listens) ends the wait at once
      continue;
    }
    while (socket.hasPendingDatagrams()) {
      const QNetworkDatagram datagram = socket.receiveDatagram(64 * 1024);
      if (datagram.senderPort() != port) continue;
      if (auto status = parseStatus(datagram.data().toStdString())) return status;
    }
  }
  return std::nullopt;
}

}  // namespace Host
