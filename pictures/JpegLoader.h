// SPDX-License-Identifier: MIT
#pragma once
// JPEG pictures (map previews, model portraits) decoded with libjpeg, straight
// to the size they are shown at. No libjpeg error ever ends the process: every
// one comes back as a failed result carrying the decoder's own message.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <list>
#include <string>

namespace Jpeg {

// The largest picture accepted: at most kMaxSide pixels a side and kMaxPixels
// pixels in all. A file that declares more is refused right after its header
// is read, before anything is allocated for its pixels.
inline constexpr int kMaxSide = 16384;
inline constexpr long long kMaxPixels = 64LL * 1024 * 1024;

// libjpeg may use at most this much memory for one picture (progressive
// pictures keep all their coefficients); past it the decode fails cleanly.
inline constexpr long kMaxDecoderMemory = 512L * 1024 * 1024;

struct Result {
  QImage image;   // the decoded picture; null on failure
  QString error;  // why it failed, worded as the error box shows it
  QSize size;     // the picture's own size, as its header states it (once read)
  bool ok() const { return error.isEmpty(); }
};

// Bounds of one decode; the defaults are the window's.
struct Limits {
  int maxSide = kMaxSide;
  long long maxPixels = kMaxPixels;
  long maxMemory = kMaxDecoderMemory;
};

// Decodes the JPEG file at `path` (the file name's bytes, as the file system
// has them). With a valid `frame`, the picture is decoded with libjpeg's DCT
// scaling at the smallest of the scales 1/8 .. 8/8 that still covers the frame
// in both directions (the view stretches it the rest of the way); with an
// empty `frame`, at full size.
// Errors: "Cannot open file <path>." when the file is missing, unreadable or
// not a file; otherwise the decoder's text.
Result load(const std::string& path, QSize frame = QSize());

// The same for a picture held in memory.
Result decode(const QByteArray& bytes, QSize frame = QSize());

// Decodes a picture held in memory for showing at most `box` in size with its
// aspect kept: at the smallest DCT scale that still covers the picture fitted
// into `box` (a picture that already fits is decoded at full size), within
// `limits`. The caller scales the rest of the way.
Result decodeToFit(const QByteArray& bytes, QSize box, const Limits& limits);

// The numerator (over 8) of the scale `load` uses for a picture of `picture`
// pixels shown in `frame`: 8 when the frame is empty or only full size covers it.
int scaleFor(QSize picture, QSize frame);

// Remembers decoded pictures by path and frame size, so that redrawing a row
// of portraits decodes only the pictures it has not shown before. A picture is
// reused only while its file still holds exactly the bytes it was decoded
// from: every load reads the file again and compares. Failures are never
// remembered. Holds at most `maxBytes` (files and pictures), dropping the
// least recently used first.
class PictureCache {
 public:
  explicit PictureCache(qsizetype maxBytes = 48 * 1024 * 1024);
  // As Jpeg::load.
  Result load(const std::string& path, QSize frame);
  // How many loads were served from memory.
  int hits() const { return FHits; }

 private:
  struct Entry {
    std::string path;
    QSize frame;
    QByteArray bytes;
    QImage image;
    qsizetype cost() const { return bytes.size() + image.sizeInBytes(); }
  };
  std::list<Entry> FEntries;  // most recently used first
  qsizetype FMaxBytes;
  qsizetype FBytes = 0;
  int FHits = 0;
};

// An error text as the error box shows it: a period is added unless the text
// is empty or ends in a period or a character that sorts below it (such as a
// closing parenthesis).
QString withPeriod(const QString& text);

}  // namespace Jpeg
