#include "platform/posix_data_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/private_files.h"

namespace platform {

namespace {
constexpr const char* BACKUPS_FOLDER = "backups";
// A lock holder writes its process number just after taking the lock; a
// second writer that finds the file still empty looks again this often.
constexpr int HOLDER_READ_TRIES = 20;
constexpr auto HOLDER_READ_PAUSE = std::chrono::milliseconds(10);

bool entry_exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// The process number at the start of a lock file, 0 when there is none.
long holder_in(int fd) {
  char text[32] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return 0;
  return std::strtol(text, nullptr, 10);
}

// The number only names the holder in a second writer's refusal: a failure
// to write it leaves the lock as good.
void write_holder(int fd) {
  char text[32];
  const int length = std::snprintf(text, sizeof text, "%ld\n", static_cast<long>(::getpid()));
  if (::ftruncate(fd, 0) != 0) return;
  const ssize_t written = ::pwrite(fd, text, static_cast<std::size_t>(length), 0);
  static_cast<void>(written);
}
}  // namespace

// The journal's handle: appends and syncs through the directory's system
// calls, so that the test directories see them.
class PosixDataDirectory::AppendHandle : public storage::DataDirectory::AppendFile {
 public:
  AppendHandle(PosixDataDirectory& owner, int fd, bool created)
      : owner_(owner), fd_(fd), name_unsynced_(created) {}
  ~AppendHandle() override { ::close(fd_); }
  AppendHandle(const AppendHandle&) = delete;
  AppendHandle& operator=(const AppendHandle&) = delete;

  bool append(const void* data, std::size_t size) override {
    return owner_.write_all(fd_, data, size);
  }
  bool sync() override {
    if (owner_.datasync_file(fd_) != 0) return false;
    if (name_unsynced_ && !owner_.flush_folder(owner_.directory_)) return false;
    name_unsynced_ = false;
    return true;
  }

 private:
  PosixDataDirectory& owner_;
  int fd_;
  bool name_unsynced_;
};

class PosixDataDirectory::LockHandle : public storage::DataDirectory::Lock {
 public:
  explicit LockHandle(int fd) : fd_(fd) {}
  ~LockHandle() override { ::close(fd_); }
  LockHandle(const LockHandle&) = delete;
  LockHandle& operator=(const LockHandle&) = delete;

 private:
  int fd_;
};

PosixDataDirectory::PosixDataDirectory(std::string directory) : directory_(std::move(directory)) {}

int PosixDataDirectory::open_file(const std::string& path, int flags) {
  flags |= O_CLOEXEC | O_NOFOLLOW;
  if ((flags & O_CREAT) != 0) return open_private(path, flags);
  return ::open(path.c_str(), flags);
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

int PosixDataDirectory::datasync_file(int fd) {
  return ::fdatasync(fd);
}

int PosixDataDirectory::unlink_file(const std::string& path) {
  return ::unlink(path.c_str());
}

int PosixDataDirectory::lock_file(int fd) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &whole);
}

bool PosixDataDirectory::flush_folder(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = flush_file(fd) == 0;
  ::close(fd);
  return ok;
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
  // A replaced file keeps its mode; a new one is its owner's only (a
  // temporary left by an interrupted run may have had another mode).
  struct stat old_st {};
  if (ok && old_fd >= 0) ok = ::fstat(old_fd, &old_st) == 0;
  if (ok) ok = ::fchmod(fd, old_fd >= 0 ? old_st.st_mode & 07777 : PRIVATE_FILE_MODE) == 0;
  ok = ok && flush_file(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && rename_file(temporary, target) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return WriteResult::short_write;
  }
  flush_folder(directory_);
  return WriteResult::ok;
}

std::unique_ptr<storage::DataDirectory::AppendFile> PosixDataDirectory::open_append(
    const std::string& name) {
  const std::string path = path_of(name);
  const bool existed = entry_exists(path);
  const int fd = open_regular(path, O_WRONLY | O_APPEND | O_CREAT);
  if (fd < 0) return nullptr;
  return std::make_unique<AppendHandle>(*this, fd, !existed);
}

std::optional<std::string> PosixDataDirectory::read_all(const std::string& name, std::size_t max) {
  const int fd = open_regular(path_of(name), O_RDONLY);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char chunk[65536];
  while (bytes.size() < max) {
    const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, max - bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

bool PosixDataDirectory::has_entry(const std::string& name) {
  return entry_exists(path_of(name));
}

bool PosixDataDirectory::remove_file(const std::string& name) {
  if (unlink_file(path_of(name)) != 0 && errno != ENOENT) return false;
  flush_folder(directory_);
  return true;
}

bool PosixDataDirectory::move_to_backups(const std::string& name, const std::string& new_name) {
  const std::string backups = path_of(BACKUPS_FOLDER);
  struct stat st {};
  if (::lstat(backups.c_str(), &st) != 0) {
    if (!make_private_folder(backups)) return false;
    flush_folder(directory_);
  } else if (!S_ISDIR(st.st_mode)) {
    return false;
  }
  std::string target = backups + "/" + new_name;
  for (int n = 2; entry_exists(target); ++n) {
    target = backups + "/" + new_name + "-" + std::to_string(n);
  }
  if (rename_file(path_of(name), target) != 0) return false;
  flush_folder(backups);
  flush_folder(directory_);
  return true;
}

storage::DataDirectory::LockAttempt PosixDataDirectory::lock(const std::string& name) {
  LockAttempt attempt;
  const int fd = open_file(path_of(name), O_RDWR | O_CREAT);
  if (fd < 0) {
    attempt.error = errno;
    return attempt;
  }
  if (lock_file(fd) == 0) {
    write_holder(fd);
    attempt.lock = std::make_unique<LockHandle>(fd);
    return attempt;
  }
  const int error = errno;
  if (error == EAGAIN || error == EACCES) {
    for (int i = 0; i < HOLDER_READ_TRIES && attempt.holder == 0; ++i) {
      if (i > 0) std::this_thread::sleep_for(HOLDER_READ_PAUSE);
      attempt.holder = holder_in(fd);
    }
  } else {
    attempt.error = error;
  }
  ::close(fd);
  return attempt;
}

}  // namespace platform
