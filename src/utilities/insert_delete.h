#pragma once
#include "shell/key_codes.h"

struct App;

namespace utilities {

// The shared screen of " INSERT NEW STUDENT " and " DELETE STUDENT ": the
// user moves the cursor to a student's line and presses Enter. The menu
// selection tells which of the two it is.
void insert_delete_opener(App& app, KeyCode key);
void insert_delete_handler(App& app, KeyCode key);

// Open a blank slot (number "99") at the current student, moving the
// students from there down one line. 1 when the class is full (nothing
// changes), else 0.
int insert_student(App& app);
// Remove the current student, moving the students below up one line.
void delete_student(App& app);
// The same for student s (1..48), without naming an undo step.
void remove_student(App& app, int student);

}  // namespace utilities
