#pragma once
#include <zip.h>

#include <memory>
#include <string>

namespace platform {

// The functions the bundles' zip archives call.
// clang-format off
#define KORVA_ZIP_FUNCTIONS(X) \
  X(zip_close) \
  X(zip_discard) \
  X(zip_error_fini) \
  X(zip_error_init) \
  X(zip_error_init_with_code) \
  X(zip_error_strerror) \
  X(zip_fclose) \
  X(zip_file_add) \
  X(zip_file_strerror) \
  X(zip_fopen_index) \
  X(zip_fread) \
  X(zip_get_name) \
  X(zip_get_num_entries) \
  X(zip_open) \
  X(zip_open_from_source) \
  X(zip_set_file_compression) \
  X(zip_source_buffer) \
  X(zip_source_buffer_create) \
  X(zip_source_close) \
  X(zip_source_free) \
  X(zip_source_keep) \
  X(zip_source_open) \
  X(zip_source_read) \
  X(zip_source_stat) \
  X(zip_stat_index) \
  X(zip_stat_init) \
  X(zip_strerror)
// clang-format on

// libzip, loaded when the first zip archive is read or written rather than
// at start-up: a session that reads or writes none never maps it and the
// libraries it needs (libcrypto among them, about 2 MB resident).
struct ZipLibrary {
#define KORVA_FUNCTION_POINTER(name) decltype(&::name) name;
  KORVA_ZIP_FUNCTIONS(KORVA_FUNCTION_POINTER)
#undef KORVA_FUNCTION_POINTER
};

inline constexpr const char* ZIP_LIBRARY_FILE = "libzip.so.4";

// The functions of the installed library, loaded on the first call; nullptr
// when the library or one of its functions is missing, with why in failure.
const ZipLibrary* zip_library(std::string& failure);
// The same from the given library file, loaded anew (for tests).
std::unique_ptr<const ZipLibrary> load_zip_library(const char* file, std::string& failure);

}  // namespace platform
