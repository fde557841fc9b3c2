#pragma once
#include "shell/key_codes.h"

struct App;

namespace print {

// F4 window with the thirteen reports.
void print_menu_opener(App& app, KeyCode key);
void print_menu_handler(App& app, KeyCode key);

}  // namespace print
