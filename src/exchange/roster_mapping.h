#pragma once
#include <string>
#include <vector>

#include "undo/student_rows.h"
#include "utilities/student_move.h"

// A school system's roster written into the current class.
namespace exchange {

struct RosterStudent {
  std::string id;    // the user's sourcedId
  std::string name;  // code page 437, as the name field holds it
};

// Makes these the students of the class, in their order (the caller sorts
// them as the alphabetical sort sorts). A student already in the class (by
// identity, else by name, for a slot without one) keeps its number, code,
// grades and mark of having left; everyone else starts without. Slots after
// the last student are emptied. Answers the row each row's student was in
// before (0 for a new one).
undo::StudentSources put_roster(utilities::ClassStudents slots,
                                const std::vector<RosterStudent>& students);

}  // namespace exchange
