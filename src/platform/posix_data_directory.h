#pragma once
#include <sys/statvfs.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "storage/data_directory.h"

namespace platform {

// The data files as POSIX files in one directory. Every atomic write goes to
// a temporary file beside the target, is flushed, renamed over the target
// and the folder flushed, so a crash leaves the old or the new file whole.
class PosixDataDirectory : public storage::DataDirectory {
 public:
  explicit PosixDataDirectory(std::string directory);

  bool exists(const std::string& name) override;
  ReadResult read(const std::string& name, void* buffer, std::size_t max) override;
  ReadResult read_whole(const std::string& name, std::string& bytes, std::size_t max) override;
  bool create_empty(const std::string& name) override;
  WriteResult overwrite_start(const std::string& name, const void* data, std::size_t size) override;
  WriteResult write_whole(const std::string& name, const void* data, std::size_t size) override;
  int write_new(const std::string& name, const void* data, std::size_t size) override;
  EntryKind kind_of(const std::string& name) override;
  int list(const std::string& folder, std::vector<Entry>& entries) override;
  int make_folder(const std::string& name) override;
  int rename(const std::string& from, const std::string& to) override;
  int remove_file(const std::string& name) override;
  int remove_folder(const std::string& name) override;
  int sync_folder(const std::string& name) override;
  bool append(const std::string& name, const void* data, std::size_t size) override;
  std::unique_ptr<AppendFile> open_append(const std::string& name, LogKind kind) override;
  std::unique_ptr<ReadFile> open_read(const std::string& name) override;
  std::unique_ptr<Replacement> replace_in_pieces(const std::string& name) override;
  LockAttempt lock(const std::string& name) override;
  int link(const std::string& existing, const std::string& new_name) override;
  int free_space(const std::string& name, FreeSpace& space) override;

  const std::string& directory() const { return directory_; }

 protected:
  // The system calls that touch the files. A test directory overrides them
  // to inject faults (a full disk, a failed open, read, flush or rename);
  // each behaves as its POSIX namesake, errno included. flush_file is fsync,
  // of a file or of a folder; datasync_file is fdatasync; read_directory
  // gives the names readdir gives, "." and ".." left out, and returns 0 or
  // -1; lock_file takes an exclusive open-file-description lock on the whole
  // file without waiting. open_file creates a missing file for its owner
  // only (with O_CREAT).
  virtual int open_file(const std::string& path, int flags);
  virtual ssize_t read_bytes(int fd, void* buffer, std::size_t size);
  virtual ssize_t write_bytes(int fd, const void* data, std::size_t size);
  virtual int rename_file(const std::string& from, const std::string& to);
  virtual int flush_file(int fd);
  virtual int datasync_file(int fd);
  virtual int make_directory(const std::string& path);
  virtual int unlink_file(const std::string& path);
  virtual int remove_directory(const std::string& path);
  virtual int read_directory(const std::string& path, std::vector<std::string>& names);
  virtual int lock_file(int fd);
  // flock(2), exclusive and without waiting, on the data directory itself
  // (open for reading): a lock that no one can delete from under its holder,
  // as the lock file can be.
  virtual int lock_folder(int fd);
  // link(2) and statvfs(3).
  virtual int link_file(const std::string& from, const std::string& to);
  virtual int file_system_space(const std::string& path, struct statvfs& space);
  // fallocate(2) of length bytes from offset, the file growing to hold them:
  // room an append file's mapping can then fill without the disk running
  // out under it.
  virtual int reserve_room(int fd, off_t offset, off_t length);
  // How much room an append file reserves at a time (64 KiB); a test
  // directory asks for less so that every append needs new room.
  virtual off_t room_ahead() const;
  // Whether an append file open as fd may be a shared mapping of reserved
  // room: only where a store into reserved room can never fail later (ext4,
  // xfs, tmpfs). On copy-on-write, compressed, network and other file
  // systems a store could fault when the page is written back, so appends
  // are writes there.
  virtual bool maps_appends(int fd);

 private:
  class AppendHandle;
  class LockHandle;
  class ReadHandle;
  class ReplacementHandle;

  std::string path_of(const std::string& name) const;
  int open_regular(const std::string& path, int flags);
  // 0 when all bytes are written, retrying after interruptions; else the
  // errno (ENOSPC for a write that took nothing).
  int write_all(int fd, const void* data, std::size_t size);
  bool copy_rest(int from, int to);
  // Read from fd into buffer until max bytes or the end; -1 on a failure.
  ssize_t read_all(int fd, void* buffer, std::size_t max);
  // Write head, then (when keep_tail) old_fd's bytes after the head's size,
  // to a temporary file with old_fd's permissions and rename it over the
  // target. old_fd may be -1 when there is no old file.
  WriteResult replace(const std::string& name, const void* head, std::size_t size, int old_fd,
                      bool keep_tail);

  std::string directory_;
};

}  // namespace platform
