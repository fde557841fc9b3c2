#pragma once
#include "shell/key_codes.h"

struct App;

namespace utilities {

// F2 window with the nine roster commands.
void utilities_menu_opener(App& app, KeyCode key);
void utilities_menu_handler(App& app, KeyCode key);

}  // namespace utilities
