#pragma once
#include "shell/key_codes.h"

struct App;

namespace averaging {

// The term prompt of the averaging menu: a digit 1..9 selects that term,
// any other key all grades; Return goes back to the grid.
void term_prompt_opener(App& app, KeyCode key);
void term_prompt_handler(App& app, KeyCode key);

}  // namespace averaging
