#pragma once

struct App;

namespace print {

// The grade grid on paper, from the first print assignment over the
// averaging range: 3 assignments and 24 double-spaced students a page.
void print_grade_sheet(App& app);
// A legend of every assignment in the range, then pages of 10 assignments
// and 48 students with their averages and grades. False when compute
// averages refused (the grid already shows its message).
bool print_grade_posting(App& app);
// A posting of every class with secret codes, students in rank order; each
// printed class is sorted back alphabetically and saved. Ends in the grid.
void print_auto_grade_posting(App& app);

}  // namespace print
