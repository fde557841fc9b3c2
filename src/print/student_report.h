#pragma once
#include "print/print_entries.h"

struct App;

namespace print {

// One student's grades page for the current student. With compute_first
// the averages are computed first; false when compute averages refused.
bool print_student_grades_page(App& app, bool compute_first);
// The current student's page (entry 5).
ReportEnd print_one_student(App& app);
// Every student of the current class whose average is not 0 and not above
// the low average limit (entries 6 and 7). Ends with the grid active; false
// when compute averages refused.
bool print_students_grades(App& app);
// The same over every class that has a file (entry 8); ends in the grid.
void print_low_grades_all_classes(App& app);

}  // namespace print
