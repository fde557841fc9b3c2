#pragma once
#include "print/print_entries.h"

struct App;

namespace print {

// One page: term, class name and date, class average and grade, then every
// student's average and grade (with points totals under points averaging).
// The averages of the current class must have been computed just before.
void print_class_averages(App& app);
// The current class (print-menu entry 0).
ReportEnd print_current_class_averages(App& app);
// Every class that has a file (entry 1); ends in the grid.
void print_all_class_averages(App& app);

}  // namespace print
