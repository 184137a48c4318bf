// SPDX-License-Identifier: MIT
#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace RegularFile {

QString notRegular() { return QStringLiteral("it is not a regular file"); }

#ifdef Q_OS_WIN
// A file name in a folder stands for no FIFO or device on Windows: a look at
// its type is enough.
int openDescriptor(const QByteArray& nativePath, QString& why, bool forWriting) {
  const QFileInfo info(QFile::decodeName(nativePath));
  if (!info.exists()) {
    why = QStringLiteral("No such file or directory");
    return -1;
  }
  if (!info.isFile()) {
    why = notRegular();
    return -1;
  }
  const int fd = ::_open(nativePath.constData(), (forWriting ? _O_RDWR : _O_RDONLY) | _O_BINARY);
  if (fd < 0) why = QString::fromLocal8Bit(std::strerror(errno));
  return fd;
}

QString open(QFile& file, const QString& path) {
  const QFileInfo info(path);
  if (info.exists() && !info.isFile()) return notRegular();
  file.setFileName(path);
  if (!file.open(QIODevice::ReadOnly)) return file.errorString();
  return QString();
}
#else
int openDescriptor(const QByteArray& nativePath, QString& why, bool forWriting) {
  // A look first, so that a device is not even opened when the name says
  // what it is; then the check on what was opened, for a name that changed
  // in between.
  struct stat st {};
  if (::stat(nativePath.constData(), &st) != 0) {
    why = QString::fromLocal8Bit(std::strerror(errno));
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    why = notRegular();
    return -1;
  }
  int fd = -1;
  const int mode = forWriting ? O_RDWR : O_RDONLY;
  do fd = ::open(nativePath.constData(), mode | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    why = QString::fromLocal8Bit(std::strerror(errno));
    return -1;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = notRegular();
    ::close(fd);
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

QString open(QFile& file, const QString& path) {
  QString why;
  const int fd = openDescriptor(QFile::encodeName(path), why);
  if (fd < 0) return why;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return file.errorString();
  }
  return QString();
}
#endif

QString read(const QString& path, QByteArray& bytes, qint64 limit) {
  bytes.clear();
  QFile file;
  if (const QString why = open(file, path); !why.isEmpty()) return why;
  if (limit >= 0 && file.size() > limit)
    return QStringLiteral("it is larger than %1 bytes").arg(limit);
  // Read up to the limit and a byte past it: a file that grew meanwhile is
  // refused as a large one.
  bytes = limit >= 0 ? file.read(limit + 1) : file.readAll();
  if (file.error() != QFileDevice::NoError) {
    bytes.clear();
    return file.errorString();
  }
  if (limit >= 0 && bytes.size() > limit) {
    bytes.clear();
    return QStringLiteral("it is larger than %1 bytes").arg(limit);
  }
  return QString();
}

bool isRegular(const QString& path) { return QFileInfo(path).isFile(); }

}  // namespace RegularFile
