#pragma once
#include "app.h"

namespace bench_support {

// Class n as full as a class gets: 48 students with numbers and secret
// codes, 64 dated, weighted assignments, and a grade of every kind (but
// letters under points) in every cell. The same 48 names in every class, so
// each report card gathers a line from all 20 classes. Fills the record and
// the class's name in the class directory.
void fill_full_class(App& app, int n);

// The data directory with 20 full classes, clsdir and diskeq written, and
// class 1 in the record. With an ungraded first assignment, its cells are
// left empty in every class: a column for the typing benchmarks to fill.
void write_full_classes(App& app, bool first_assignment_ungraded = false);

}  // namespace bench_support
