/*
 * Sends a buffer through one loop that advances by whatever each write accepted and polls for room
 * when the descriptor is full.
 */
#include "platform/fd_writes.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool write_all(int fd, const void* data, std::size_t size, const std::function<bool()>& give_up) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (give_up && give_up()) {
        errno = ECANCELED;
        return false;
      }
      pollfd out{fd, POLLOUT, 0};
      if (::poll(&out, 1, WAIT_STEP_MS) < 0 && errno != EINTR) return false;
      continue;
    }
    if (written <= 0) return false;
    // A write may take only part: 4096 of 10000 bytes leaves 5904 for the next pass.
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace platform
