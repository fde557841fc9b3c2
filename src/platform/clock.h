#pragma once

namespace platform {

struct Date {
  int day = 1;
  int month = 1;
  int year = 2000;
};

// A moment to the second, in local time.
struct DateTime {
  Date date;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date today() = 0;
  // Today and the time of day; a clock that keeps only the date answers
  // midnight.
  virtual DateTime now() { return {today()}; }
};

}  // namespace platform
