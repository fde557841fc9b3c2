#pragma once
#include <ostream>
#include <string>

#include "platform/clock.h"

namespace cli {

struct CommandCall;

struct GradeImportOptions {
  std::string dir = ".";
  int class_number = 0;  // 1..20
  int assignment = 0;    // 1..64, or 0: every assignment of korva's own export
  bool replace = false;  // replace grades the cells already hold
  std::string file;      // the grade list
  bool back_up = false;  // take the start-up backup before writing
};

// korva import-grades: writes the grades of a CSV file into one assignment
// of a class. The first line names the columns: "name" or "number" finds the
// student (by the name key the sorts use, or the number as the grid shows
// it), "grade" holds what a teacher would type in the cell; other columns
// are ignored. A row with an empty grade leaves its cell alone. Refuses,
// writing nothing and naming every offending line, when a row names no
// student or one another row names, a grade the cell cannot take, an
// assignment not in use, or a cell that already holds another grade and
// replace is not set. Otherwise saves the class and adds a history line
// for every cell it changed. Without an assignment the file is what korva
// export wrote (read_exported_grades), with a grade for every assignment
// column, under the same rules. Exit code 0 or 1.
int run_import_grades(const GradeImportOptions& options, platform::Clock& clock, std::ostream& out,
                      std::ostream& err);

// korva import-grades, from the command line.
int import_grades_command(CommandCall& call);

}  // namespace cli
