#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "history/history_line.h"

namespace history {

// Which history lines to show. Every condition that is set must hold.
struct Filter {
  int class_number = 0;  // 0: every class
  std::string student;   // UTF-8, compared without regard to ASCII case; empty: anyone
  std::string since;     // "YYYY-MM-DD": lines of that day or later; empty: all
  int assignment = 0;    // a grade of this assignment (with a student); 0: anything
};

bool matches(const EntryView& entry, const Filter& filter);
// The lines of a history text that match, oldest first, without line ends.
std::vector<std::string_view> matching_lines(std::string_view text, const Filter& filter);

}  // namespace history
