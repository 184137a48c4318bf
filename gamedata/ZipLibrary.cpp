// SPDX-License-Identifier: MIT
#include "gamedata/ZipLibrary.h"

#include <QLibrary>
#include <type_traits>

namespace {

// Loads libzip at run time and fills a table of function pointers by name, so nothing links to the
// library directly. A failed load or a missing function gives a table whose pointers are all null,
// with the reason in problem, so a caller tests problem once before using any pointer.
ZipLibrary load() {
  ZipLibrary zip;
  // libzip.so.4 (zip.dll on Windows); it stays loaded for the program's life.
  QLibrary library(QStringLiteral("zip"), 4);
  if (!library.load()) {
    zip.problem = "libzip cannot be loaded: " + library.errorString().toStdString();
    return zip;
  }
  bool complete = true;
  // The pointer type comes from the member itself, declared from zip.h, so each cast follows the
  // header's signature.
  const auto resolve = [&](auto& function, const char* name) {
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
    if (!function) {
      complete = false;
      // Later misses overwrite earlier ones: the last missing name is reported.
      zip.problem = std::string("libzip has no ") + name;
    }
  };
  resolve(zip.open, "zip_open");
  resolve(zip.fdopen, "zip_fdopen");
  resolve(zip.open_from_source, "zip_open_from_source");
  resolve(zip.source_buffer_create, "zip_source_buffer_create");
  resolve(zip.source_free, "zip_source_free");
  resolve(zip.discard, "zip_discard");
  resolve(zip.get_num_entries, "zip_get_num_entries");
  resolve(zip.stat_index, "zip_stat_index");
  resolve(zip.fopen_index, "zip_fopen_index");
  resolve(zip.fread, "zip_fread");
  resolve(zip.fclose, "zip_fclose");
  resolve(zip.get_error, "zip_get_error");
  resolve(zip.file_get_error, "zip_file_get_error");
  resolve(zip.error_clear, "zip_error_clear");
  resolve(zip.error_code_zip, "zip_error_code_zip");
  resolve(zip.error_init, "zip_error_init");
  resolve(zip.error_init_with_code, "zip_error_init_with_code");
  resolve(zip.error_fini, "zip_error_fini");
  resolve(zip.error_strerror, "zip_error_strerror");
  if (complete) return zip;
  ZipLibrary missing;
  missing.problem = zip.problem;
  return missing;
}

}  // namespace

const ZipLibrary& zipLibrary() {
  // A failed load is kept too; it is not tried again in this run.
  static const ZipLibrary library = load();
  return library;
}
