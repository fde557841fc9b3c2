#pragma once
#include "shell/key_codes.h"

struct App;

namespace averaging {

// F7: every student's average and letter grade beside the names.
void averages_display_opener(App& app, KeyCode key);
void averages_display_handler(App& app, KeyCode key);

}  // namespace averaging
