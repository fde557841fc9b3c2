#pragma once
#include <sstream>
#include <string>
#include <vector>

#include "cli/subcommands.h"
#include "support/test_app.h"

namespace testing_support {

// What a command without the screen gave back: its exit code and what it
// wrote on standard output and standard error.
struct Outcome {
  int code;
  std::string out;
  std::string err;
};

// korva NAME ARGUMENTS over the data directory, without the backup, on the
// test date.
inline Outcome run_command(const std::string& directory, const std::string& name,
                           const std::vector<std::string>& arguments) {
  FixedClock clock;
  std::ostringstream out, err;
  const int code =
      cli::run_subcommand(name, arguments, {directory, "", false, {}}, clock, out, err);
  return {code, out.str(), err.str()};
}

}  // namespace testing_support
