#pragma once

struct App;

namespace grid {

// Ctrl-T (top = 1) and Ctrl-B (top = 0).
void find_top_bottom(App& app, int top);
// Ctrl-E.
void find_error(App& app);
// F9.
void find_makeup(App& app);

}  // namespace grid
