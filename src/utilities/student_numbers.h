#pragma once
#include "shell/key_codes.h"

struct App;

namespace utilities {

// " FILL IN STUDENT NUMBERS ": a box that asks for the first number and the
// count. The opener resets both fields to "01" and pops itself.
void fill_numbers_opener(App& app, KeyCode key);
// Digits and blanks edit the active field; Enter goes to the count field
// and, there, fills the numbers and returns to the grid.
void fill_numbers_handler(App& app, KeyCode key);

// Slots 1..c get the numbers f, f + 1, ... as two characters; every other
// slot up to 48 gets "  ".
void fill_student_numbers(App& app, int f, int c);

}  // namespace utilities
