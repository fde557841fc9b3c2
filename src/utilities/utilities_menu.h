#pragma once
#include "shell/key_codes.h"

struct App;

namespace utilities {

// The entries of the utilities menu, in menu order.
enum MenuEntry {
  MENU_FILL_NUMBERS = 0,
  MENU_ASSIGN_CODES = 1,
  MENU_COPY_ROSTER = 2,
  MENU_INSERT_STUDENT = 3,
  MENU_DELETE_STUDENT = 4,
  MENU_SORT_ALPHABETICAL = 5,
  MENU_SORT_BY_RANK = 6,
  MENU_ERASE_CLASS = 7,
  MENU_COMBINE_AVERAGES = 8,
};

// F2 window with the nine roster commands. Pops itself; its handler then
// draws the highlight.
void utilities_menu_opener(App& app, KeyCode key);
// Up and Down move the highlight (wrapping), Enter starts the command.
void utilities_menu_handler(App& app, KeyCode key);

}  // namespace utilities
