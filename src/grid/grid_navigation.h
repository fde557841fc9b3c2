#pragma once
#include "shell/key_codes.h"

struct App;

namespace grid {

// The handler in slot 0 of the handler stack: hands the key to the region of
// the current position and lets the next region place the cursor.
void grid_handler(App& app, KeyCode key);
// Put the cursor on the current grade cell (sets the write origin).
void place_grade_cursor(App& app);

}  // namespace grid
