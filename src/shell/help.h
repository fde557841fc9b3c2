#pragma once
#include "shell/key_codes.h"

struct App;

namespace shell {

// F1: three pages of key descriptions, then a fourth with the keys of the
// key table they do not name; Space cycles them.
void help_opener(App& app, KeyCode key);
void help_handler(App& app, KeyCode key);

}  // namespace shell
