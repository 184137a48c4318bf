// SPDX-License-Identifier: MIT
#pragma once
// A program run as this program's child in a session of its own, so that it
// can be watched, stopped, and also let go to run on after this program:
// a Ctrl+C in the terminal that started this program does not reach it, its
// output and errors go to a file (never a pipe, which would kill it with
// SIGPIPE once this program is gone), and its standard input is a pipe this
// object writes.
//
// A guard can be armed that ends the child's process group when this program
// dies without a word (a crash, SIGKILL); collect() and keep() tell it to end
// quietly.
//
// Only on Unix; elsewhere supported() is false and starting fails with a
// reason.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Platform {

// The ways to end a process: SIGTERM (it may tidy up) and SIGKILL.
enum class EndSignal { Terminate, Kill };

class SessionChild {
 public:
  SessionChild() = default;
  SessionChild(const SessionChild&) = delete;
  SessionChild& operator=(const SessionChild&) = delete;
  // Closes its input and the guard's pipe; the child itself is not waited
  // for, and a guard still armed then ends the child's process group.
  ~SessionChild();

  // Whether this system can run such a child at all.
  static bool supported();

  // Makes the child's channels: `outputFile` is created new (readable by the
  // user alone) to take its output and errors, and the pipe for its input.
  // Returns "" or the system's reason.
  [[nodiscard]] QString openChannels(const QString& outputFile);
  // Starts `program` with `arguments` in `folder` (none: this program's own)
  // on the channels made by openChannels(), in a session of its own with the
  // usual signals back to their defaults. Returns "" or the reason.
  [[nodiscard]] QString start(const QString& program, const QStringList& arguments, const QString& folder);
  // Starts the guard for the started child's process group. Without a guard
  // (it could not start) the child is still ended by this program's own
  // stop, only not when this program dies.
  void armGuard();

  // The child's process id, which is also its process group's; 0 when none
  // runs or it was collected.
  qint64 pid() const { return FPid; }

  // Writes to the child's input (which does not block: a full pipe fails the
  // write) without dying of SIGPIPE when it no longer reads; false then.
  bool write(const QByteArray& bytes);

  // Whether the child has ended (it is not collected by this).
  bool ended() const;
  // Waits at most `ms` for the child to end.
  bool waitEnded(int ms) const;
  // Collects the ended child (waiting for it when it has not): its exit code,
  // or 128 + the signal that ended it. The guard is told "done" first, so the
  // group it would signal can never be another's.
  int collect();

  // Sends the signal to the child's process group.
  void signalGroup(EndSignal signal);

  // Lets the child run on: the guard is told "keep", the input closes (a
  // console without input goes on running) and this object forgets it.
  void keep();

 private:
  void releaseGuard(const char* word);

  qint64 FPid = 0;
  int FOutput = -1;      // the child's output file, until it is started
  int FInputRead = -1;   // the child's end of its input pipe, until it is started
  int FInput = -1;       // the write end of its standard input
  qint64 FGuard = 0;
  int FGuardInput = -1;
};

// Any process by its id (on this machine).

// Whether the process exists (on systems without a check: whether the id is one).
bool processAlive(qint64 pid);
// Whether the process exists and runs `name`: on Linux its command line or
// program names it (a process that ended and was not yet collected has
// neither); elsewhere only that it exists.
bool processRunsProgram(qint64 pid, const QString& name);
// Sends the signal to the process (nothing on systems without signals).
void signalProcess(qint64 pid, EndSignal signal);
// Collects process `pid` once it has ended when it is this program's own
// child (a server kept and taken over again in the same run), so that no
// ended child is left behind; does nothing for any other process.
void collectEndedChild(qint64 pid);

}  // namespace Platform
