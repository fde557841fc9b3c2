#pragma once
#include "shell/key_codes.h"

struct App;

namespace grid {

// The window with the numbered list of the 20 classes. Opened by F3 (the
// list cursor starts on the current class) and by the copy-roster and
// combine utilities (the list cursor stays where it was left). Pops itself,
// lets the handler below it draw its part with the neutral key, then sets the
// grid position to student 1, assignment 1 and draws the list.
void class_selection_opener(App& app, KeyCode key);
// F3's handler: Up and Down move the list cursor; Enter saves the current
// class and makes the highlighted one current (a failed save keeps the list
// open on the current class).
void class_selection_handler(App& app, KeyCode key);

// Up and Down move the list cursor, paging between classes 1..10 and
// 11..20 and wrapping at both ends; other keys only redraw the highlighted
// line. Shared with the utilities that choose a class from the list.
void move_list_cursor(App& app, KeyCode key);
// The ten lines of the page that holds the list cursor.
void draw_class_list(App& app);

}  // namespace grid
