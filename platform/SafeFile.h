#pragma once
// Writing a file so that it is never left half written: the bytes go into a
// new file beside it, which takes the old one's place in one step only once
// every byte is on disk. Whatever happens, the file is the old one or the new
// one, never a mix.
#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <optional>

// Replaces (or creates) the file. Returns an empty text on success, else the
// reason; the old file then stays as it was.
QString replaceFile(const QString& path, const QByteArray& bytes,
                    std::optional<QFileDevice::Permissions> permissions = std::nullopt);
