#pragma once
#include <cstdint>

#include "shell/key_codes.h"

struct App;

namespace screen {

// Item texts one per row from row 8, column 28; the selected one reversed.
// Shared by the averaging, print and utilities menus and the table choice.
void draw_menu_list(App& app, const char* const* items, int count, int selected);
// A key in such a list: Up and Down move the selection, wrapping at both
// ends. The entry left is drawn normal, the selected one reversed.
void move_menu_selection(App& app, const char* const* items, int count, std::int16_t& selected,
                         KeyCode key);

}  // namespace screen
