/*
 * Copies or clears what is kept for one student slot: number, name, code, identity, grades and
 * withdrawal mark. move_student and clear_student change the state handed to them and do not save
 * it; after a run of moves keep_moved_marks stores the class options if the marks changed.
 * copy_slot_marks carries the loaded class's marks into another class's options file.
 */
#include "utilities/student_move.h"

#include <cstring>
#include <string>

#include "app.h"
#include "averaging/class_options_state.h"
#include "grid/class_opening.h"
#include "screen/message_line.h"
#include "storage/change_detector.h"
#include "storage/class_files.h"
#include "storage/data_directory.h"
#include "storage/options_file.h"

namespace utilities {

namespace {
constexpr const char* BLANK_GRADE = "   ";
constexpr const char* WITHDRAWALS_NOT_COPIED = "WITHDRAWALS NOT COPIED: ";
}  // namespace

// Slot b is overwritten and slot a keeps its contents, so callers must order their moves with care
// and clear or refill the last source.
void move_student(ClassStudents students, int a, int b) {
  storage::ClassRecord& r = students.record;
  std::memcpy(r.student_numbers[b], r.student_numbers[a], sizeof r.student_numbers[b]);
  std::memcpy(r.names[b], r.names[a], sizeof r.names[b]);
  std::memcpy(r.secret_codes[b], r.secret_codes[a], sizeof r.secret_codes[b]);
  storage::ClassIdentities& ids = students.identities;
  std::memcpy(ids.students[b], ids.students[a], sizeof ids.students[b]);
  for (int assignment = 1; assignment <= storage::MAX_ASSIGNMENTS; ++assignment) {
    std::memcpy(r.cells[assignment][b], r.cells[assignment][a], sizeof(storage::GradeCell));
  }
  students.changes.mark(r);
  students.changes.mark(ids.students[b]);
  // The marks kept beside the class file go with the student; the record
  // moves elsewhere, and these are their one place.
  students.options.set_withdrawn(b, students.options.is_withdrawn(a));
  students.changes.mark_whole(storage::StatePart::grading_options);
}

void clear_student(ClassStudents students, int s, const char* number_text) {
  storage::ClassRecord& r = students.record;
  // number_text must supply as many bytes as the number field holds, since the copy takes the
  // field's size.
  std::memcpy(r.student_numbers[s], number_text, sizeof r.student_numbers[s]);
  std::memset(r.names[s], 0, sizeof r.names[s]);
  std::memset(r.secret_codes[s], 0, sizeof r.secret_codes[s]);
  std::memset(students.identities.students[s], 0, sizeof students.identities.students[s]);
  for (int assignment = 1; assignment <= storage::MAX_ASSIGNMENTS; ++assignment) {
    std::memcpy(r.cells[assignment][s], BLANK_GRADE, sizeof(storage::GradeCell));
  }
  students.changes.mark(r);
  students.changes.mark(students.identities.students[s]);
  students.options.set_withdrawn(s, false);
  students.changes.mark_whole(storage::StatePart::grading_options);
}

// `before` must be a copy taken ahead of the first move. If no student was withdrawn, the moves
// leave the options equal to it and nothing is stored.
void keep_moved_marks(App& app, const averaging::GradingOptions& before) {
  averaging::GradingOptions& options = app.class_options.options;
  // The scratch slot holds no student once the moves are done.
  options.set_withdrawn(0, false);
  app.changes.mark_whole(storage::StatePart::grading_options);
  if (options == before) return;
  const averaging::GradingOptions moved = options;
  // The old options are put back first, so that set_class_options receives the moved marks as a
  // change from them.
  options = before;
  // Unwritten, the marks still follow the students for this session.
  if (!grid::set_class_options(app, moved)) {
    options = moved;
    app.changes.mark_whole(storage::StatePart::grading_options);
  }
}

// Reads the marks from the loaded options, so the source class must be the one open at the call.
void copy_slot_marks(App& app, int target_class) {
  storage::OptionsFileReading target = storage::read_options_file(app.data, target_class);
  const std::uint64_t withdrawn = app.class_options.options.withdrawn;
  if (target.problem) {
    // That class averages as if it had no options until its file is mended.
    if (withdrawn != 0) {
      const std::string message = WITHDRAWALS_NOT_COPIED + storage::options_file_name(target_class);
      screen::show_message(app, message.c_str());
    }
    return;
  }
  const std::uint64_t before = target.options.withdrawn;
  // Only the marks are replaced; the target's other options are written back as they were read.
  target.options.withdrawn = withdrawn;
  if (target.options.withdrawn == before) return;
  const storage::DataDirectory::WriteResult written =
      storage::write_options_file(app.data, target_class, target.options);
  if (written != storage::DataDirectory::WriteResult::ok) grid::show_write_failure(app, written);
}

}  // namespace utilities
