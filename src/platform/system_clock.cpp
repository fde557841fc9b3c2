#include "platform/system_clock.h"

#include <ctime>

namespace platform {

Date SystemClock::today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (::localtime_r(&now, &local) == nullptr) return {};
  return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

}  // namespace platform
