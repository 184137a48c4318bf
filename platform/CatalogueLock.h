// SPDX-License-Identifier: MIT
#pragma once
// One writer at a time for the catalogue file, which the window's settings
// save and the import both rewrite whole. Each takes this lock, reads the file
// as it is at that moment, makes its own change and replaces the file, then
// lets go, so that neither writes back an old copy over the other's change.
//
// The lock is a file beside the catalogue ("KORVENTA.INI.lock") that names
// the process holding it; a lock left behind by a process that has ended (it
// was killed, the machine lost power) is taken over.
#include <QLockFile>
#include <QString>
#include <chrono>

class CatalogueLock {
 public:
  // How long a second writer waits for the first to finish. Writers hold the
  // lock only while they read, merge and write the small file.
  static constexpr std::chrono::milliseconds kWait{5000};
  // Why a writer gave up.
  static QString busyReason() {
    return QStringLiteral("the catalogue is in use by another program");
  }

  explicit CatalogueLock(const QString& catalogue);
  CatalogueLock(const CatalogueLock&) = delete;
  CatalogueLock& operator=(const CatalogueLock&) = delete;
  ~CatalogueLock();  // lets go

  // Waits up to kWait for the lock. Returns an empty text when this program
  // may write the catalogue now, else busyReason(). Where no lock file can be
  // made at all (a read-only folder, a full disk) no new catalogue can be made
  // either: the writer goes on, and its write fails with the system's reason.
  [[nodiscard]] QString take();

 private:
  QLockFile FLock;
};
