/*
 * Reads a bundle's files by name from a folder or a zip archive behind one interface. open_bundle
 * looks at what the path is and returns the matching reader; for an archive it first builds an
 * index of names, on which later lookups depend. Both readers check the size reported for a file,
 * then pass their own read call to one shared loop, which hands the bytes on in pieces and counts
 * them against the limit.
 */
#include "exchange/bundle_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "platform/printable_text.h"
#include "platform/zip_library.h"

namespace exchange {

namespace {

constexpr std::size_t PIECE = 1 << 18;
constexpr const char* MANIFEST = "manifest.csv";

std::string too_large(const std::string& name) {
  return name + " is larger than " + std::to_string(MAX_BUNDLE_FILE >> 20) +
         " MB, too large for a bundle file";
}

// Hands a file's bytes to each in pieces, as read_some reads them (the
// count read, 0 at the end, or -1 with why set), up to MAX_BUNDLE_FILE: a
// file that goes on past it is refused. False, with the reason in error,
// when it cannot be read whole (or each answers false).
bool read_in_pieces(const std::string& name,
                    const std::function<std::int64_t(char*, std::size_t, std::string&)>& read_some,
                    const std::function<bool(std::string_view)>& each, std::string& error) {
  // One buffer serves the whole file, so the view given to each holds only until each returns;
  // bytes needed later must be copied.
  std::vector<char> buffer(PIECE);
  std::size_t total = 0;
  while (true) {
    std::string why;
    const std::int64_t got = read_some(buffer.data(), buffer.size(), why);
    if (got < 0) {
      error = name + ": " + why;
      return false;
    }
    if (got == 0) return true;
    // Counted before the piece is handed on, so the piece that crosses the limit never reaches
    // each, though earlier ones did. The limit is 268435456 bytes, or 1024 full pieces: a file of
    // exactly that size is read, one byte more is refused.
    if ((total += static_cast<std::size_t>(got)) > MAX_BUNDLE_FILE) {
      error = too_large(name);
      return false;
    }
    // error is left as it was here: a callback that answers false has to keep its own reason.
    if (!each({buffer.data(), static_cast<std::size_t>(got)})) return false;
  }
}

class FolderBundle : public BundleFiles {
 public:
  explicit FolderBundle(std::string folder) : folder_(std::move(folder)) {}

  // lstat does not follow links, so a link counts as present here, and read then reports it as a
  // link.
  bool has(const std::string& name) override {
    struct stat st {};
    return ::lstat((folder_ + "/" + name).c_str(), &st) == 0;
  }

  bool read(const std::string& name, const std::function<bool(std::string_view)>& each,
            std::string& error) override {
    // A link could lead out of the folder: only a regular file is read.
    const int fd = ::open((folder_ + "/" + name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    // O_NOFOLLOW makes open fail with ELOOP when the name itself is a link. O_NONBLOCK keeps open
    // from waiting on a named pipe without a writer, which the regular-file test below then
    // refuses.
    if (fd < 0) {
      error = name + ": " + (errno == ELOOP ? "a symbolic link, not a file" : std::strerror(errno));
      return false;
    }
    // Asked of the open descriptor, not of the path, so the answer is about the very file read
    // below.
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) error = name + ": not a regular file";
    // Spares reading a file already known to be too large; the loop still counts, since the file
    // can grow after this.
    if (ok && static_cast<std::size_t>(st.st_size) > MAX_BUNDLE_FILE) {
      error = too_large(name);
      ok = false;
    }
    ok = ok && read_in_pieces(
                   name,
                   [&](char* into, std::size_t room, std::string& why) -> std::int64_t {
                     ssize_t got;
                     do {
                       got = ::read(fd, into, room);
                     } while (got < 0 && errno == EINTR);
                     if (got < 0) why = std::strerror(errno);
                     return got;
                   },
                   each, error);
    ::close(fd);
    return ok;
  }

 private:
  std::string folder_;
};

// A name inside an archive that stays inside it: relative, no "..".
bool stays_inside(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) {
    return false;
  }
  // Pieces between slashes are compared whole: "a/../b" is refused at its second piece, while
  // "a..b/c" passes.
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

// Owns the archive and discards it at the end; the library is only referred to and must outlive
// the bundle. index has to run before has and read, which look only in files_.
class ZipBundle : public BundleFiles {
 public:
  ZipBundle(const platform::ZipLibrary& zip, zip_t* archive) : library_(zip), archive_(archive) {}
  ~ZipBundle() override { library_.zip_discard(archive_); }

  // Finds the bundle's files: beside manifest.csv, at the top or in the one
  // folder that holds it. Empty when all is well, else why not.
  std::string index() {
    const zip_int64_t count = library_.zip_get_num_entries(archive_, 0);
    std::map<std::string, zip_uint64_t> all;
    for (zip_int64_t i = 0; i < count; ++i) {
      const char* raw =
          library_.zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
      if (raw == nullptr) continue;
      const std::string name = raw;
      if (!stays_inside(name)) {
        return "the archive holds " + platform::quoted(name) +
               ", a path that climbs out of the bundle";
      }
      // When a name occurs twice, emplace keeps the first entry.
      all.emplace(name, static_cast<zip_uint64_t>(i));
    }
    std::string prefix;
    if (!all.contains(MANIFEST)) {
      // The manifest must lie exactly one folder deep: "x/manifest.csv" gives the prefix "x/",
      // "x/y/manifest.csv" does not match. Of several such folders the first in the map's sorted
      // order is taken; with none, the prefix stays empty and the top-level names are indexed.
      for (const auto& [name, index] : all) {
        const std::size_t slash = name.find('/');
        if (slash != std::string::npos && name.substr(slash + 1) == MANIFEST) {
          prefix = name.substr(0, slash + 1);
          break;
        }
      }
    }
    for (const auto& [name, index] : all) {
      // With the prefix "x/", "x/users.csv" is kept as "users.csv", while "x/y/a.csv" is left out
      // for its further slash.
      if (name.starts_with(prefix) && name.find('/', prefix.size()) == std::string::npos) {
        files_[name.substr(prefix.size())] = index;
      }
    }
    return "";
  }

  bool has(const std::string& name) override { return files_.contains(name); }

  bool read(const std::string& name, const std::function<bool(std::string_view)>& each,
            std::string& error) override {
    const auto found = files_.find(name);
    if (found == files_.end()) {
      error = name + ": not in the archive";
      return false;
    }
    zip_stat_t st;
    library_.zip_stat_init(&st);
    if (library_.zip_stat_index(archive_, found->second, 0, &st) == 0 &&
        (st.valid & ZIP_STAT_SIZE) != 0 && st.size > MAX_BUNDLE_FILE) {
      error = too_large(name);
      return false;
    }
    zip_file_t* file = library_.zip_fopen_index(archive_, found->second, 0);
    if (file == nullptr) {
      error = name + ": " + library_.zip_strerror(archive_);
      return false;
    }
    // The archive may say one size and inflate to another: the pieces are
    // counted as they come.
    const bool ok = read_in_pieces(
        name,
        [&](char* into, std::size_t room, std::string& why) -> std::int64_t {
          const zip_int64_t got = library_.zip_fread(file, into, room);
          if (got < 0) why = library_.zip_file_strerror(file);
          return got;
        },
        each, error);
    library_.zip_fclose(file);
    return ok;
  }

 private:
  const platform::ZipLibrary& library_;
  zip_t* archive_;
  std::map<std::string, zip_uint64_t> files_;
};

}  // namespace

std::unique_ptr<BundleFiles> open_bundle(const std::string& path, std::string& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    error = "cannot read " + platform::quoted(path) + ": " + std::strerror(errno);
    return nullptr;
  }
  if (S_ISDIR(st.st_mode)) return std::make_unique<FolderBundle>(path);
  std::string failure;
  const platform::ZipLibrary* zip = platform::zip_library(failure);
  if (zip == nullptr) {
    error = platform::quoted(path) + " is not a folder, and " + failure;
    return nullptr;
  }
  int code = 0;
  zip_t* archive = zip->zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (archive == nullptr) {
    zip_error_t zip_error;
    zip->zip_error_init_with_code(&zip_error, code);
    error = platform::quoted(path) + " is neither a folder nor a zip archive (" +
            zip->zip_error_strerror(&zip_error) + ")";
    zip->zip_error_fini(&zip_error);
    return nullptr;
  }
  auto bundle = std::make_unique<ZipBundle>(*zip, archive);
  error = bundle->index();
  // Returning here destroys the bundle, which discards the archive.
  if (!error.empty()) return nullptr;
  return bundle;
}

}  // namespace exchange
