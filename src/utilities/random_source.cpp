#include "utilities/random_source.h"

#include <sys/random.h>

#include <cerrno>
#include <random>

namespace utilities {

std::uint32_t os_random() {
  std::uint32_t value = 0;
  for (;;) {
    const ssize_t got = ::getrandom(&value, sizeof value, 0);
    if (got == static_cast<ssize_t>(sizeof value)) return value;
    if (got < 0 && errno != EINTR) break;
  }
  // No getrandom (a very old kernel): the library's device-backed source.
  std::random_device device;
  return static_cast<std::uint32_t>(device());
}

}  // namespace utilities
