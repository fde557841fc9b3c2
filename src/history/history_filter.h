#pragma once
#include <string>

#include "history/history_line.h"

namespace history {

// Which history lines `korva history` prints. Every condition that is set
// must hold.
struct Filter {
  int class_number = 0;  // 0: every class
  // UTF-8; empty: anyone. Found as every lookup by name finds a student,
  // through the index (find_student_lines).
  std::string student;
  std::string since;  // "YYYY-MM-DD": lines of that day or later; empty: all
};

// Whether a line is of the filter's class and days.
bool in_class_and_days(const EntryView& entry, const Filter& filter);

}  // namespace history
