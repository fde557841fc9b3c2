#pragma once
#include "shell/key_codes.h"

struct App;

namespace print {

// The option prompts pushed over the print window. Each opener draws its
// prompt and pops itself; closing a prompt reaches the print window's
// opener, which redraws the menu.

// Entries 2 and 3: the first assignment to print, typed in two positions.
void start_assignment_opener(App& app, KeyCode key);
void start_assignment_handler(App& app, KeyCode key);

// Entries 5 and 9: Up and Down choose the current student, Enter prints.
void student_selection_opener(App& app, KeyCode key);
void one_student_handler(App& app, KeyCode key);
void report_card_handler(App& app, KeyCode key);
// The current student's number and name in a box below the list.
void draw_name_box(App& app);

// Entries 7 and 8: the low average limit, typed as three integer digits and
// one tenths digit around a fixed point.
void low_average_opener(App& app, KeyCode key);
void low_average_handler(App& app, KeyCode key);

}  // namespace print
