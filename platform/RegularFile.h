// SPDX-License-Identifier: MIT
#pragma once
// Reading files that other programs and people write (the game's logs and
// configuration, setups, the catalogue, pictures) without ever waiting on
// them. A name there may be a FIFO, a device or a link to one: opening a FIFO
// waits for a writer, and a device such as /dev/zero never ends. Such a file
// is refused before a byte of it is read; links are followed first, so a link
// to a regular file is read as that file.
#include <QByteArray>
#include <QString>

class QFile;

namespace RegularFile {

// The reason every refusal of a file that is not a regular one gives.
QString notRegular();

// Opens the file for reading, never blocking: the path is opened without
// waiting (O_NONBLOCK), its type is checked on what was opened (fstat), and
// only a regular file is kept, switched back to ordinary blocking reads.
// Returns the descriptor, or -1 with the reason in `why` ("it is not a regular
// file", or the system's: "No such file or directory", "Permission denied").
// The caller closes the descriptor. With forWriting the file is opened for
// reading and writing, and one that may not be written is refused.
int openDescriptor(const QByteArray& nativePath, QString& why, bool forWriting = false);

// The same into a QFile, which owns the descriptor. Returns "" or the reason.
[[nodiscard]] QString open(QFile& file, const QString& path);

// Reads the whole file, at most `limit` bytes of it (-1: no limit); a longer
// file is refused unread with "it is larger than <limit> bytes". Returns "" or
// the reason; `bytes` is empty on failure.
[[nodiscard]] QString read(const QString& path, QByteArray& bytes, qint64 limit = -1);

// Whether the path, links followed, is a regular file: for listing a folder
// without opening what is in it.
bool isRegular(const QString& path);

}  // namespace RegularFile
