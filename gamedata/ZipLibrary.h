// SPDX-License-Identifier: MIT
#pragma once
// libzip, loaded when the first archive is read. Most starts of the program
// read no archive, and the library brings OpenSSL's libcrypto with it, which
// would cost every start a few milliseconds to load.
#include <zip.h>

#include <string>

struct ZipLibrary {
  decltype(&::zip_open) open = nullptr;
  decltype(&::zip_fdopen) fdopen = nullptr;
  decltype(&::zip_open_from_source) open_from_source = nullptr;
  decltype(&::zip_source_buffer_create) source_buffer_create = nullptr;
  decltype(&::zip_source_free) source_free = nullptr;
  decltype(&::zip_discard) discard = nullptr;
  decltype(&::zip_get_num_entries) get_num_entries = nullptr;
  decltype(&::zip_stat_index) stat_index = nullptr;
  decltype(&::zip_fopen_index) fopen_index = nullptr;
  decltype(&::zip_fread) fread = nullptr;
  decltype(&::zip_fclose) fclose = nullptr;
  decltype(&::zip_get_error) get_error = nullptr;
  decltype(&::zip_file_get_error) file_get_error = nullptr;
  decltype(&::zip_error_clear) error_clear = nullptr;
  decltype(&::zip_error_code_zip) error_code_zip = nullptr;
  decltype(&::zip_error_init) error_init = nullptr;
  decltype(&::zip_error_init_with_code) error_init_with_code = nullptr;
  decltype(&::zip_error_fini) error_fini = nullptr;
  decltype(&::zip_error_strerror) error_strerror = nullptr;
  // Why the library could not be loaded; empty when every function is there.
  std::string problem;
};

// The library, loaded on the first call (thread-safe).
const ZipLibrary& zipLibrary();
