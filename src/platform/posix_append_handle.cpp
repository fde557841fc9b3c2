// An append file of the POSIX data directory. Appends are stores into a
// shared mapping of room reserved ahead on the disk: a store is in the page
// cache at once, as a write would be (a killed program loses nothing), but
// costs no call to the system; sync() makes it durable as it would a write.
// The room is reserved with fallocate, so a full disk fails the reservation
// and never a store. Where the file system can reserve or map nothing, or
// its reserved room could still fail a store (maps_appends), the handle
// writes instead. Closing gives back the room not filled.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/posix_data_directory.h"

namespace platform {

namespace {

// Mapped at a time, or more for a larger append: the pages a run keeps in
// memory for its appends.
constexpr off_t MAP_WINDOW = off_t{16} << 10;

off_t page_size() {
  static const off_t size = ::sysconf(_SC_PAGESIZE);
  return size;
}

// The file system has no reservations or no shared mappings at all (as
// opposed to having no room now).
bool unsupported(int error) {
  return error == EOPNOTSUPP || error == ENOSYS || error == EINVAL || error == ENODEV;
}

// Where a log of text lines ends: before the zero bytes at its end.
off_t text_end(int fd, off_t size) {
  char block[4096];
  while (size > 0) {
    const off_t start = size > off_t{sizeof block} ? size - off_t{sizeof block} : 0;
    const ssize_t n = ::pread(fd, block, static_cast<std::size_t>(size - start), start);
    if (n != size - start) return size;  // unreadable: taken as it is
    for (off_t i = n; i > 0; --i) {
      if (block[i - 1] != '\0') return start + i;
    }
    size = start;
  }
  return 0;
}

// The file systems whose reserved room a store can fill without failing
// (statfs's f_type).
constexpr long EXT4_MAGIC = 0xEF53;
constexpr long XFS_MAGIC = 0x58465342;
constexpr long TMPFS_MAGIC = 0x01021994;

}  // namespace

bool PosixDataDirectory::maps_appends(int fd) {
  struct statfs st {};
  if (::fstatfs(fd, &st) != 0) return false;
  const long type = static_cast<long>(st.f_type);
  return type == EXT4_MAGIC || type == XFS_MAGIC || type == TMPFS_MAGIC;
}

class PosixDataDirectory::AppendHandle : public storage::DataDirectory::AppendFile {
 public:
  AppendHandle(PosixDataDirectory& owner, int fd, bool created, off_t end, off_t size, bool mapping,
               bool line_open)
      : owner_(owner),
        fd_(fd),
        name_unsynced_(created),
        mapping_(mapping),
        line_open_(line_open),
        end_(end),
        room_(size) {}
  ~AppendHandle() override {
    unmap();
    if (room_ > end_) static_cast<void>(::ftruncate(fd_, end_));
    ::close(fd_);
  }
  AppendHandle(const AppendHandle&) = delete;
  AppendHandle& operator=(const AppendHandle&) = delete;

  bool append(const void* data, std::size_t size) override {
    if (size == 0) return true;
    // A log of text lines whose last line has no line end gets one first,
    // so that what is appended starts on a line of its own.
    if (line_open_) {
      if (!append_bytes("\n", 1)) return false;
      line_open_ = false;
    }
    return append_bytes(data, size);
  }

  bool sync() override {
    if (owner_.datasync_file(fd_) != 0) return false;
    if (name_unsynced_ && owner_.sync_folder("") != 0) return false;
    name_unsynced_ = false;
    return true;
  }

 private:
  bool append_bytes(const void* data, std::size_t size) {
    if (mapping_ && make_room(static_cast<off_t>(size))) {
      std::memcpy(map_ + (end_ - map_start_), data, size);
      end_ += static_cast<off_t>(size);
      return true;
    }
    if (mapping_) return false;  // no room on the disk
    const int error = owner_.write_all(fd_, data, size);
    end_ = ::lseek(fd_, 0, SEEK_CUR);
    return error == 0;
  }

  // Room and a mapping for size more bytes at the end. False with mapping_
  // still set when the disk has no room; with it cleared when the file
  // system cannot do this, the file then being written at the end.
  bool make_room(off_t size) {
    const off_t needed = end_ + size;
    if (needed <= map_end_) return true;
    if (needed > room_) {
      const off_t room = owner_.room_ahead();
      off_t want = (needed + room - 1) / room * room;
      int result = owner_.reserve_room(fd_, room_, want - room_);
      if (result != 0 && !unsupported(errno)) {
        want = needed;  // the disk may still hold these bytes
        result = owner_.reserve_room(fd_, room_, want - room_);
      }
      if (result != 0) {
        if (unsupported(errno)) write_instead();
        return false;
      }
      room_ = want;
    }
    unmap();
    const off_t start = end_ / page_size() * page_size();
    const off_t end = std::min(room_, std::max(needed, start + MAP_WINDOW));
    void* map = ::mmap(nullptr, static_cast<std::size_t>(end - start), PROT_READ | PROT_WRITE,
                       MAP_SHARED, fd_, start);
    if (map == MAP_FAILED) {
      write_instead();
      return false;
    }
    map_ = static_cast<char*>(map);
    map_start_ = start;
    map_end_ = end;
    return true;
  }

  void write_instead() {
    unmap();
    mapping_ = false;
    ::lseek(fd_, end_, SEEK_SET);
  }

  void unmap() {
    if (map_ != nullptr) ::munmap(map_, static_cast<std::size_t>(map_end_ - map_start_));
    map_ = nullptr;
    map_start_ = map_end_ = 0;
  }

  PosixDataDirectory& owner_;
  int fd_;
  bool name_unsynced_;
  bool mapping_;
  bool line_open_;  // the text before end_ does not end with a line end
  off_t end_;       // where the next append goes
  off_t room_;      // the file's size: end_ and the room after it
  char* map_ = nullptr;
  off_t map_start_ = 0;  // the mapped part of the file
  off_t map_end_ = 0;
};

std::unique_ptr<storage::DataDirectory::AppendFile> PosixDataDirectory::open_append(
    const std::string& name, LogKind kind) {
  const bool existed = kind_of(name) != EntryKind::none;
  const int fd = open_regular(path_of(name), O_RDWR | O_CREAT);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return nullptr;
  }
  const off_t end = kind == LogKind::text_lines ? text_end(fd, st.st_size) : st.st_size;
  char last = '\n';
  if (kind == LogKind::text_lines && end > 0 && ::pread(fd, &last, 1, end - 1) != 1) last = '\n';
  ::lseek(fd, end, SEEK_SET);
  return std::make_unique<AppendHandle>(*this, fd, !existed, end, st.st_size, maps_appends(fd),
                                        last != '\n');
}

}  // namespace platform
