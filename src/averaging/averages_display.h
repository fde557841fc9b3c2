#pragma once
#include "shell/key_codes.h"

struct App;

namespace averaging {

// F7: every student's average and letter grade beside the names.
void averages_display_opener(App& app, KeyCode key);
void averages_display_handler(App& app, KeyCode key);
// Repaints the window area from what lies under every window: the averages
// display while it is open below them, else the grid. A window drawn in place
// of a larger one calls it first, so that nothing of the larger one stays.
void repaint_under_windows(App& app);

}  // namespace averaging
