// SPDX-License-Identifier: MIT
// A child in a session of its own: its channels, its end, and the guard that
// ends it when the program that started it dies.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "platform/SessionChild.h"

#ifdef Q_OS_UNIX
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Platform::SessionChild;

QString startShell(SessionChild& child, const QTemporaryDir& dir, const QString& script) {
  if (QString why = child.openChannels(dir.filePath(QStringLiteral("out.log"))); !why.isEmpty()) return why;
  return child.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, dir.path());
}

QByteArray output(const QTemporaryDir& dir) {
  QFile file(dir.filePath(QStringLiteral("out.log")));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Waits until no process with that id runs `name` (an ended one that nobody
// collected yet runs nothing).
bool gone(qint64 pid, const QString& name, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (Platform::processRunsProgram(pid, name)) {
    if (t.elapsed() > ms) return false;
    QThread::msleep(20);
  }
  return true;
}

TEST(SessionChild, RunsInItsOwnSessionOnItsChannels) {
  QTemporaryDir dir;
  SessionChild child;
  ASSERT_EQ(startShell(child, dir, QStringLiteral("read line; echo \"got $line in $PWD\"; echo oops >&2; exit 3")),
            QString());
  EXPECT_EQ(::getsid(pid_t(child.pid())), pid_t(child.pid()));
  EXPECT_TRUE(child.write("hello\n"));
  ASSERT_TRUE(child.waitEnded(5000));
  EXPECT_EQ(child.collect(), 3);
  EXPECT_EQ(child.pid(), 0);
  EXPECT_EQ(output(dir), "got hello in " + QFile::encodeName(QDir(dir.path()).canonicalPath()) + "\noops\n");
  // A child that no longer reads: the write fails, and this program lives on.
  EXPECT_FALSE(child.write("more\n"));
}

TEST(SessionChild, TheGroupEndsOnASignal) {
  QTemporaryDir dir;
  SessionChild child;
  // The shell waits on a child of its own: both are in the group.
  ASSERT_EQ(startShell(child, dir, QStringLiteral("sleep 60 & echo $!; wait")), QString());
  EXPECT_FALSE(child.waitEnded(200));
  const qint64 sleeper = output(dir).trimmed().toLongLong();
  ASSERT_GT(sleeper, 0);
  child.signalGroup(Platform::EndSignal::Terminate);
  ASSERT_TRUE(child.waitEnded(5000));
  EXPECT_EQ(child.collect(), 128 + SIGTERM);
  EXPECT_TRUE(gone(sleeper, QStringLiteral("sleep")));
}

TEST(SessionChild, WhatCannotStartSaysWhy) {
  QTemporaryDir dir;
  SessionChild child;
  EXPECT_FALSE(child.start(QStringLiteral("/bin/sh"), {}, QString()).isEmpty());  // no channels yet
  ASSERT_EQ(child.openChannels(dir.filePath(QStringLiteral("out.log"))), QString());
  EXPECT_FALSE(child.start(dir.filePath(QStringLiteral("missing")), {}, QString()).isEmpty());
  EXPECT_EQ(child.pid(), 0);
  SessionChild again;  // the output file is made new, never taken over
  EXPECT_FALSE(again.openChannels(dir.filePath(QStringLiteral("out.log"))).isEmpty());
}

// The program that started the child dies (here a forked copy of this test
// that ends without a word) or lets the child go: the guard ends it or not.
TEST(SessionChild, TheGuardEndsTheChildWhenItsProgramDiesUnlessKept) {
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept" : "died");
    QTemporaryDir dir;
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t owner = ::fork();
    ASSERT_GE(owner, 0);
    if (owner == 0) {
      ::close(report[0]);
      SessionChild child;
      if (!startShell(child, dir, QStringLiteral("exec sleep 60")).isEmpty()) ::_exit(1);
      child.armGuard();
      const qint64 pid = child.pid();
      (void)!::write(report[1], &pid, sizeof pid);
      if (keep) child.keep();
      ::_exit(0);  // no destructor runs: as if the program were killed
    }
    ::close(report[1]);
    qint64 pid = 0;
    ASSERT_EQ(::read(report[0], &pid, sizeof pid), ssize_t(sizeof pid));
    ::close(report[0]);
    int status = 0;
    ::waitpid(owner, &status, 0);
    ASSERT_GT(pid, 0);
    if (keep) {
      QThread::msleep(300);
      EXPECT_TRUE(Platform::processRunsProgram(pid, QStringLiteral("sleep")));
      Platform::signalProcess(pid, Platform::EndSignal::Kill);
    }
    EXPECT_TRUE(gone(pid, QStringLiteral("sleep")));
  }
}

TEST(SessionChild, AProcessByItsId) {
  const qint64 self = ::getpid();
  EXPECT_TRUE(Platform::processAlive(self));
  EXPECT_TRUE(Platform::processRunsProgram(self, QStringLiteral("test_session_child")));
  EXPECT_FALSE(Platform::processRunsProgram(self, QStringLiteral("ioq3ded")));
  for (const qint64 none : {qint64(0), qint64(-1)}) {
    EXPECT_FALSE(Platform::processAlive(none));
    EXPECT_FALSE(Platform::processRunsProgram(none, QStringLiteral("test_session_child")));
  }
}

// An own child told to end may still be on its way out when its program is
// no longer named: it is collected, not left as a zombie that still answers
// to its id. Another's process is left at once.
TEST(SessionChild, AnEndingChildOfOursIsCollected) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::usleep(300 * 1000);
    ::_exit(0);
  }
  Platform::collectEndedChild(child);
  EXPECT_FALSE(Platform::processAlive(child));

  QElapsedTimer t;
  t.start();
  Platform::collectEndedChild(::getppid());
  EXPECT_LT(t.elapsed(), 1000);
  EXPECT_TRUE(Platform::processAlive(::getppid()));
}

}  // namespace
#endif
