#pragma once

struct App;

namespace utilities {

// Ctrl-W at the grid on a student's row: a student who left the class is
// withdrawn rather than deleted. The grades stay; the student shows dimmed
// with "W" after the name and is left out of the class average, the
// statistics, the postings, the report cards and the low-grade lists. The
// same key reinstates the student with every grade. One step for undo; a
// row without a student changes nothing.
void withdraw_or_reinstate(App& app);

}  // namespace utilities
