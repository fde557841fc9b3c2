#pragma once
#include "shell/key_codes.h"
#include "shell/shell_state.h"

struct App;

namespace shell {

// Empty the stack over `bottom`, which becomes the active screen. It fills
// the slot above too, where a reopen at the bottom finds it.
void start_stack(App& app, Handler bottom);

// Put a screen on the stack; its opener becomes the active function.
void push_handler_pair(App& app, Handler handler, Handler opener);
// Draw a window, pop the opener and let the screen's handler draw the
// window's contents (it receives the neutral key 0).
void open_window(App& app, KeyCode key, int top, int left, int bottom, int right, int title);
// An opener's last step once it has drawn its screen: the opener leaves the
// stack and the screen's handler takes the next key.
void finish_opening(App& app);

// Repaint the window area as the screens below the active one show it: the
// grid's covered cells when the active screen was opened from the grid, else
// the area as it showed when the active screen opened over the one below.
// Called before a screen draws itself, so that nothing of a window closed
// above it, or of one it replaces, stays beside it.
void repaint_screens_below(App& app);

// Take the top screen off without drawing; the caller redraws what is below.
void close_top(App& app);
// Close every screen above the grid without drawing; the caller draws.
void drop_to_grid(App& app);
// Back to the screen below, which redraws itself.
void return_to_previous(App& app);
// Redraw the active screen through its own opener.
void reopen_current(App& app);
// Drop every screen above the grid, which redraws itself.
void return_to_grid(App& app);
// For a screen opened from a menu, after a step that drew over both: the
// menu's opener redraws the menu, then `window_opener` draws the screen's
// window over it as if opened by the screen; the screen stays active.
void redraw_over_menu(App& app, Handler menu_opener, Handler window_opener);

// The function that receives the next key.
Handler active_handler(const App& app);
bool is_active(const App& app, Handler handler);
// Whether `handler`'s screen is on the stack, active or below the active one.
bool is_open(const App& app, Handler handler);
// While an opener runs: whether it opens `handler`'s screen (the handler lies
// just below it).
bool is_opening(const App& app, Handler handler);

void dispatch(App& app, KeyCode key);

}  // namespace shell
