#include "platform/posix_data_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

using ReadStatus = storage::DataDirectory::ReadStatus;

// The name is not there at all; any other failure to open means something
// is there that cannot be read as a data file.
bool missing(int error) {
  return error == ENOENT || error == ENOTDIR;
}

// The folder part of a name ("" for a name at the top) and the rest.
std::pair<std::string, std::string> split_name(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return {"", name};
  return {name.substr(0, slash), name.substr(slash + 1)};
}

std::string joined(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

int error_of(int result) {
  return result == 0 ? 0 : errno;
}

// A lock holder writes its process number just after taking the lock; a
// second writer that finds the file still empty looks again this often.
constexpr int HOLDER_READ_TRIES = 20;
constexpr auto HOLDER_READ_PAUSE = std::chrono::milliseconds(10);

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

class PosixDataDirectory::LockHandle : public storage::DataDirectory::Lock {
 public:
  LockHandle(int file_fd, int folder_fd) : file_fd_(file_fd), folder_fd_(folder_fd) {}
  ~LockHandle() override {
    ::close(file_fd_);
    if (folder_fd_ >= 0) ::close(folder_fd_);
  }
  LockHandle(const LockHandle&) = delete;
  LockHandle& operator=(const LockHandle&) = delete;

 private:
  int file_fd_;
  int folder_fd_;  // -1 where the file system cannot lock a folder
};

PosixDataDirectory::PosixDataDirectory(std::string directory) : directory_(std::move(directory)) {}

int PosixDataDirectory::open_file(const std::string& path, int flags) {
  flags |= O_CLOEXEC | O_NOFOLLOW;
  if ((flags & O_CREAT) != 0) return open_private(path, flags);
  return ::open(path.c_str(), flags);
}

ssize_t PosixDataDirectory::read_bytes(int fd, void* buffer, std::size_t size) {
  return ::read(fd, buffer, size);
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

int PosixDataDirectory::make_directory(const std::string& path) {
  return make_private_folder(path) ? 0 : -1;
}

int PosixDataDirectory::unlink_file(const std::string& path) {
  return ::unlink(path.c_str());
}

int PosixDataDirectory::remove_directory(const std::string& path) {
  return ::rmdir(path.c_str());
}

int PosixDataDirectory::link_file(const std::string& from, const std::string& to) {
  return ::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0);
}

int PosixDataDirectory::file_system_space(const std::string& path, struct statvfs& space) {
  return ::statvfs(path.c_str(), &space);
}

int PosixDataDirectory::reserve_room(int fd, off_t offset, off_t length) {
  return ::fallocate(fd, 0, offset, length);
}

off_t PosixDataDirectory::room_ahead() const {
  return off_t{64} << 10;
}

int PosixDataDirectory::read_directory(const std::string& path, std::vector<std::string>& names) {
  DIR* folder = ::opendir(path.c_str());
  if (folder == nullptr) return -1;
  int error = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(folder);
    if (entry == nullptr) {
      error = errno;
      break;
    }
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(folder);
  errno = error;
  return error == 0 ? 0 : -1;
}

int PosixDataDirectory::lock_file(int fd) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &whole);
}

int PosixDataDirectory::lock_folder(int fd) {
  return ::flock(fd, LOCK_EX | LOCK_NB);
}

// "" is the directory itself; "." keeps O_NOFOLLOW from refusing a data
// directory that is reached through a symbolic link.
std::string PosixDataDirectory::path_of(const std::string& name) const {
  return directory_ + "/" + (name.empty() ? "." : name);
}

// Only regular files are data files: a folder in a data file's place fails
// with EISDIR, a FIFO, device or socket with NOT_A_REGULAR_FILE. Opening
// never blocks (a FIFO without a writer) nor takes a terminal over.
int PosixDataDirectory::open_regular(const std::string& path, int flags) {
  const int fd = open_file(path, flags | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const bool folder = S_ISDIR(st.st_mode);
    ::close(fd);
    errno = folder ? EISDIR : NOT_A_REGULAR_FILE;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int PosixDataDirectory::write_all(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = write_bytes(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

ssize_t PosixDataDirectory::read_all(int fd, void* buffer, std::size_t max) {
  auto* p = static_cast<std::uint8_t*>(buffer);
  std::size_t total = 0;
  while (total < max) {
    const ssize_t n = read_bytes(fd, p + total, max - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    total += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(total);
}

// Copy the rest of from (starting at its current offset) to to.
bool PosixDataDirectory::copy_rest(int from, int to) {
  std::uint8_t chunk[8192];
  for (;;) {
    const ssize_t n = read_all(from, chunk, sizeof chunk);
    if (n < 0) return false;
    if (n == 0) return true;
    if (write_all(to, chunk, static_cast<std::size_t>(n)) != 0) return false;
  }
}

bool PosixDataDirectory::exists(const std::string& name) {
  const int fd = open_file(path_of(name), O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return !missing(errno);
  ::close(fd);
  return true;
}

storage::DataDirectory::ReadResult PosixDataDirectory::read(const std::string& name, void* buffer,
                                                            std::size_t max) {
  const std::string path = path_of(name);
  const int fd = open_regular(path, O_RDONLY);
  if (fd < 0) {
    const int error = errno;
    return {missing(error) ? ReadStatus::cannot_open : ReadStatus::failed, 0, error};
  }
  const ssize_t n = read_all(fd, buffer, max);
  const int error = errno;
  ::close(fd);
  if (n < 0) return {ReadStatus::failed, 0, error};
  // Saving needs the file open for writing; asked now, so that the user is
  // told when the file is loaded rather than when it is left.
  const bool read_only = ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
  return {ReadStatus::ok, static_cast<std::size_t>(n), 0, read_only};
}

storage::DataDirectory::ReadResult PosixDataDirectory::read_whole(const std::string& name,
                                                                  std::string& bytes,
                                                                  std::size_t max) {
  const int fd = open_file(path_of(name), O_RDONLY | O_NONBLOCK);
  if (fd < 0) {
    const int error = errno;
    const bool absent = error == ENOENT || error == ELOOP || error == ENOTDIR;
    return {absent ? ReadStatus::cannot_open : ReadStatus::failed, 0, error};
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return {ReadStatus::cannot_open, 0, EINVAL};
  }
  bytes.clear();
  char chunk[8192];
  while (bytes.size() < max) {
    const ssize_t n = read_all(fd, chunk, std::min(sizeof chunk, max - bytes.size()));
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return {ReadStatus::failed, 0, error};
    }
    if (n == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return {ReadStatus::ok, bytes.size(), 0};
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

int PosixDataDirectory::write_new(const std::string& name, const void* data, std::size_t size) {
  const int fd = open_file(path_of(name), O_WRONLY | O_CREAT | O_EXCL);
  if (fd < 0) return errno;
  int error = write_all(fd, data, size);
  if (error == 0 && flush_file(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

storage::DataDirectory::EntryKind PosixDataDirectory::kind_of(const std::string& name) {
  struct stat st {};
  if (::lstat(path_of(name).c_str(), &st) != 0) return EntryKind::none;
  if (S_ISREG(st.st_mode)) return EntryKind::file;
  if (S_ISDIR(st.st_mode)) return EntryKind::folder;
  return EntryKind::other;
}

int PosixDataDirectory::list(const std::string& folder, std::vector<Entry>& entries) {
  std::vector<std::string> names;
  if (read_directory(path_of(folder), names) != 0) return errno;
  for (const std::string& name : names) entries.push_back({name, kind_of(joined(folder, name))});
  return 0;
}

int PosixDataDirectory::make_folder(const std::string& name) {
  return error_of(make_directory(path_of(name)));
}

int PosixDataDirectory::rename(const std::string& from, const std::string& to) {
  return error_of(rename_file(path_of(from), path_of(to)));
}

int PosixDataDirectory::remove_file(const std::string& name) {
  return error_of(unlink_file(path_of(name)));
}

int PosixDataDirectory::remove_folder(const std::string& name) {
  return error_of(remove_directory(path_of(name)));
}

int PosixDataDirectory::sync_folder(const std::string& name) {
  const int fd = open_file(path_of(name), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return errno;
  const int error = error_of(flush_file(fd));
  ::close(fd);
  return error;
}

int PosixDataDirectory::link(const std::string& existing, const std::string& new_name) {
  return error_of(link_file(path_of(existing), path_of(new_name)));
}

int PosixDataDirectory::free_space(const std::string& name, FreeSpace& space) {
  struct statvfs st {};
  if (file_system_space(path_of(name), st) != 0) return errno;
  const std::uint64_t unit = st.f_frsize != 0 ? st.f_frsize : st.f_bsize;
  space = {static_cast<std::uint64_t>(st.f_bavail) * unit, unit};
  return 0;
}

storage::DataDirectory::WriteResult PosixDataDirectory::replace(const std::string& name,
                                                                const void* head, std::size_t size,
                                                                int old_fd, bool keep_tail) {
  const auto [folder, file] = split_name(name);
  const std::string target = path_of(name);
  const std::string temporary = path_of(joined(folder, "." + file + ".tmp"));
  const int fd = open_file(temporary, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) return old_fd >= 0 ? WriteResult::short_write : WriteResult::cannot_open;
  bool ok = write_all(fd, head, size) == 0;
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
    unlink_file(temporary);
    return WriteResult::short_write;
  }
  // The new file is whole on disk; a folder that cannot be flushed only
  // risks the old name coming back after a crash.
  sync_folder(folder);
  return WriteResult::ok;
}

bool PosixDataDirectory::append(const std::string& name, const void* data, std::size_t size) {
  const std::unique_ptr<AppendFile> file = open_append(name, LogKind::text_lines);
  return file != nullptr && file->append(data, size);
}

storage::DataDirectory::LockAttempt PosixDataDirectory::lock(const std::string& name) {
  LockAttempt attempt;
  const int fd = open_file(path_of(name), O_RDWR | O_CREAT);
  if (fd < 0) {
    attempt.error = errno;
    return attempt;
  }
  // The folder is locked as well as the file: a second writer is refused
  // even when the lock file was deleted (and made anew) under the holder.
  // Where the file system locks no folder (NFS), the file's lock stands
  // alone.
  int folder_fd = open_file(path_of(""), O_RDONLY | O_DIRECTORY);
  int error = 0;
  if (folder_fd >= 0 && lock_folder(folder_fd) != 0) {
    error = errno;
    ::close(folder_fd);
    folder_fd = -1;
    if (error != EWOULDBLOCK) error = 0;
  }
  if (error == 0 && lock_file(fd) == 0) {
    write_holder(fd);
    attempt.lock = std::make_unique<LockHandle>(fd, folder_fd);
    return attempt;
  }
  if (error == 0) error = errno;
  if (folder_fd >= 0) ::close(folder_fd);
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
