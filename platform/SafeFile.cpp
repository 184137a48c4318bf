// SPDX-License-Identifier: MIT
#include "platform/SafeFile.h"

#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#endif

namespace {

#ifndef Q_OS_WIN
std::optional<FileOwner> ownerOfStat(int result, const struct stat& st) {
  if (result != 0) return std::nullopt;
  return FileOwner{std::uint32_t(st.st_uid), std::uint32_t(st.st_gid)};
}
#endif

// Gives the made folder to the owner. A user other than the administrator
// may not give files away: the folder then stays this program's, as it
// always was.
void giveFolder(const QString& path, const FileOwner& owner) {
#ifdef Q_OS_WIN
  Q_UNUSED(path);
  Q_UNUSED(owner);
#else
  if (ownerOf(path) == owner) return;
  [[maybe_unused]] const int result =
      ::chown(QFile::encodeName(path).constData(), uid_t(owner.user), gid_t(owner.group));
#endif
}

// The same for a file open as `handle`.
void giveFile(int handle, const FileOwner& owner) {
#ifdef Q_OS_WIN
  Q_UNUSED(handle);
  Q_UNUSED(owner);
#else
  struct stat st {};
  if (ownerOfStat(::fstat(handle, &st), st) == owner) return;
  [[maybe_unused]] const int result = ::fchown(handle, uid_t(owner.user), gid_t(owner.group));
#endif
}

}  // namespace

std::optional<FileOwner> ownerOf(const QString& path) {
#ifdef Q_OS_WIN
  Q_UNUSED(path);
  return std::nullopt;
#else
  struct stat st {};
  return ownerOfStat(::stat(QFile::encodeName(path).constData(), &st), st);
#endif
}

std::optional<FileOwner> ownerOfPlace(const QString& path) {
  QString at = QFileInfo(path).absoluteFilePath();
  for (;;) {
    if (std::optional<FileOwner> owner = ownerOf(at)) return owner;
    const QString up = QFileInfo(at).absolutePath();
    if (up == at) return std::nullopt;
    at = up;
  }
}

QString readCurrentFile(const QString& path, CurrentFile& file, bool forWriting) {
  file = CurrentFile();
  const QFileInfo info(path);
  if (!info.exists()) return QString();
  if (info.isDir()) return QStringLiteral("it is a folder");
  QFile existing;
#ifdef Q_OS_WIN
  if (!info.isFile()) return RegularFile::notRegular();
  existing.setFileName(path);
  const auto mode = forWriting ? QIODevice::ReadWrite : QIODevice::ReadOnly;
  if (!existing.open(mode | QIODevice::ExistingOnly)) return existing.errorString();
#else
  // Opened without waiting and checked on what was opened: a pipe put in the
  // file's place since it was looked at is refused too, never waited on.
  QString why;
  const int fd = RegularFile::openDescriptor(QFile::encodeName(path), why, forWriting);
  if (fd < 0) return why;
  const auto mode = forWriting ? QIODevice::ReadWrite : QIODevice::ReadOnly;
  if (!existing.open(fd, mode, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return existing.errorString();
  }
#endif
  file.bytes = existing.readAll();
  if (existing.error() != QFileDevice::NoError) return existing.errorString();
  file.exists = true;
  // By name, as the file would be looked at: a file opened by its descriptor
  // does not know whether this user may read or write it.
  file.permissions = QFileInfo(path).permissions();
#ifndef Q_OS_WIN
  struct stat st {};
  file.owner = ownerOfStat(::fstat(existing.handle(), &st), st);
#endif
  return QString();
}

bool makeFolders(const QString& folder, const std::optional<FileOwner>& owner) {
  return makeFoldersWhy(folder, owner).isEmpty();
}

QString makeFoldersWhy(const QString& folder, const std::optional<FileOwner>& owner) {
  // The folders that are missing, outermost first.
  QStringList missing;
  QString at = QFileInfo(folder).absoluteFilePath();
  for (; !QFileInfo::exists(at);) {
    missing.prepend(at);
    const QString up = QFileInfo(at).absolutePath();
    if (up == at) break;
    at = up;
  }
  // What stands in the way: a file where a folder should be.
  if (QFileInfo::exists(at) && !QFileInfo(at).isDir())
    return QString::fromLocal8Bit(std::strerror(ENOTDIR));
  for (const QString& made : missing) {
#ifdef Q_OS_WIN
    if (!QDir().mkdir(made) && !QFileInfo(made).isDir()) return QStringLiteral("cannot make it");
#else
    if (::mkdir(QFile::encodeName(made).constData(), 0777) != 0 && errno != EEXIST)
      return QString::fromLocal8Bit(std::strerror(errno));
#endif
    if (owner) giveFolder(made, *owner);
  }
  if (!QFileInfo(folder).isDir()) return QString::fromLocal8Bit(std::strerror(ENOTDIR));
  return QString();
}

namespace {
// Why a new file cannot be made beside `path`. QSaveFile reports a folder
// that may not be written as "No such file or directory"; a file made there
// the plain way gives the system's own reason.
QString openReason(const QString& path, const QSaveFile& file) {
#ifdef Q_OS_WIN
  Q_UNUSED(path);
  return file.errorString();
#else
  const QByteArray probe = QFile::encodeName(path) + ".probe-" + QByteArray::number(::getpid());
  const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return QString::fromLocal8Bit(std::strerror(errno));
  ::close(fd);
  ::unlink(probe.constData());
  return file.errorString();
#endif
}
}  // namespace

QString replaceFile(const QString& path, const QByteArray& bytes,
                    std::optional<QFileDevice::Permissions> permissions,
                    const std::optional<FileOwner>& owner) {
  QSaveFile file(path);
  // Unbuffered: buffered, a write that fails while the last bytes are flushed
  // at commit (a full disk) goes unnoticed, and a cut-off file replaces the
  // old one.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return openReason(path, file);
  // The owner first: giving a file away clears its set-id bits.
  if (owner) giveFile(file.handle(), *owner);
  if (permissions) file.setPermissions(*permissions);
  // A write that stops part-way (the disk fills up) returns what it wrote
  // and keeps the system's reason to itself; writing the rest then fails at
  // once and tells it.
  for (qsizetype done = 0; done < bytes.size();) {
    const qint64 wrote = file.write(bytes.constData() + done, bytes.size() - done);
    if (wrote <= 0) {
      const QString reason = file.errorString();
      file.cancelWriting();
      return reason;
    }
    done += qsizetype(wrote);
  }
  if (!file.commit()) return file.errorString();
  return QString();
}

#ifdef Q_OS_WIN
QString replaceFileUnsynced(const QString& path, const QByteArray& bytes,
                            const std::optional<FileOwner>& owner) {
  return replaceFile(path, bytes, std::nullopt, owner);
}

QString syncFileSystem(const QString&) { return QString(); }
#else
QString replaceFileUnsynced(const QString& path, const QByteArray& bytes,
                            const std::optional<FileOwner>& owner) {
  // The bytes go into a new file beside the old one, which then takes its
  // place by renaming: the file is always the old one or the new one.
  static std::atomic<unsigned> counter{0};
  const QByteArray target = QFile::encodeName(path);
  const QByteArray temp = target + ".tmp-" + QByteArray::number(qint64(::getpid())) + "-" +
                          QByteArray::number(counter++);
  auto fail = [&](int error) {
    ::unlink(temp.constData());
    return QString::fromLocal8Bit(std::strerror(error));
  };
  const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return QString::fromLocal8Bit(std::strerror(errno));
  if (owner) giveFile(fd, *owner);
  for (qsizetype done = 0; done < bytes.size();) {
    const ssize_t wrote = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      const int error = wrote < 0 ? errno : ENOSPC;
      ::close(fd);
      return fail(error);
    }
    done += qsizetype(wrote);
  }
  if (::close(fd) != 0) return fail(errno);
  if (::rename(temp.constData(), target.constData()) != 0) return fail(errno);
  return QString();
}

QString syncFileSystem(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return QString::fromLocal8Bit(std::strerror(errno));
  const bool synced = ::syncfs(fd) == 0;
  const int error = errno;
  ::close(fd);
  return synced ? QString() : QString::fromLocal8Bit(std::strerror(error));
}
#endif
