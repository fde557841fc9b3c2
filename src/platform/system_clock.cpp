/*
 * Reads the time once per call and breaks it down into local date and time.
 */
#include "platform/system_clock.h"

#include <ctime>

namespace platform {

Date SystemClock::today() {
  return now().date;
}

DateTime SystemClock::now() {
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  if (::localtime_r(&seconds, &local) == nullptr) return {};
  // tm_mon counts from 0 and tm_year from 1900: 0 and 100 mean January 2000.
  return {{local.tm_mday, local.tm_mon + 1, local.tm_year + 1900},
          local.tm_hour,
          local.tm_min,
          local.tm_sec};
}

}  // namespace platform
