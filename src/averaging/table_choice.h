#pragma once
#include "shell/key_codes.h"

struct App;

namespace averaging {

// Push the window that chooses which table of the equivalents set in force
// to edit; the caller then invokes the opener at the handler level.
void open_table_choice(App& app);
// Also where the editor comes back to after Esc: its edits are undone here.
void table_choice_opener(App& app, KeyCode key);
// Up and Down switch between the two tables; Return opens the editor.
void table_choice_handler(App& app, KeyCode key);

}  // namespace averaging
