#pragma once

struct App;

namespace utilities {

// Drop every screen above the grid, redraw it, show the message and put the
// cursor on the current grade cell: how a utility refuses.
void return_to_grid_with_message(App& app, const char* message);

}  // namespace utilities
