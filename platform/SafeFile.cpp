#include "platform/SafeFile.h"

#include <QSaveFile>

QString replaceFile(const QString& path, const QByteArray& bytes,
                    std::optional<QFileDevice::Permissions> permissions) {
  QSaveFile file(path);
  // Unbuffered: buffered, a write that fails while the last bytes are flushed
  // at commit (a full disk) goes unnoticed, and a cut-off file replaces the
  // old one.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return file.errorString();
  if (permissions) file.setPermissions(*permissions);
  if (file.write(bytes) != bytes.size()) {
    const QString reason = file.errorString();
    file.cancelWriting();
    return reason;
  }
  if (!file.commit()) return file.errorString();
  return QString();
}
