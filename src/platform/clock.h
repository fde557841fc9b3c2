#pragma once

namespace platform {

struct Date {
  int day = 1;
  int month = 1;
  int year = 2000;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date today() = 0;
};

}  // namespace platform
