#pragma once
#include <cstddef>
#include <functional>

namespace platform {

// Write all bytes to the descriptor, retrying after interruptions; false on
// any failure. On a descriptor without blocking, waits until it takes bytes
// again and asks give_up (when given) every WAIT_STEP_MS meanwhile; given
// up, fails with ECANCELED.
bool write_all(int fd, const void* data, std::size_t size,
               const std::function<bool()>& give_up = {});

inline constexpr int WAIT_STEP_MS = 50;

}  // namespace platform
