#pragma once
#include "shell/key_codes.h"

struct App;

namespace averaging {

// Ctrl-O at the grid: the "CLASS OPTIONS" window over the grid, or the
// message naming the damaged options file, which is not opened.
void open_class_options(App& app);
void class_options_opener(App& app, KeyCode key);
// Up and Down choose a row, Return changes it: the blank rule toggles; N
// and a category's name, weight and assignments are typed, Return after
// each field, and the row is kept after its last field. A blank name
// removes the category. Esc (the main loop's) closes the window.
void class_options_handler(App& app, KeyCode key);

}  // namespace averaging
