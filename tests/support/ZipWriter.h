// SPDX-License-Identifier: MIT
#pragma once
// Writes a zip archive (a pk3) of the given members, for the tests' and the
// benchmarks' game folders.
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <string>
#include <utility>
#include <vector>

namespace ZipWriter {

using Members = std::vector<std::pair<std::string, std::string>>;

// Writes the members (name, bytes) in that order, making the archive's folder;
// `stored` keeps them uncompressed. Returns whether it could.
inline bool write(const QString& path, const Members& members, bool stored = false) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  int error = 0;
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!z) return false;
  for (const auto& [name, bytes] : members) {
    zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    const zip_int64_t index = src ? zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_RAW) : -1;
    if (index < 0 ||
        (stored && zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0) != 0)) {
      if (index < 0) zip_source_free(src);
      zip_discard(z);
      return false;
    }
  }
  return zip_close(z) == 0;
}

}  // namespace ZipWriter
