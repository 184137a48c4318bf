// SPDX-License-Identifier: MIT
#pragma once
// Writing a file so that it is never left half written: the bytes go into a
// new file beside it, which takes the old one's place in one step only once
// every byte is on disk. Whatever happens, the file is the old one or the new
// one, never a mix.
#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <cstdint>
#include <optional>

// Who owns a file: its user and group. Only POSIX systems give files away;
// elsewhere there is never an owner to keep.
struct FileOwner {
  std::uint32_t user = 0, group = 0;
  bool operator==(const FileOwner&) const = default;
};
// The owner of the file or folder, or nothing when it does not exist.
std::optional<FileOwner> ownerOf(const QString& path);
// The owner of the path, or when it does not exist, of the nearest folder
// above it that does: who owns what is made there.
std::optional<FileOwner> ownerOfPlace(const QString& path);

// The file that is about to be replaced, as it stands now.
struct CurrentFile {
  bool exists = false;
  QByteArray bytes;
  std::optional<QFileDevice::Permissions> permissions;
  std::optional<FileOwner> owner;
};
// Reads the file that is about to be replaced; a missing file reads as empty.
// A folder, a pipe or a device is refused without being read (a pipe would
// wait for a writer for ever). With forWriting, a file that cannot be opened
// for writing is refused too: the new file replaces it by renaming, which
// would otherwise get past a read-only file. Returns an empty text on
// success, else the reason.
[[nodiscard]] QString readCurrentFile(const QString& path, CurrentFile& file, bool forWriting = true);

// Makes the folder and every missing folder above it; each folder made gets
// the owner, as far as the system lets this program give it away. Returns
// whether the folder is there.
bool makeFolders(const QString& folder, const std::optional<FileOwner>& owner = std::nullopt);
// The same, returning an empty text on success, else the system's reason
// ("Permission denied", "Not a directory").
[[nodiscard]] QString makeFoldersWhy(const QString& folder, const std::optional<FileOwner>& owner = std::nullopt);

// Replaces (or creates) the file, with the permissions and the owner given
// (the owner as far as the system lets this program give files away).
// Returns an empty text on success, else the system's reason; the old file
// then stays as it was.
[[nodiscard]] QString replaceFile(const QString& path, const QByteArray& bytes,
                    std::optional<QFileDevice::Permissions> permissions = std::nullopt,
                    const std::optional<FileOwner>& owner = std::nullopt);

// Replaces (or creates) the file in one step as replaceFile does, but leaves
// it to the system when the bytes reach the disk: many such files are made
// durable at once by syncFileSystem, where replaceFile waits for each. A new
// file gets the usual permissions; the owner is given as replaceFile gives it.
// Returns an empty text on success, else the system's reason; the old file
// then stays as it was.
[[nodiscard]] QString replaceFileUnsynced(const QString& path, const QByteArray& bytes,
                            const std::optional<FileOwner>& owner = std::nullopt);
// Writes every file written so far on the file system that holds `path` to
// the disk. Returns an empty text when it could, else the system's reason.
[[nodiscard]] QString syncFileSystem(const QString& path);
