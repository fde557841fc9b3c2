#pragma once
#include <optional>
#include <string>

#include "cli/writing_command.h"

namespace cli {

// The class a roster is imported into by a writing command (korva
// import-roster and korva oneroster import-roster).
struct RosterTarget {
  int class_number = 0;
  bool existing = false;  // the class has a file
};

// Reads clsdir and diskeq and, when the class has a file, the class; a class
// without one is made only by make_current, once nothing stops the import.
// Nothing, after saying on err which file could not be read.
std::optional<RosterTarget> read_roster_target(WritingSession& w, int class_number);

// Why the roster may not go in: the class already has students (a name in
// any slot) and the import does not replace them. Nothing when it may.
std::optional<std::string> occupied(WritingSession& w, const RosterTarget& target, bool replace);

// Makes the class current to be written (a class without a file starts as a
// new record, and its file is made); false after saying why on err.
bool make_current(WritingSession& w, const RosterTarget& target);

}  // namespace cli
