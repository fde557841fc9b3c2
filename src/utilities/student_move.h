#pragma once
#include "averaging/grading_options.h"
#include "storage/class_identities.h"
#include "storage/class_record.h"

struct App;

namespace storage {
class ChangeDetector;
}

namespace utilities {

// What a student's slot holds in memory: the record's row, the student's
// identity and the marks kept beside the class file (a student who has
// left), and the detector told of every change.
struct ClassStudents {
  storage::ClassRecord& record;
  storage::ClassIdentities& identities;
  averaging::GradingOptions& options;
  storage::ChangeDetector& changes;
};

// Slot b (0..48) takes the student number, name, secret code, identity,
// marks and every grade cell of slot a; slot a is unchanged. Slot 0 is the
// scratch slot of the sorts (its name is the class name, which the sorts
// restore).
void move_student(ClassStudents students, int a, int b);
// Empty slot s: the given student number text, a zero name, code and
// identity, no marks, and blank grade cells.
void clear_student(ClassStudents students, int s, const char* number_text);

// After students moved: writes the marks that changed from `before` (the
// options they are kept with), saying so on the message line when that
// fails.
void keep_moved_marks(App& app, const averaging::GradingOptions& before);
// The roster of the current class copied into another class: that class's
// slots now hold these students, who take their marks. A damaged options
// file of that class is never written over: its message is shown instead.
void copy_slot_marks(App& app, int target_class);

}  // namespace utilities
