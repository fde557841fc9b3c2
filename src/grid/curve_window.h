#pragma once
#include "shell/key_codes.h"

struct App;

namespace grid {

// Ctrl-K on a grade: the "CURVE #A" window for the assignment of that grade,
// over the grid's window area.
void open_curve(App& app);
void curve_opener(App& app, KeyCode key);
// Up and Down choose a row: add N points, the top grade to full points, the
// class mean to P %, extra credit. Digits type N or P, Backspace takes the
// last one off; Return on extra credit turns it on or off, on a method
// curves the grades and closes the window (one step for undo, a history
// line per grade). The mean before and after is shown as the rows change.
// Esc (the main loop's) closes the window.
void curve_handler(App& app, KeyCode key);

}  // namespace grid
