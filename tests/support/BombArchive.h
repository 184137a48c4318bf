// SPDX-License-Identifier: MIT
#pragma once
// A hostile pk3 for the import's tests and benchmark: `maps` playable maps
// whose four levelshot names (.tga, .jpg, .jpeg, .png) all point at one
// compressed block of `blockBytes` zero bytes. The archive is some hundred
// KiB; read naively, it inflates to maps x 4 x blockBytes.
//
// libzip writes an honest archive with the block stored once; its central
// directory then gets one more entry per levelshot name, each a copy of the
// block's entry under the new name (the block's data stays where it is).
#include "tests/support/ZipWriter.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace BombArchive {

inline std::uint32_t read16(const QByteArray& b, qsizetype at) {
  return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8;
}
inline std::uint32_t read32(const QByteArray& b, qsizetype at) {
  return read16(b, at) | read16(b, at + 2) << 16;
}
inline void put16(QByteArray& b, qsizetype at, std::uint32_t v) {
  b[at] = char(v & 0xFF);
  b[at + 1] = char(v >> 8 & 0xFF);
}
inline void put32(QByteArray& b, qsizetype at, std::uint32_t v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}

// Writes the archive; returns whether it could.
inline bool write(const QString& path, int maps, std::uint32_t blockBytes) {
  ZipWriter::Members members;
  for (int i = 0; i < maps; ++i) {
    const std::string map = "bomb" + std::to_string(i);
    members.push_back({"maps/" + map + ".bsp", "IBSP"});
    members.push_back({"maps/" + map + ".aas", "EAAS"});
  }
  // The game reads no arena file of 8192 bytes or more: one per 100 maps.
  for (int from = 0, n = 0; from < maps; from += 100, ++n) {
    std::string part;
    for (int i = from; i < maps && i < from + 100; ++i) {
      const std::string map = "bomb" + std::to_string(i);
      part += "{ map " + map + " type ffa }\n";
    }
    members.push_back({"scripts/bomb" + std::to_string(n) + ".arena", part});
  }
  const std::string block(blockBytes, '\0');
  const std::string blockName = "levelshots/block.tga";
  members.push_back({blockName, block});

  if (!ZipWriter::write(path, members)) return false;

  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  file.close();
  const qsizetype end = bytes.lastIndexOf(QByteArray("PK\5\6", 4));
  if (end < 0) return false;
  const std::uint32_t count = read16(bytes, end + 10), size = read32(bytes, end + 12),
                      offset = read32(bytes, end + 16);
  QByteArray directory = bytes.mid(offset, size);
  // The block's entry, found by its name.
  QByteArray blockEntry;
  for (qsizetype at = 0; at + 46 <= directory.size();) {
    const std::uint32_t nameLength = read16(directory, at + 28),
                        extraLength = read16(directory, at + 30),
                        commentLength = read16(directory, at + 32);
    if (directory.mid(at + 46, nameLength) == QByteArray::fromStdString(blockName))
      blockEntry = directory.mid(at, 46);
    at += 46 + nameLength + extraLength + commentLength;
  }
  if (blockEntry.isEmpty()) return false;
  std::uint32_t added = 0;
  for (int i = 0; i < maps; ++i)
    for (const char* extension : {".tga", ".jpg", ".jpeg", ".png"}) {
      const QByteArray name = "levelshots/bomb" + QByteArray::number(i) + extension;
      QByteArray entry = blockEntry;
      put16(entry, 28, std::uint32_t(name.size()));
      put16(entry, 30, 0);
      put16(entry, 32, 0);
      directory += entry + name;
      ++added;
    }
  QByteArray endRecord = bytes.mid(end, 22);
  put16(endRecord, 8, count + added);
  put16(endRecord, 10, count + added);
  put32(endRecord, 12, std::uint32_t(directory.size()));
  put16(endRecord, 20, 0);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const QByteArray out = bytes.left(offset) + directory + endRecord;
  return file.write(out) == out.size();
}

}  // namespace BombArchive
