#pragma once

struct App;

// Ctrl-D on a grade cell: one grade typed on the message line fills every
// blank cell of that assignment, for every student in use who has not left.
namespace grid {

// Asks for the grade; does nothing away from the grade cells.
void ask_fill_down(App& app);
// Fills the blank cells of assignment a of students 1..n with `grade` (up to
// three grade characters; blanks only fill nothing), leaving out the
// students withdrawn. Answers how many cells it filled.
int fill_blank_cells(App& app, int a, const char* grade);

}  // namespace grid
