#pragma once
#include <string>

namespace cli {

// A count and its noun, which takes an "s" unless the count is one:
// "1 student", "2 students", "0 files".
inline std::string counted(long long count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace cli
