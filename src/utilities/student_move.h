#pragma once
#include "averaging/grading_options.h"

struct App;

namespace utilities {

// Slot b (0..48) takes the student number, name, secret code, identity and
// every grade cell of slot a; slot a is unchanged. Slot 0 is the scratch slot of
// the sorts (its name is the class name, which the sorts restore).
void move_student(App& app, int a, int b);
// Empty slot s: the given student number text, a zero name, code and
// identity, and blank grade cells.
void clear_student(App& app, int s, const char* number_text);

// The marks kept beside the class file for each slot (a student who has
// left) go with the student: slot b takes those of slot a, or slot s has
// none. The record moves elsewhere; these are their one place.
void move_slot_marks(App& app, int a, int b);
void clear_slot_marks(App& app, int s);
// After students moved: writes the marks that changed from `before` (the
// options they are kept with), saying so on the message line when that
// fails.
void keep_moved_marks(App& app, const averaging::GradingOptions& before);
// The roster of the current class copied into another class: that class's
// slots now hold these students, who take their marks. A damaged options
// file of that class is never written over: its message is shown instead.
void copy_slot_marks(App& app, int target_class);

}  // namespace utilities
