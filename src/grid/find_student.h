#pragma once

struct App;

// Ctrl-N: a name typed on the message line moves the grid cursor, letter by
// letter, to the first student whose name (or else a word of it) starts
// with it.
namespace grid {

void ask_find_student(App& app);
// The first student of 1..n whose name starts with `typed` or, when none
// does, whose name has a word that starts so, names compared by the one
// name matcher; 0 for none. Nothing but blanks and punctuation matches every
// name.
int first_student_named(const App& app, const char* typed);

}  // namespace grid
