/*
 * Keeps a shadow of what has reached the disk beside the real files. Each override calls step()
 * first, which counts the operation or throws in its place, and then hands over to the base class.
 * Successful flushes copy content or names into the flushed maps, and after_power_cut() joins the
 * two through file ids. Tracking runs from arm() until the cut.
 */
#include "support/power_loss_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace testing_support {

namespace {

// Opening through /proc gives a separate offset that starts at 0, so the whole file is read and
// the caller's own position does not move. A file that cannot be opened reads as empty.
std::string content_of(int fd) {
  // The descriptor may be write-only: read the same file through a new one.
  const int reader = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY);
  std::string bytes;
  if (reader < 0) return bytes;
  char chunk[8192];
  for (ssize_t n; (n = ::read(reader, chunk, sizeof chunk)) > 0;) {
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(reader);
  return bytes;
}

}  // namespace

// next_id_ is not reset by arm(), so an id is not given out twice in the life of the object.
int PowerLossDirectory::id_of(ino_t inode) {
  const auto found = ids_.find(inode);
  if (found != ids_.end()) return found->second;
  return ids_[inode] = next_id_++;
}

std::map<std::string, int> PowerLossDirectory::live_names() {
  std::map<std::string, int> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory())) {
    struct stat st {};
    // lstat does not follow links, so a symbolic link is left out even if it points to a regular
    // file.
    if (::lstat(entry.path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      names[entry.path().filename().string()] = id_of(st.st_ino);
    }
  }
  return names;
}

void PowerLossDirectory::arm(std::optional<int> cut_at) {
  // The ids go first, because live_names() hands out the new ones under which the content is then
  // stored.
  ids_.clear();
  flushed_content_.clear();
  flushed_names_ = live_names();
  for (const auto& [name, id] : flushed_names_) {
    const int fd = ::open((directory() + "/" + name).c_str(), O_RDONLY);
    flushed_content_[id] = content_of(fd);
    ::close(fd);
  }
  // A blank Write has id -1 and counts as flushed, so a torn result has nothing to apply until
  // something is written.
  last_write_ = Write{};
  operations_ = 0;
  cut_at_ = cut_at;
  armed_ = true;
}

void PowerLossDirectory::step() {
  if (!armed_) return;
  // With cut_at 2, operations 0 and 1 run and the third throws. Disarming before the throw lets
  // cleanup code use the directory during unwinding without a second PowerCut, and freezes the
  // flushed maps as they stood at the cut.
  if (cut_at_ && operations_ == *cut_at_) {
    armed_ = false;
    throw PowerCut{};
  }
  ++operations_;
}

int PowerLossDirectory::open_file(const std::string& path, int flags) {
  step();
  struct stat before {};
  // Has to be asked before the open, which may itself create the file.
  const bool existed = ::lstat(path.c_str(), &before) == 0;
  const int fd = PosixDataDirectory::open_file(path, flags);
  struct stat st {};
  if (fd >= 0 && armed_ && ::fstat(fd, &st) == 0) {
    // A new file is a new identity even where the system reuses a number.
    if (!existed) ids_.erase(st.st_ino);
    id_of(st.st_ino);
  }
  return fd;
}

ssize_t PowerLossDirectory::write_bytes(int fd, const void* data, std::size_t size) {
  step();
  struct stat before {};
  // An appending write goes to the end, wherever the offset stands.
  const bool appends = (::fcntl(fd, F_GETFL) & O_APPEND) != 0 && ::fstat(fd, &before) == 0;
  // Taken before the write, which moves the offset. Appending to a 10-byte file records 10 even if
  // the descriptor still stands at 0.
  const off_t offset = appends ? before.st_size : ::lseek(fd, 0, SEEK_CUR);
  const ssize_t n = PosixDataDirectory::write_bytes(fd, data, size);
  struct stat st {};
  if (n > 0 && armed_ && ::fstat(fd, &st) == 0) {
    // Only the latest write is remembered, and only the n bytes accepted, so a short write is not
    // recorded as longer than it was.
    last_write_ = {id_of(st.st_ino), offset,
                   std::string(static_cast<const char*>(data), static_cast<std::size_t>(n)), false};
  }
  return n;
}

int PowerLossDirectory::rename_file(const std::string& from, const std::string& to) {
  step();
  return PosixDataDirectory::rename_file(from, to);
}

int PowerLossDirectory::make_directory(const std::string& path) {
  step();
  return PosixDataDirectory::make_directory(path);
}

int PowerLossDirectory::unlink_file(const std::string& path) {
  step();
  return PosixDataDirectory::unlink_file(path);
}

int PowerLossDirectory::remove_directory(const std::string& path) {
  step();
  return PosixDataDirectory::remove_directory(path);
}

// A new name of a file flushed before: its content needs no flush of its own.
int PowerLossDirectory::link_file(const std::string& from, const std::string& to) {
  step();
  return PosixDataDirectory::link_file(from, to);
}

int PowerLossDirectory::flush_file(int fd) {
  step();
  const int result = PosixDataDirectory::flush_file(fd);
  struct stat st {};
  struct stat top {};
  if (result == 0 && armed_ && ::fstat(fd, &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      // Only the data directory's own names are followed, not a subfolder's.
      if (::stat(directory().c_str(), &top) == 0 && top.st_ino == st.st_ino &&
          top.st_dev == st.st_dev) {
        flushed_names_ = live_names();
      }
    } else {
      const int id = id_of(st.st_ino);
      // Content is kept under the id, not the name. A new file flushed without a flush of its
      // directory is therefore stored here but has no name in after_power_cut().
      flushed_content_[id] = content_of(fd);
      if (last_write_.id == id) last_write_.flushed = true;
    }
  }
  return result;
}

int PowerLossDirectory::datasync_file(int fd) {
  // fdatasync keeps what a later read sees, as fsync does.
  return flush_file(fd);
}

std::map<std::string, std::string> PowerLossDirectory::after_power_cut(bool torn) const {
  std::map<std::string, std::string> files;
  for (const auto& [name, id] : flushed_names_) {
    const auto found = flushed_content_.find(id);
    // A name that was flushed before its content survives as an empty file.
    std::string bytes = found == flushed_content_.end() ? std::string() : found->second;
    // An unflushed write of 8 bytes at offset 100, over flushed content of 60 bytes, leaves 104
    // bytes: the 60, then 40 zeros, then the first 4 bytes of the write.
    if (torn && !last_write_.flushed && last_write_.id == id) {
      const std::string half = last_write_.bytes.substr(0, last_write_.bytes.size() / 2);
      const auto offset = static_cast<std::size_t>(last_write_.offset);
      if (bytes.size() < offset + half.size()) bytes.resize(offset + half.size());
      bytes.replace(offset, half.size(), half);
    }
    files[name] = bytes;
  }
  return files;
}

}  // namespace testing_support
