#pragma once
#include <string>

#include "storage/data_directory.h"

namespace platform {

// The data files as POSIX files in one directory. Every write goes to a
// temporary file beside the target, is flushed, renamed over the target and
// the directory flushed, so a crash leaves the old or the new file whole.
class PosixDataDirectory : public storage::DataDirectory {
 public:
  explicit PosixDataDirectory(std::string directory);

  bool exists(const std::string& name) override;
  std::optional<std::size_t> read(const std::string& name, void* buffer, std::size_t max) override;
  bool create_empty(const std::string& name) override;
  WriteResult overwrite_start(const std::string& name, const void* data, std::size_t size) override;
  WriteResult write_whole(const std::string& name, const void* data, std::size_t size) override;

  const std::string& directory() const { return directory_; }

 private:
  std::string path_of(const std::string& name) const;
  // Write head, then the old file's bytes from tail_from on (if any), to a
  // temporary file and rename it over the target.
  WriteResult replace(const std::string& name, const void* head, std::size_t size, int old_fd,
                      bool keep_tail);

  std::string directory_;
};

}  // namespace platform
