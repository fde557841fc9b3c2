#pragma once
#include <string>
#include <vector>

#include "utilities/student_move.h"

// A school system's roster written into the current class.
namespace exchange {

struct RosterStudent {
  std::string id;    // the user's sourcedId
  std::string name;  // code page 437, as the name field holds it
};

// Makes these the students of the class, in their order (the caller sorts
// them as the alphabetical sort sorts). A student already in the class (by
// identity, else by name, for a slot without one) keeps its number, code
// and grades; everyone else starts without. Slots after the last student
// are emptied.
void put_roster(utilities::ClassStudents slots, const std::vector<RosterStudent>& students);

}  // namespace exchange
