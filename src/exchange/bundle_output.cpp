/*
 * Writes an export's files to a path: as one zip archive when the path ends in ".zip", else as
 * separate files in a folder. The archive is built whole in memory first, so nothing is written to
 * disk when building it fails. write_bundle answers an empty string on success, else a message
 * that names the path.
 */
#include "exchange/bundle_output.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/posix_data_directory.h"
#include "platform/printable_text.h"
#include "platform/private_files.h"
#include "platform/zip_library.h"

namespace exchange {

namespace {

constexpr zip_uint32_t DEFLATE_LEVEL = 1;

std::string failed(const std::string& path, const std::string& why) {
  return "could not write " + platform::quoted(path) + ": " + why;
}

// The archive's bytes, built in memory.
bool zip_bytes(const std::vector<BundleFile>& files, std::string& bytes, std::string& why) {
  const platform::ZipLibrary* zip = platform::zip_library(why);
  if (zip == nullptr) return false;
  zip_error_t error;
  zip->zip_error_init(&error);
  zip_source_t* memory = zip->zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* archive =
      memory == nullptr ? nullptr : zip->zip_open_from_source(memory, ZIP_TRUNCATE, &error);
  if (archive == nullptr) {
    why = zip->zip_error_strerror(&error);
    if (memory != nullptr) zip->zip_source_free(memory);
    zip->zip_error_fini(&error);
    return false;
  }
  // The archive took over the first reference to memory and zip_close drops it. This second one
  // keeps the finished bytes readable afterwards, and is given up by zip_source_free on each way
  // out below.
  zip->zip_source_keep(memory);
  bool ok = true;
  for (const BundleFile& file : files) {
    // The source points at the file's own bytes without copying them, and zip_close is what reads
    // them, so files must stay unchanged until then.
    zip_source_t* source = zip->zip_source_buffer(archive, file.csv.data(), file.csv.size(), 0);
    const zip_int64_t index = source == nullptr
                                  ? -1
                                  : zip->zip_file_add(archive, file.name.c_str(), source,
                                                      ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    // A source belongs to the archive once it is added; only one that could not be added is freed
    // here.
    if (index < 0) {
      if (source != nullptr) zip->zip_source_free(source);
      why = zip->zip_strerror(archive);
      ok = false;
      break;
    }
    // The fastest deflate: CSV of ids shrinks almost as well at level 1 as
    // at the default level, in a third of the time.
    if (zip->zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                      DEFLATE_LEVEL) != 0) {
      why = zip->zip_strerror(archive);
      ok = false;
      break;
    }
  }
  // zip_close frees the archive only when it succeeds. When it fails, or a file could not be
  // added, the archive still has to be discarded, and its error text is copied before that.
  if (!ok || zip->zip_close(archive) != 0) {
    if (ok) why = zip->zip_strerror(archive);
    zip->zip_discard(archive);
    zip->zip_source_free(memory);
    zip->zip_error_fini(&error);
    return false;
  }
  zip_stat_t st;
  ok = zip->zip_source_stat(memory, &st) == 0 && zip->zip_source_open(memory) == 0;
  if (ok) {
    bytes.resize(static_cast<std::size_t>(st.size));
    ok = zip->zip_source_read(memory, bytes.data(), st.size) == static_cast<zip_int64_t>(st.size);
    zip->zip_source_close(memory);
  }
  if (!ok) why = "the archive could not be built";
  zip->zip_source_free(memory);
  zip->zip_error_fini(&error);
  return ok;
}

}  // namespace

std::string write_bundle(const std::string& path, const std::vector<BundleFile>& files) {
  if (path.size() > 4 && path.ends_with(".zip")) {
    std::string bytes, why;
    if (!zip_bytes(files, bytes, why)) return failed(path, why);
    const std::size_t slash = path.rfind('/');
    platform::PosixDataDirectory folder(slash == std::string::npos ? "." : path.substr(0, slash));
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (folder.write_whole(name, bytes.data(), bytes.size()) !=
        storage::DataDirectory::WriteResult::ok) {
      return failed(path, std::strerror(errno != 0 ? errno : EIO));
    }
    return "";
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 && !platform::make_private_folder(path)) {
    return failed(path, std::strerror(errno));
  }
  platform::PosixDataDirectory folder(path);
  for (const BundleFile& file : files) {
    // Cleared so that an older errno is not reported for this file; if write_whole fails without
    // setting one, EIO stands in.
    errno = 0;
    if (folder.write_whole(file.name, file.csv.data(), file.csv.size()) !=
        storage::DataDirectory::WriteResult::ok) {
      return failed(path + "/" + file.name, std::strerror(errno != 0 ? errno : EIO));
    }
  }
  return "";
}

}  // namespace exchange
