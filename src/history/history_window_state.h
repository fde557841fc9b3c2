#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace history {

// The Ctrl-R window between keys: what it is about and its lines, newest
// first, in code page 437 as shown.
struct HistoryWindowState {
  std::string subject;
  std::vector<std::string> lines;
  std::int16_t first_line = 0;
};

}  // namespace history
