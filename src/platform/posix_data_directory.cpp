#include "platform/posix_data_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace platform {

namespace {
constexpr mode_t NEW_FILE_MODE = 0644;
constexpr mode_t PRIVATE_FILE_MODE = 0600;
}  // namespace

PosixDataDirectory::PosixDataDirectory(std::string directory) : directory_(std::move(directory)) {}

int PosixDataDirectory::open_file(const std::string& path, int flags) {
  return ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, NEW_FILE_MODE);
}

ssize_t PosixDataDirectory::write_bytes(int fd, const void* data, std::size_t size) {
  return ::write(fd, data, size);
}

int PosixDataDirectory::rename_file(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str());
}

int PosixDataDirectory::flush_file(int fd) {
  return ::fsync(fd);
}

std::string PosixDataDirectory::path_of(const std::string& name) const {
  return directory_ + "/" + name;
}

// Only regular files are data files: a directory, FIFO or device in a data
// file's place is treated as a file that cannot be opened.
int PosixDataDirectory::open_regular(const std::string& path, int flags) {
  const int fd = open_file(path, flags | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Write all bytes, retrying after interruptions; false on any failure.
bool PosixDataDirectory::write_all(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = write_bytes(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Copy the rest of from (starting at its current offset) to to.
bool PosixDataDirectory::copy_rest(int from, int to) {
  std::uint8_t chunk[8192];
  for (;;) {
    const ssize_t n = ::read(from, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!write_all(to, chunk, static_cast<std::size_t>(n))) return false;
  }
}

bool PosixDataDirectory::exists(const std::string& name) {
  const int fd = open_regular(path_of(name), O_RDWR);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

std::optional<std::size_t> PosixDataDirectory::read(const std::string& name, void* buffer,
                                                    std::size_t max) {
  const int fd = open_regular(path_of(name), O_RDWR);
  if (fd < 0) return std::nullopt;
  auto* p = static_cast<std::uint8_t*>(buffer);
  std::size_t total = 0;
  while (total < max) {
    const ssize_t n = ::read(fd, p + total, max - total);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    total += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return total;
}

bool PosixDataDirectory::create_empty(const std::string& name) {
  const int fd = open_file(path_of(name), O_RDWR | O_CREAT);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

storage::DataDirectory::WriteResult PosixDataDirectory::overwrite_start(const std::string& name,
                                                                        const void* data,
                                                                        std::size_t size) {
  const int old_fd = open_regular(path_of(name), O_RDWR);
  if (old_fd < 0) return WriteResult::cannot_open;
  const WriteResult result = replace(name, data, size, old_fd, true);
  ::close(old_fd);
  return result;
}

storage::DataDirectory::WriteResult PosixDataDirectory::write_whole(const std::string& name,
                                                                    const void* data,
                                                                    std::size_t size) {
  // A file that is there but may not be written (read-only, not a regular
  // file) stays as it is: the rename would otherwise replace it anyway.
  const int old_fd = open_regular(path_of(name), O_RDWR);
  if (old_fd < 0 && errno != ENOENT) return WriteResult::cannot_open;
  const WriteResult result = replace(name, data, size, old_fd, false);
  if (old_fd >= 0) ::close(old_fd);
  return result;
}

bool PosixDataDirectory::append(const std::string& name, const void* data, std::size_t size) {
  const int fd = open_file(path_of(name), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Created with the usual mode, it is made private before anything is in it.
  if (ok && (st.st_mode & 07777) != PRIVATE_FILE_MODE) ok = ::fchmod(fd, PRIVATE_FILE_MODE) == 0;
  ok = ok && write_all(fd, data, size);
  ok = (::close(fd) == 0) && ok;
  return ok;
}

std::optional<std::size_t> PosixDataDirectory::size_of(const std::string& name) {
  const int fd = open_regular(path_of(name), O_RDONLY);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  const bool ok = ::fstat(fd, &st) == 0;
  ::close(fd);
  if (!ok) return std::nullopt;
  return static_cast<std::size_t>(st.st_size);
}

storage::DataDirectory::WriteResult PosixDataDirectory::replace(const std::string& name,
                                                                const void* head, std::size_t size,
                                                                int old_fd, bool keep_tail) {
  const std::string target = path_of(name);
  const std::string temporary = path_of("." + name + ".tmp");
  const int fd = open_file(temporary, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) return old_fd >= 0 ? WriteResult::short_write : WriteResult::cannot_open;
  bool ok = write_all(fd, head, size);
  if (ok && keep_tail) {
    ok = ::lseek(old_fd, static_cast<off_t>(size), SEEK_SET) >= 0 && copy_rest(old_fd, fd);
  }
  struct stat old_st {};
  if (ok && old_fd >= 0 && ::fstat(old_fd, &old_st) == 0) {
    ok = ::fchmod(fd, old_st.st_mode & 07777) == 0;
  }
  ok = ok && flush_file(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && rename_file(temporary, target) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return WriteResult::short_write;
  }
  const int dir_fd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    flush_file(dir_fd);
    ::close(dir_fd);
  }
  return WriteResult::ok;
}

}  // namespace platform
