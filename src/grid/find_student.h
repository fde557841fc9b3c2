#pragma once

struct App;

// Ctrl-N: a name typed on the message line moves the grid cursor, letter by
// letter, to the first student whose name starts with it.
namespace grid {

void ask_find_student(App& app);
// The first student of 1..n whose name starts with `typed`, compared by the
// name key without its commas; 0 for none. Nothing but blanks and
// punctuation matches every name.
int first_student_named(const App& app, const char* typed);

}  // namespace grid
