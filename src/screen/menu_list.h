#pragma once

struct App;

namespace screen {

// Item texts one per row from row 8, column 28; the selected one reversed.
// Shared by the averaging, print and utilities menus and the table choice.
void draw_menu_list(App& app, const char* const* items, int count, int selected);

}  // namespace screen
