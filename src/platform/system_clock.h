#pragma once
#include "platform/clock.h"

namespace platform {

// Today's date and the time from the system clock, in local time.
class SystemClock : public Clock {
 public:
  Date today() override;
  DateTime now() override;
};

}  // namespace platform
