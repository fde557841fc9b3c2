#pragma once
#include "shell/key_codes.h"

struct App;

namespace averaging {

// F6 menu.
void averaging_menu_opener(App& app, KeyCode key);
void averaging_menu_handler(App& app, KeyCode key);
// Row 20: the averaging mode and the equivalents set in force (normal
// layout only; in the compressed layout row 20 belongs to a student).
void show_averaging_status(App& app);
// Handler level 0, draw_cells, then the averaging status line.
void leave_to_grid(App& app);

}  // namespace averaging
