// SPDX-License-Identifier: MIT
#pragma once
// JPEG pictures made on the spot for the tests and benchmarks: plain and
// photo-like pictures, CMYK and odd component counts, and damaged headers.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace JpegFixtures {

// A baseline JPEG of an RGB32 or Grayscale8 picture.
QByteArray encode(const QImage& image, int quality = 90);
// A w x h CMYK JPEG of one ink colour, stored inverted with Adobe's marker
// as Adobe's programs write them.
QByteArray encodeAdobeCmyk(int w, int h, int c, int m, int y, int k);
// A w x h JPEG with `components` colour components of no known colour space.
QByteArray encodeComponents(int w, int h, int components);
// A picture with gradients and noise, which compresses like a photo.
QImage photoLike(int w, int h, unsigned seed);
// The JPEG with the width and height in its start-of-frame header replaced.
QByteArray withDeclaredSize(QByteArray jpeg, int w, int h);

// Writes a photo-like w x h JPEG to `path` (folders made as needed).
void writePhotoJpeg(const QString& path, int w, int h, unsigned seed);
// Writes `count` photo-like size x size JPEGs into `folder` as
// picture1.jpg, picture2.jpg, ... and returns their paths.
QStringList writePhotoSet(const QString& folder, int count, int size);

}  // namespace JpegFixtures
