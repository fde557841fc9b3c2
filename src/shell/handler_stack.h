#pragma once
#include "shell/key_codes.h"
#include "shell/shell_state.h"

struct App;

namespace shell {

// Put a screen on the stack; its opener becomes the active function.
void push_handler_pair(App& app, Handler handler, Handler opener);
// Draw a window, pop the opener and let the screen's handler draw the
// window's contents (it receives the neutral key 0).
void open_window(App& app, KeyCode key, int top, int left, int bottom, int right, int title);
// Back to the screen below, which redraws itself.
void return_to_previous(App& app);
// Redraw the active screen through its own opener.
void reopen_current(App& app);
// Drop every screen above the grid.
void return_to_grid(App& app);

// The function that receives the next key.
Handler active_handler(const App& app);
void dispatch(App& app, KeyCode key);

}  // namespace shell
