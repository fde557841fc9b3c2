#pragma once

struct App;

namespace grid {

// A score above its assignment's possible points (33 of 20) is taken as
// typed, since extra credit is real; once the cursor has left the cell it
// was typed into, the message line says so, once.

// A key was typed into the current grade cell.
void note_typed_grade(App& app);
// After the position may have changed: warns about the cell typed into if
// the cursor is no longer on it. A message already on the line stays.
void warn_when_typed_cell_left(App& app);

}  // namespace grid
