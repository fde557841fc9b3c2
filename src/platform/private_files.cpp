#include "platform/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

int open_private(const std::string& path, int flags) {
  const bool exclusive = (flags & O_EXCL) != 0;
  const int open_flags = flags & ~(O_CREAT | O_EXCL);
  // Created here or opened as found: a file that appears or goes between
  // the two tries is tried again.
  for (int attempt = 0; attempt < 4; ++attempt) {
    const int fd = ::open(path.c_str(), open_flags | O_CREAT | O_EXCL, PRIVATE_FILE_MODE);
    if (fd >= 0) {
      // The umask may have taken bits away; set the mode outright.
      if (::fchmod(fd, PRIVATE_FILE_MODE) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(path.c_str());
        errno = error;
        return -1;
      }
      return fd;
    }
    if (errno != EEXIST || exclusive) return -1;
    const int existing = ::open(path.c_str(), open_flags);
    if (existing >= 0 || errno != ENOENT) return existing;
  }
  return -1;
}

bool make_private_folder(const std::string& path) {
  if (::mkdir(path.c_str(), PRIVATE_FOLDER_MODE) != 0) return false;
  return ::chmod(path.c_str(), PRIVATE_FOLDER_MODE) == 0;
}

}  // namespace platform
