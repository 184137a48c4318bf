// SPDX-License-Identifier: MIT
#include "pictures/JpegLoader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include <QtEndian>

// jpeglib.h needs FILE and size_t declared first; jerror.h needs jpeglib.h.
#include <jpeglib.h>
#include <jerror.h>

#include "platform/RegularFile.h"
#include "text/Text.h"

namespace Jpeg {
namespace {

// libjpeg's default error handling prints to stderr and exits the process.
// This one records the decoder's message and jumps back to the decode.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jumpBack(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  err->pub.format_message(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void onError(j_common_ptr cinfo) { jumpBack(cinfo); }

// Warnings that mean picture data is missing or broken. libjpeg would go on
// and fill the rest of the picture with grey; such a picture is refused.
// Harmless warnings (an unknown JFIF revision, extra bytes between markers)
// are ignored.
bool meansDamage(int code) {
  switch (code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_NOT_SEQUENTIAL:
      return true;
    default:
      return false;
  }
}

void onMessage(j_common_ptr cinfo, int level) {
  if (level < 0 && meansDamage(cinfo->err->msg_code)) jumpBack(cinfo);
}

void onOutput(j_common_ptr) {}

// One decode. Everything that must survive a jump back from libjpeg lives
// here and is reached through a pointer, never in a local of run().
struct Job {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  QSize frame;
  QSize box;  // when valid, the frame is the picture fitted into it
  Limits limits;
  QSize size;
  QImage image;
  QString error;
  unsigned char* cmykRow = nullptr;  // from libjpeg's pool; freed with it
};

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE kRgb32 = JCS_EXT_BGRX;
#else
constexpr J_COLOR_SPACE kRgb32 = JCS_EXT_XRGB;
#endif

QString tooLarge(JDIMENSION w, JDIMENSION h, const Limits& limits) {
  return QStringLiteral("Picture too large: %1 x %2 pixels (at most %3 pixels a side and %4 "
                        "pixels in all)")
      .arg(w)
      .arg(h)
      .arg(limits.maxSide)
      .arg(limits.maxPixels);
}

// Adobe's CMYK pictures store inverted ink values; plain ones do not.
void cmykToRgb32(const unsigned char* in, QRgb* out, JDIMENSION width, bool inverted) {
  for (JDIMENSION x = 0; x < width; ++x, in += 4) {
    int c = in[0], m = in[1], y = in[2], k = in[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    // With inverted values, c is the amount of red left, and so on.
    out[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
  }
}

// The decode proper. The source is already set on job->cinfo. Returns false
// with job->error set on any failure; the caller destroys the decompressor.
bool run(Job* job) {
  j_decompress_ptr cinfo = &job->cinfo;
  if (setjmp(job->err.jump)) {
    job->image = QImage();
    job->error = withPeriod(QString::fromLatin1(job->err.message));
    return false;
  }

  jpeg_read_header(cinfo, TRUE);
  const JDIMENSION w = cinfo->image_width, h = cinfo->image_height;
  job->size = QSize(int(std::min<JDIMENSION>(w, INT_MAX)), int(std::min<JDIMENSION>(h, INT_MAX)));
  const Limits& limits = job->limits;
  if (w > JDIMENSION(limits.maxSide) || h > JDIMENSION(limits.maxSide) ||
      static_cast<long long>(w) * static_cast<long long>(h) > limits.maxPixels) {
    job->error = tooLarge(w, h, limits);
    return false;
  }
  if (job->box.isValid()) {
    // The picture fitted into the box, rounded up so that the scale covers it.
    const double f = std::min({1.0, double(job->box.width()) / w, double(job->box.height()) / h});
    job->frame = QSize(std::max(1, int(std::ceil(w * f))), std::max(1, int(std::ceil(h * f))));
  }

  const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  switch (cinfo->jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
      cinfo->out_color_space = kRgb32;
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      cinfo->out_color_space = JCS_CMYK;
      break;
    default:
      job->error = QStringLiteral("Unsupported JPEG colour space (%1 components).")
                       .arg(cinfo->num_components);
      return false;
  }
  cinfo->scale_num = unsigned(scaleFor(QSize(int(w), int(h)), job->frame));
  cinfo->scale_denom = 8;
  jpeg_calc_output_dimensions(cinfo);

  job->image = QImage(int(cinfo->output_width), int(cinfo->output_height), QImage::Format_RGB32);
  if (job->image.isNull()) {
    job->error = QStringLiteral("Not enough memory for a picture of %1 x %2 pixels.")
                     .arg(cinfo->output_width)
                     .arg(cinfo->output_height);
    return false;
  }
  jpeg_start_decompress(cinfo);
  if (cmyk)
    job->cmykRow = static_cast<unsigned char*>(
        cinfo->mem->alloc_large(j_common_ptr(cinfo), JPOOL_IMAGE, size_t(cinfo->output_width) * 4));
  uchar* const bits = job->image.bits();
  const qsizetype stride = job->image.bytesPerLine();
  while (cinfo->output_scanline < cinfo->output_height) {
    const JDIMENSION y = cinfo->output_scanline;
    if (cmyk) {
      JSAMPROW row = job->cmykRow;
      jpeg_read_scanlines(cinfo, &row, 1);
      cmykToRgb32(job->cmykRow, reinterpret_cast<QRgb*>(bits + stride * y), cinfo->output_width,
                  cinfo->saw_Adobe_marker);
    } else {
      JSAMPROW rows[16];
      const JDIMENSION count = std::min<JDIMENSION>(16, cinfo->output_height - y);
      for (JDIMENSION i = 0; i < count; ++i) rows[i] = bits + stride * (y + i);
      jpeg_read_scanlines(cinfo, rows, count);
    }
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

// Sets up the decompressor with our error manager, lets `source` attach the
// input, and decodes. The decompressor is destroyed whatever happens.
template <class Source>
Result decodeWith(QSize frame, QSize box, const Limits& limits, Source&& source) {
  Job job;
  std::memset(&job.cinfo, 0, sizeof job.cinfo);
  job.frame = frame;
  job.box = box;
  job.limits = limits;
  job.cinfo.err = jpeg_std_error(&job.err.pub);
  job.err.pub.error_exit = onError;
  job.err.pub.emit_message = onMessage;
  job.err.pub.output_message = onOutput;
  job.err.message[0] = '\0';

  volatile bool ok = false;
  if (setjmp(job.err.jump)) {
    // Only jpeg_create_decompress can fail here (out of memory).
    job.error = withPeriod(QString::fromLatin1(job.err.message));
  } else {
    jpeg_create_decompress(&job.cinfo);
    job.cinfo.mem->max_memory_to_use = limits.maxMemory;
    source(&job.cinfo);
    ok = run(&job);
  }
  jpeg_destroy_decompress(&job.cinfo);
  Result result;
  result.size = job.size;
  if (ok)
    result.image = std::move(job.image);
  else
    result.error = job.error;
  return result;
}

}  // namespace

int scaleFor(QSize picture, QSize frame) {
  if (frame.isEmpty() || picture.isEmpty()) return 8;
  const auto scaled = [](long long side, int num) { return (side * num + 7) / 8; };
  for (int num = 1; num < 8; ++num)
    if (scaled(picture.width(), num) >= frame.width() &&
        scaled(picture.height(), num) >= frame.height())
      return num;
  return 8;
}

QString withPeriod(const QString& text) {
  if (text.isEmpty() || text.back() <= QLatin1Char('.')) return text;
  return text + QLatin1Char('.');
}

namespace {

// Opens a regular file for reading, never waiting on it; null when it is
// missing or unreadable, or with `notRegular` set when it is no regular file
// (a FIFO, a device, a folder, also behind a link).
std::FILE* openFile(const std::string& path, bool& notRegular) {
  QString why;
  const int fd = RegularFile::openDescriptor(QByteArray(path.data(), qsizetype(path.size())), why);
  notRegular = fd < 0 && why == RegularFile::notRegular();
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "rb");
  if (!file) ::close(fd);
  return file;
}

Result cannotOpen(const std::string& path, bool notRegular) {
  Result result;
  result.error = withPeriod(
      notRegular ? QStringLiteral("Cannot open file %1: %2").arg(displayText(path), RegularFile::notRegular())
                 : QStringLiteral("Cannot open file %1").arg(displayText(path)));
  return result;
}

// Files up to this size are read whole (and may be remembered); larger ones
// are decoded as they are read.
constexpr qsizetype kMaxFileInMemory = 16 * 1024 * 1024;

}  // namespace

Result load(const std::string& path, QSize frame) {
  bool notRegular = false;
  std::FILE* file = openFile(path, notRegular);
  if (!file) return cannotOpen(path, notRegular);
  Result result = decodeWith(frame, QSize(), Limits(),
                             [file](j_decompress_ptr cinfo) { jpeg_stdio_src(cinfo, file); });
  std::fclose(file);
  return result;
}

PictureCache::PictureCache(qsizetype maxBytes) : FMaxBytes(maxBytes) {}

Result PictureCache::load(const std::string& path, QSize frame) {
  bool notRegular = false;
  std::FILE* file = openFile(path, notRegular);
  if (!file) return cannotOpen(path, notRegular);
  struct stat info {};
  fstat(fileno(file), &info);
  if (info.st_size > kMaxFileInMemory) {
    std::fclose(file);
    return Jpeg::load(path, frame);
  }
  QByteArray bytes(qsizetype(info.st_size), Qt::Uninitialized);
  const size_t got = std::fread(bytes.data(), 1, size_t(bytes.size()), file);
  const bool readError = std::ferror(file);
  std::fclose(file);
  if (readError) return cannotOpen(path, false);
  bytes.truncate(qsizetype(got));

  for (auto it = FEntries.begin(); it != FEntries.end(); ++it) {
    if (it->path != path || it->frame != frame) continue;
    if (it->bytes == bytes) {
      FEntries.splice(FEntries.begin(), FEntries, it);
      ++FHits;
      Result hit;
      hit.image = it->image;
      return hit;
    }
    FBytes -= it->cost();
    FEntries.erase(it);
    break;
  }

  Result result = decode(bytes, frame);
  if (!result.ok()) return result;
  Entry entry{path, frame, std::move(bytes), result.image};
  if (entry.cost() <= FMaxBytes) {
    FBytes += entry.cost();
    FEntries.push_front(std::move(entry));
    while (FBytes > FMaxBytes) {
      FBytes -= FEntries.back().cost();
      FEntries.pop_back();
    }
  }
  return result;
}

namespace {

void memorySource(j_decompress_ptr cinfo, const QByteArray& bytes) {
  jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()),
               static_cast<unsigned long>(bytes.size()));
}

}  // namespace

Result decode(const QByteArray& bytes, QSize frame) {
  return decodeWith(frame, QSize(), Limits(),
                    [&bytes](j_decompress_ptr cinfo) { memorySource(cinfo, bytes); });
}

Result decodeToFit(const QByteArray& bytes, QSize box, const Limits& limits) {
  return decodeWith(QSize(), box.expandedTo(QSize(1, 1)), limits,
                    [&bytes](j_decompress_ptr cinfo) { memorySource(cinfo, bytes); });
}

}  // namespace Jpeg
