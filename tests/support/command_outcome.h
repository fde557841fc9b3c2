#pragma once
#include <string>

namespace testing_support {

// What a command without the screen gave back: its exit code and what it
// wrote on standard output and standard error.
struct Outcome {
  int code;
  std::string out;
  std::string err;
};

}  // namespace testing_support
