// SPDX-License-Identifier: MIT
#include "tests/editing/JpegFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include <jpeglib.h>

namespace JpegFixtures {
namespace {

// Compresses rows of `components` bytes a pixel in `space`.
QByteArray compress(int w, int h, int components, J_COLOR_SPACE space, int quality,
                    const std::vector<unsigned char>& pixels) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  // The standard handler prints the message and ends the process on a fatal error, so no failure
  // comes back to the caller. It must be in place before jpeg_create_compress, which can already
  // report errors.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // With a null buffer and size 0 the library allocates the output itself and grows it as needed;
  // `out` and `size` are final only after jpeg_finish_compress.
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = JDIMENSION(w);
  cinfo.image_height = JDIMENSION(h);
  cinfo.input_components = components;
  cinfo.in_color_space = space;
  // The defaults depend on in_color_space, so that is set first; they also reset the quality
  // tables, so the quality comes after.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // Rows are packed without padding: at width 4 with 3 components, row 2 starts at byte 24. The
    // cast is there because JSAMPROW is not const, though compression only reads the row.
    JSAMPROW row = const_cast<unsigned char*>(pixels.data()) +
                   size_t(cinfo.next_scanline) * size_t(w) * size_t(components);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
  jpeg_destroy_compress(&cinfo);
  // Destroying the compressor leaves the memory destination's buffer to the caller, so it is freed
  // here, after QByteArray has copied it.
  std::free(out);
  return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
    qFatal("cannot write %s", qPrintable(path));
}

}  // namespace

QByteArray encode(const QImage& image, int quality) {
  const int w = image.width(), h = image.height();
  if (image.format() == QImage::Format_Grayscale8) {
    std::vector<unsigned char> pixels(size_t(w) * size_t(h));
    // QImage pads each scan line to a multiple of 4 bytes, so a width of 5 has lines of 8; copying
    // w bytes a row drops the padding.
    for (int y = 0; y < h; ++y)
      std::copy_n(image.constScanLine(y), w, pixels.begin() + std::ptrdiff_t(y) * w);
    return compress(w, h, 1, JCS_GRAYSCALE, quality, pixels);
  }
  // Any other format becomes 32-bit pixels first, which makes the QRgb cast below valid.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  std::vector<unsigned char> pixels(size_t(w) * size_t(h) * 3);
  size_t i = 0;
  for (int y = 0; y < h; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      pixels[i++] = uchar(qRed(line[x]));
      pixels[i++] = uchar(qGreen(line[x]));
      pixels[i++] = uchar(qBlue(line[x]));
    }
  }
  return compress(w, h, 3, JCS_RGB, quality, pixels);
}

QByteArray encodeAdobeCmyk(int w, int h, int c, int m, int y, int k) {
  std::vector<unsigned char> pixels(size_t(w) * size_t(h) * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    // Full ink (255) is stored as 0 and no ink as 255.
    pixels[i] = uchar(255 - c);
    pixels[i + 1] = uchar(255 - m);
    pixels[i + 2] = uchar(255 - y);
    pixels[i + 3] = uchar(255 - k);
  }
  // libjpeg writes the Adobe marker for CMYK pictures.
  return compress(w, h, 4, JCS_CMYK, 95, pixels);
}

QByteArray encodeComponents(int w, int h, int components) {
  std::vector<unsigned char> pixels(size_t(w) * size_t(h) * size_t(components), 128);
  return compress(w, h, components, JCS_UNKNOWN, 90, pixels);
}

QImage photoLike(int w, int h, unsigned seed) {
  // Soft gradients, a few rings and mild grain: about as much detail as a
  // portrait or a map shot, so the files are of a photo's size.
  QImage image(w, h, QImage::Format_RGB32);
  // The same size and seed give the same picture, as long as the grain is drawn in the same order:
  // red, green, blue, pixel by pixel.
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> grain(-4, 4);
  // The rings' centre moves between 0.3 and 0.7 of the width: seed 3 gives 0.3 + 0.4 * 3 / 4 =
  // 0.6.
  const double cx = w * (0.3 + 0.4 * (seed % 5) / 4.0), cy = h * 0.45;
  const int tint = int(seed * 37 % 256);
  for (int y = 0; y < h; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      // Distance is in units of the shorter side, so the rings scale with the picture.
      const double d = std::hypot(x - cx, y - cy) / std::max(1, std::min(w, h));
      const int ring = int(60.0 * std::cos(d * 40.0));
      const int r = (x * 200) / std::max(1, w - 1) + ring / 2 + grain(rng);
      const int g = (y * 200) / std::max(1, h - 1) + ring + grain(rng);
      const int b = tint / 2 + 60 - ring / 2 + grain(rng);
      // Green can reach 200 + 60 + 4 = 264 and red can fall below 0, hence the clamps.
      line[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
    }
  }
  return image;
}

QByteArray withDeclaredSize(QByteArray jpeg, int w, int h) {
  // Walk the markers after SOI to the first start-of-frame (SOF0..SOF2).
  qsizetype i = 2;
  while (i + 9 < jpeg.size()) {
    if (uchar(jpeg[i]) != 0xFF) qFatal("not a marker");
    const uchar marker = uchar(jpeg[i + 1]);
    // The big-endian length counts its own two bytes but not the marker's: 00 10 is 16, so the
    // next marker lies 18 bytes on.
    const int length = (uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]);
    if (marker >= 0xC0 && marker <= 0xC2) {
      // Height comes before width, after the precision byte at i + 4. Each takes 16 bits, high
      // byte first: 1000 becomes 3, 232. The compressed data keeps its real size.
      jpeg[i + 5] = char(h >> 8);
      jpeg[i + 6] = char(h & 0xFF);
      jpeg[i + 7] = char(w >> 8);
      jpeg[i + 8] = char(w & 0xFF);
      return jpeg;
    }
    i += 2 + length;
  }
  qFatal("no start-of-frame header");
}

void writePhotoJpeg(const QString& path, int w, int h, unsigned seed) {
  writeFile(path, encode(photoLike(w, h, seed)));
}

QStringList writePhotoSet(const QString& folder, int count, int size) {
  QStringList paths;
  for (int i = 1; i <= count; ++i) {
    const QString path = QDir(folder).filePath(QStringLiteral("picture%1.jpg").arg(i));
    // The number in the name is also the seed, so the pictures differ from one another yet repeat
    // from run to run.
    writePhotoJpeg(path, size, size, unsigned(i));
    paths << path;
  }
  return paths;
}

}  // namespace JpegFixtures
