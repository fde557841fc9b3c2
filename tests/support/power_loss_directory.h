#pragma once
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>

#include "platform/posix_data_directory.h"

namespace testing_support {

// The POSIX data directory over real files, keeping track of what a power
// cut would leave on the disk: a file's content only as of its last flush,
// the directory's names only as of the directory's last flush (renames and
// new files before it are lost), and, at worst, half of the last write that
// was not flushed. Armed with a number, it cuts the power just before that
// file operation (open, write, flush, rename, link, or making or removing a
// name, counted from 0): the
// operation is not done and PowerCut is thrown through the program.
class PowerLossDirectory : public platform::PosixDataDirectory {
 public:
  struct PowerCut {};
  using PosixDataDirectory::PosixDataDirectory;

  // Everything now on disk counts as flushed; operations are counted from
  // here, and the one numbered cut_at (if set) cuts the power.
  void arm(std::optional<int> cut_at);
  int operations() const { return operations_; }
  // The regular files a power cut now would leave, by name. With torn, the
  // last write not yet flushed reached the disk in half.
  std::map<std::string, std::string> after_power_cut(bool torn) const;

 protected:
  int open_file(const std::string& path, int flags) override;
  ssize_t write_bytes(int fd, const void* data, std::size_t size) override;
  int rename_file(const std::string& from, const std::string& to) override;
  int flush_file(int fd) override;
  int datasync_file(int fd) override;
  int make_directory(const std::string& path) override;
  int unlink_file(const std::string& path) override;
  int remove_directory(const std::string& path) override;
  int link_file(const std::string& from, const std::string& to) override;

 private:
  // The identity of a file across renames (inode numbers can be reused).
  int id_of(ino_t inode);
  void step();
  std::map<std::string, int> live_names();

  bool armed_ = false;
  std::optional<int> cut_at_;
  int operations_ = 0;
  int next_id_ = 0;
  std::map<ino_t, int> ids_;
  std::map<int, std::string> flushed_content_;
  std::map<std::string, int> flushed_names_;
  struct Write {
    int id = -1;
    off_t offset = 0;
    std::string bytes;
    bool flushed = true;
  } last_write_;
};

}  // namespace testing_support
