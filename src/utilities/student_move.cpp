/*
 * Copies or empties one student's slot in the class record. Number, name, code and grades lie in
 * separate arrays under the same index, so they have to change together or grades would end up
 * beside another student.
 */
#include "utilities/student_move.h"

#include <cstring>

#include "app.h"

namespace utilities {

namespace {
constexpr const char* BLANK_GRADE = "   ";
}  // namespace

// Slot b is overwritten unchecked; a caller that shifts several students must copy each slot
// before it becomes a target.
void move_student(App& app, int a, int b) {
  storage::ClassRecord& r = app.storage.record;
  std::memcpy(r.student_numbers[b], r.student_numbers[a], sizeof r.student_numbers[b]);
  std::memcpy(r.names[b], r.names[a], sizeof r.names[b]);
  std::memcpy(r.secret_codes[b], r.secret_codes[a], sizeof r.secret_codes[b]);
  for (int assignment = 1; assignment <= storage::MAX_ASSIGNMENTS; ++assignment) {
    std::memcpy(r.cells[assignment][b], r.cells[assignment][a], sizeof(storage::GradeCell));
  }
}

void clear_student(App& app, int s, const char* number_text) {
  storage::ClassRecord& r = app.storage.record;
  // The copy takes the full field size, so number_text must be at least that long.
  std::memcpy(r.student_numbers[s], number_text, sizeof r.student_numbers[s]);
  std::memset(r.names[s], 0, sizeof r.names[s]);
  std::memset(r.secret_codes[s], 0, sizeof r.secret_codes[s]);
  for (int assignment = 1; assignment <= storage::MAX_ASSIGNMENTS; ++assignment) {
    std::memcpy(r.cells[assignment][s], BLANK_GRADE, sizeof(storage::GradeCell));
  }
}

}  // namespace utilities
