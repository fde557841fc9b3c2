#pragma once
#include "shell/key_codes.h"

struct App;

namespace shell {

// F1: three pages of key descriptions; Space cycles them.
void help_opener(App& app, KeyCode key);
void help_handler(App& app, KeyCode key);

}  // namespace shell
