#pragma once
#include <string>

#include "history/history_line.h"
#include "storage/class_record.h"

namespace cli {

// One history line per grade cell that differs between the records, student
// by student, as the grid writes a typed grade: the student, the assignment
// as titled after the change with the command that changed it ("#5 QUIZ
// (korva curve --top)"), the cells as stored, and the student's row. The
// line's time and class come from `line`.
std::string grade_change_lines(const storage::ClassRecord& before,
                               const storage::ClassRecord& after, history::Entry line,
                               const std::string& command);

}  // namespace cli
