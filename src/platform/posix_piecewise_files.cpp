// Files of the POSIX data directory read and written a piece at a time: a
// reader that takes only the parts it needs of a large file, and a new
// content written anywhere in a temporary file before it replaces the old
// one whole.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix_data_directory.h"
#include "platform/private_files.h"

namespace platform {

class PosixDataDirectory::ReadHandle : public storage::DataDirectory::ReadFile {
 public:
  ReadHandle(PosixDataDirectory& owner, int fd, std::uint64_t size)
      : owner_(owner), fd_(fd), size_(size) {}
  ~ReadHandle() override { ::close(fd_); }
  ReadHandle(const ReadHandle&) = delete;
  ReadHandle& operator=(const ReadHandle&) = delete;

  std::uint64_t size() const override { return size_; }

  long read_at(std::uint64_t offset, void* buffer, std::size_t size) override {
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return -1;
    return owner_.read_all(fd_, buffer, size);
  }

 private:
  PosixDataDirectory& owner_;
  int fd_;
  std::uint64_t size_;
};

class PosixDataDirectory::ReplacementHandle : public storage::DataDirectory::Replacement {
 public:
  ReplacementHandle(PosixDataDirectory& owner, int fd, std::string name, std::string temporary)
      : owner_(owner), fd_(fd), name_(std::move(name)), temporary_(std::move(temporary)) {}
  ~ReplacementHandle() override {
    if (!committed_) owner_.unlink_file(temporary_);
    ::close(fd_);
  }
  ReplacementHandle(const ReplacementHandle&) = delete;
  ReplacementHandle& operator=(const ReplacementHandle&) = delete;

  bool write_at(std::uint64_t offset, const void* data, std::size_t size) override {
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return false;
    return owner_.write_all(fd_, data, size) == 0;
  }

  bool commit() override {
    if (owner_.flush_file(fd_) != 0) return false;
    if (owner_.rename_file(temporary_, owner_.path_of(name_)) != 0) return false;
    committed_ = true;
    const std::size_t slash = name_.rfind('/');
    owner_.sync_folder(slash == std::string::npos ? "" : name_.substr(0, slash));
    return true;
  }

 private:
  PosixDataDirectory& owner_;
  int fd_;
  std::string name_;
  std::string temporary_;
  bool committed_ = false;
};

std::unique_ptr<storage::DataDirectory::ReadFile> PosixDataDirectory::open_read(
    const std::string& name) {
  const int fd = open_regular(path_of(name), O_RDONLY);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<ReadHandle>(*this, fd, static_cast<std::uint64_t>(st.st_size));
}

std::unique_ptr<storage::DataDirectory::Replacement> PosixDataDirectory::replace_in_pieces(
    const std::string& name) {
  const std::size_t slash = name.rfind('/');
  const std::string temporary =
      path_of(slash == std::string::npos
                  ? "." + name + ".tmp"
                  : name.substr(0, slash + 1) + "." + name.substr(slash + 1) + ".tmp");
  const int fd = open_file(temporary, O_WRONLY | O_CREAT);
  if (fd < 0) return nullptr;
  // The lock keeps a second writer off the temporary file; it must still be
  // the file of that name once locked (the first may have just renamed it).
  struct stat opened {};
  struct stat named {};
  if (lock_file(fd) != 0 || ::fstat(fd, &opened) != 0 || ::lstat(temporary.c_str(), &named) != 0 ||
      opened.st_ino != named.st_ino || opened.st_dev != named.st_dev || !S_ISREG(opened.st_mode) ||
      ::ftruncate(fd, 0) != 0 || ::fchmod(fd, PRIVATE_FILE_MODE) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<ReplacementHandle>(*this, fd, name, temporary);
}

}  // namespace platform
