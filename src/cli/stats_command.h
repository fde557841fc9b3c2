#pragma once
#include <ostream>
#include <string>

#include "platform/clock.h"

namespace cli {

struct CommandCall;

struct StatsOptions {
  std::string dir = ".";
  int class_number = 1;  // 1..20
  int assignment = 0;    // 1..64; 0: the students' averages
  int term = 0;          // of the averages: 0 all grades, 1..9
  bool raw = false;      // names from the file as they are, control characters too
};

// korva stats: the figures and letter histogram of the statistics window as
// plain text on out, the bars in ASCII. Reads the files and changes none.
// Exit code 0, or EXIT_FAILED with a one-line message on err (a class
// without a file, an assignment not in use, averages the class's grades
// refuse, output that could not be written). The clock says which blanks
// are past their date (missing work).
int run_stats(const StatsOptions& options, platform::Clock& clock, std::ostream& out,
              std::ostream& err);

// korva stats, from the command line.
int stats_command(CommandCall& call);

}  // namespace cli
