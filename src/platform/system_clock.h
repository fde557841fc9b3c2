#pragma once
#include "platform/clock.h"

namespace platform {

// Today's date from the system clock, in local time.
class SystemClock : public Clock {
 public:
  Date today() override;
};

}  // namespace platform
