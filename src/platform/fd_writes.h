#pragma once
#include <cstddef>

namespace platform {

// Write all bytes to the descriptor, retrying after interruptions; false on
// any failure.
bool write_all(int fd, const void* data, std::size_t size);

}  // namespace platform
