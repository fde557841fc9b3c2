#pragma once
#include "shell/key_codes.h"

struct App;

namespace averaging {

// Start an editing session on the chosen table of the equivalents set in
// force (remembering it as it is) and open the editor.
void open_equivalents_editor(App& app);
// If a session was left without Return, give the table back its remembered
// values and end the session.
void undo_unsaved_edits(App& app);

// The window with one row per letter. Pops itself; the cursor is left on
// the first row's value.
void equivalents_editor_opener(App& app, KeyCode key);
// Every key edits the row's four digits in place and stores them in the
// table; Up and Down change rows; Return keeps the table and goes to the grid.
void equivalents_editor_handler(App& app, KeyCode key);

}  // namespace averaging
