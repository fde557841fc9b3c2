#pragma once
#include "shell/key_codes.h"

struct App;

namespace utilities {

// " ERASE ASSIGNMENTS & GRADES, SAVE ROSTER ": asks on the message line and
// stays the active function (it does not pop itself) until y or n answers.
void erase_prompt(App& app, KeyCode key);
// Below the prompt: reached only when Esc lowers the level to it, and lowers
// it once more, to the menu's opener.
void erase_step_back_handler(App& app, KeyCode key);

// Blank the class name, every assignment header and every grade cell (the
// roster and the equivalents stay), redraw the grid and save the class.
void erase_class(App& app);

}  // namespace utilities
