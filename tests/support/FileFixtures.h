// SPDX-License-Identifier: MIT
#pragma once
// Files and pictures for the import's tests: a file read or written whole, and
// a TGA of one colour.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <string>

namespace TestSupport {

// A file's bytes, or "<missing>".
inline std::string readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll().toStdString();
}

// Writes the file, making its folder.
inline void writeFile(const QString& path, const std::string& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes.data(), qint64(bytes.size()));
}

// A TGA of one colour, as the game's tools write it: uncompressed true colour
// (32 bits with alpha, 24 without), or run-length encoded with runs of 128
// pixels; rows from the bottom, no TGA 2.0 footer.
inline std::string tga(int w, int h, QRgb colour, bool alpha = true, bool rle = false) {
  std::string out(18, '\0');
  out[2] = char(rle ? 10 : 2);
  out[12] = char(w & 255);
  out[13] = char(w >> 8);
  out[14] = char(h & 255);
  out[15] = char(h >> 8);
  out[16] = char(alpha ? 32 : 24);
  out[17] = char(alpha ? 8 : 0);
  std::string pixel = {char(qBlue(colour)), char(qGreen(colour)), char(qRed(colour))};
  if (alpha) pixel += char(qAlpha(colour));
  if (rle) {
    for (qint64 left = qint64(w) * h; left > 0; left -= 128) {
      out += char(0x80 | (std::min<qint64>(left, 128) - 1));
      out += pixel;
    }
    return out;
  }
  out.reserve(out.size() + std::size_t(w) * std::size_t(h) * pixel.size());
  for (qint64 i = 0; i < qint64(w) * h; ++i) out += pixel;
  return out;
}

}  // namespace TestSupport
