#pragma once
#include <ostream>
#include <string>

#include "platform/clock.h"

namespace cli {

struct CommandCall;

struct RosterImportOptions {
  std::string dir = ".";
  int class_number = 0;  // 1..20
  bool replace = false;  // replace a roster the class already has
  std::string file;      // the roster file
  bool back_up = false;  // take the start-up backup before writing
};

// korva import-roster: writes the names of the file as the roster of the
// class, in file order. Refuses, writing nothing, when the file has a line
// the roster cannot take, more than 48 names, or when the class already has
// students and replace is not set. A written roster is a line of the
// history file (at the clock's time). Exit code 0 or 1.
int run_import_roster(const RosterImportOptions& options, platform::Clock& clock, std::ostream& out,
                      std::ostream& err);

// korva import-roster, from the command line.
int import_roster_command(CommandCall& call);

}  // namespace cli
