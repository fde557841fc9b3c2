#pragma once
#include "shell/key_codes.h"

struct App;

// Ctrl-G: the statistics of the assignment under the grid cursor, or of the
// students' averages, with a histogram of their letter grades.
namespace averaging {

// From the grid: opens on the current assignment (the first in use from
// the names column).
void open_statistics(App& app);
void statistics_opener(App& app, KeyCode key);
// Left and Right step through the assignments in use, Tab switches between
// the assignment and the averages; Esc closes as for every window.
void statistics_handler(App& app, KeyCode key);
// The window's contents for the view of the averaging state.
void draw_statistics(App& app);

}  // namespace averaging
