#pragma once

struct App;

namespace print {

// Rows 12..18, columns 33..72 in reverse video with the wait notice; stays
// until the screen is next redrawn.
void draw_wait_box(App& app);
// Called between two students or two classes of a long report. Shows the
// abort banner and takes at most one waiting key: Esc (or a printer that
// has failed) redraws the grid and tells the report to stop; any other key
// is swallowed.
bool abort_requested(App& app);
// The printer's give-up check while it waits for its destination: shows the
// screen, takes every waiting key, and gives up on Esc (remembered for the
// message) or when the terminal has gone.
bool printer_wait_given_up(App& app);

// Whether a report takes a student of the current class.
using StudentFilter = bool (*)(App& app, int student);
// Prints one student, the current one.
using StudentPrint = void (*)(App& app);
// Makes each student of the current class that the filter takes (every one
// without a filter) current in turn and prints them, asking abort_requested
// before each student. False when that stopped the report: the student who
// was current is current again and the grid is back. Otherwise the last
// student printed stays current.
bool print_each_student(App& app, StudentFilter wanted, StudentPrint print_student);

}  // namespace print
