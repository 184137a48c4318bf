// SPDX-License-Identifier: MIT
#include "host/ServerProcess.h"
// How a server runs, so that it can be stopped, watched, and also let go:
//
// The server is this program's own child, so its exit code is known, but in
// a session of its own: a Ctrl+C in the terminal that started the program
// does not reach it. Its console goes to a log file in a private folder
// (0700), read from here as it grows, and its standard input is a pipe this
// object writes. Neither is tied to this program's life, so that a server can
// be kept. A guard ends a server that was not kept when the program itself
// dies without stopping it (a crash, SIGKILL). How the child, its channels
// and the guard are made is Platform::SessionChild's part.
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

#include "host/ServerCommand.h"
#include "platform/Platform.h"
#include "platform/SessionChild.h"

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

}  // namespace

struct ServerProcess::Child {
  QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/tarvenol-server-XXXXXX")};
  QFile log;
  QElapsedTimer since;
  Platform::SessionChild process;  // last, so that it closes its pipes first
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
  return FChild ? FChild->process.pid() : 0;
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
  if (!Platform::SessionChild::supported())
    return QStringLiteral("Hosting a server is not available on this system.");
  auto child = std::make_unique<Child>();
  if (!child->folder.isValid())
    return QStringLiteral("No private folder for the server's console: %1").arg(child->folder.errorString());
  child->log.setFileName(child->folder.filePath(QStringLiteral("console.log")));
  if (QString why = child->process.openChannels(child->log.fileName()); !why.isEmpty())
    return QStringLiteral("The server's console could not be made: %1").arg(why);
  if (QString why = child->process.start(program.absoluteFilePath(), start.arguments, start.workingFolder);
      !why.isEmpty())
    return QStringLiteral("The server program %1 could not be started: %2").arg(start.program, why);
  // The guard: ends the server's group when this program ends without a word.
  child->process.armGuard();
  child->log.open(QIODevice::ReadOnly);
  child->since.start();
  FChild = std::move(child);
  FStart = start;
  FSideGiven.clear();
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
    FChild->process.write(QByteArray::fromStdString(line) + '\n');
  }
  FPoll.start();
  poll();
  return QString();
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
  if (FChild->process.ended()) {
    readConsole();
    finished(FChild->process.collect());
    return;
  }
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
    givePlayerSide(line.toStdString());
    FConsole.push_back(lineText(line));
    while (FConsole.size() > kConsoleLines) FConsole.pop_front();
    from = cut ? to : end + 1;
    changed = true;
  }
  FPartial.remove(0, from);
  if (changed) emit consoleChanged();
}

void ServerProcess::givePlayerSide(const std::string& line) {
  if (FStart.joinSide < 0) return;
  if (const std::optional<int> client = connectedClient(line)) FSideGiven.erase(*client);
  const std::optional<int> client = spectatingPlayer(line, FStart.joinName);
  if (!client || FSideGiven.count(*client)) return;
  FSideGiven.insert(*client);
  if (FChild) (void)FChild->process.write(QByteArray::fromStdString(forceTeamCommand(*client, FStart.joinSide)) + '\n');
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
  if (!FChild || !FChild->process.write(command.toUtf8() + '\n'))
    return QStringLiteral("The server does not read its console.");
  return QString();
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
    if (isDedicatedServer(id)) {
      Platform::signalProcess(id, Platform::EndSignal::Terminate);
      t.restart();
      while (isDedicatedServer(id) && t.elapsed() < 2000) QThread::msleep(50);
      if (isDedicatedServer(id)) Platform::signalProcess(id, Platform::EndSignal::Kill);
    }
    Platform::collectEndedChild(id);
    forgetKeptServer(keptServerPath(Platform::dataFolder()));
    FAdopted.reset();
    FState = State::Stopped;
    if (emitSignals) emit stopped(-1);
    return;
  }
  if (!FChild) return;
  // quit on its console, then SIGTERM and SIGKILL to its process group.
  Platform::SessionChild& process = FChild->process;
  process.write("quit\n");
  if (!process.waitEnded(3000)) {
    process.signalGroup(Platform::EndSignal::Terminate);
    if (!process.waitEnded(2000)) process.signalGroup(Platform::EndSignal::Kill);
  }
  FExitCode = process.collect();
  readConsole();
  FChild.reset();
  const State was = FState;
  FState = State::Stopped;
  if (emitSignals && was != State::Stopped) emit stopped(*FExitCode);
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
  kept.pid = FChild->process.pid();
  kept.port = FStart.port;
  kept.rconPassword = FStart.rconPassword;
  kept.startedAt = FStartedAt;
  if (QString why = writeKeptServer(keptServerPath(Platform::dataFolder()), kept); !why.isEmpty())
    return QStringLiteral("The server's record could not be written: %1").arg(why);
  // The child is forgotten, not ended: the guard lets it go, the pipe closes,
  // and the folder and the log go.
  FChild->process.keep();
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
