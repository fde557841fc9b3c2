#pragma once
#include <string>

#include "storage/class_record.h"
#include "undo/student_rows.h"

struct App;

namespace cli {

// The lines a roster import writes, at the time given: the command's own
// line ("imported a roster of 3 students (korva import-roster FILE)"), then
// every student who left, moved or came, and each name, number and grade
// that changed between `before` and the class as it is now.
std::string roster_change_lines(App& app, int class_number, const storage::ClassRecord& before,
                                const undo::StudentSources& sources, const std::string& what,
                                const std::string& when);

}  // namespace cli
