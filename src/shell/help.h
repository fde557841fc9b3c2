#pragma once
#include "shell/key_codes.h"

struct App;

namespace shell {

// F1: three pages of key descriptions, then a fourth with the keys of the
// key table they do not name; Space cycles them.
void help_opener(App& app, KeyCode key);
void help_handler(App& app, KeyCode key);
// Leaving the help: the cells it covered show again what they showed before
// it opened, whatever the screen below redraws of itself.
void restore_under_help(App& app);

}  // namespace shell
