// SPDX-License-Identifier: MIT
#include "platform/CatalogueLock.h"

#include <QDeadlineTimer>
#include <QThread>

CatalogueLock::CatalogueLock(const QString& catalogue)
    : FLock(catalogue + QStringLiteral(".lock")) {}

CatalogueLock::~CatalogueLock() = default;

QString CatalogueLock::take() {
  const QDeadlineTimer deadline(kWait);
  // Short steps of its own rather than QLockFile's growing ones, so that a
  // closing window goes on as soon as the import is done.
  for (;;) {
    if (FLock.tryLock(0)) return QString();
    if (FLock.error() != QLockFile::LockFailedError) return QString();
    if (deadline.hasExpired()) return busyReason();
    QThread::msleep(20);
  }
}
