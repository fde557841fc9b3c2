#pragma once

struct App;

namespace utilities {

// Slot b (0..48) takes the student number, name, secret code and every
// grade cell of slot a; slot a is unchanged. Slot 0 is the scratch slot of
// the sorts (its name is the class name, which the sorts restore).
void move_student(App& app, int a, int b);
// Empty slot s: the given student number text, a zero name and code, and
// blank grade cells.
void clear_student(App& app, int s, const char* number_text);

}  // namespace utilities
