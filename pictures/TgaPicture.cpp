// SPDX-License-Identifier: MIT
#include "pictures/TgaPicture.h"

// stb_image decodes the pictures; only its TGA reader is built in, reading
// from memory only.
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// The file in memory as stb reads it. stb fills a picture whose data ends too
// soon with zeros; asking for bytes past the end is how that shows.
struct Reader {
  const char* data;
  std::size_t size;
  std::size_t at = 0;
  bool pastEnd = false;
};

int readBytes(void* user, char* out, int wanted) {
  auto* r = static_cast<Reader*>(user);
  const std::size_t left = r->size - r->at;
  if (left == 0) {
    r->pastEnd = true;
    return 0;
  }
  const std::size_t n = std::min(left, std::size_t(std::max(wanted, 0)));
  std::memcpy(out, r->data + r->at, n);
  r->at += n;
  return int(n);
}

void skipBytes(void* user, int n) {
  auto* r = static_cast<Reader*>(user);
  if (n < 0) return;
  if (std::size_t(n) > r->size - r->at) {
    r->pastEnd = true;
    r->at = r->size;
    return;
  }
  r->at += std::size_t(n);
}

int atEnd(void* user) {
  const auto* r = static_cast<const Reader*>(user);
  return r->at >= r->size ? 1 : 0;
}

}  // namespace

QImage readTga(const std::string& bytes, int maxSide, std::string& error) {
  if (bytes.size() > std::size_t(std::numeric_limits<int>::max())) {
    error = "damaged or unsupported TGA (too large a file)";
    return QImage();
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = int(bytes.size());
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(data, length, &width, &height, &channels)) {
    error = std::string("damaged or unsupported TGA (") + stbi_failure_reason() + ")";
    return QImage();
  }
  if (width > maxSide || height > maxSide) {
    error = "picture too large: " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels (at most " + std::to_string(maxSide) + " a side)";
    return QImage();
  }
  // Picture data takes at least two bytes for every 128 pixels (a run of one
  // one-byte pixel), so a file much shorter than its picture is cut short:
  // it is refused before anything is decoded, instead of being made up.
  if (qint64(bytes.size()) < 18 + qint64(width) * height / 64) {
    error = "damaged TGA (the picture data ends too soon)";
    return QImage();
  }
  Reader reader{bytes.data(), bytes.size()};
  const stbi_io_callbacks callbacks{readBytes, skipBytes, atEnd};
  stbi_uc* pixels = stbi_load_from_callbacks(&callbacks, &reader, &width, &height, &channels, 4);
  if (!pixels) {
    error = std::string("damaged or unsupported TGA (") + stbi_failure_reason() + ")";
    return QImage();
  }
  // The image owns the pixels from here on and frees them with stb.
  QImage image(
      pixels, width, height, qsizetype(width) * 4, QImage::Format_RGBA8888,
      [](void* p) { stbi_image_free(p); }, pixels);
  if (reader.pastEnd) {
    error = "damaged TGA (the picture data ends too soon)";
    return QImage();
  }
  return image;
}
