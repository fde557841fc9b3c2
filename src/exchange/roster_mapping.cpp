/*
 * Rebuilds the class's student rows in place from a new list. The old record and identities are
 * copied first, rows are matched against those copies, and numbers, codes and grades are carried
 * over from the old row or cleared. Names and identities are then written from the list, and the
 * changed parts are marked once the last row is done.
 */
#include "exchange/roster_mapping.h"

#include <cstring>
#include <memory>

#include "storage/change_detector.h"
#include "storage/returning_students.h"

namespace exchange {

undo::StudentSources put_roster(utilities::ClassStudents slots,
                                const std::vector<RosterStudent>& students) {
  storage::ClassRecord& record = slots.record;
  storage::ClassIdentities& ids = slots.identities;
  const averaging::GradingOptions old_options = slots.options;
  undo::StudentSources placed;
  // Rows are overwritten while later ones still need their old data: when old row 1 moves to row
  // 3, row 1 is rewritten before row 3 is filled, so old values are read from these copies.
  const auto old_record = std::make_unique<storage::ClassRecord>(record);
  const auto old_ids = std::make_unique<storage::ClassIdentities>(ids);
  storage::ReturningStudents returning(*old_record, *old_ids);
  for (int s = 1; s <= storage::MAX_STUDENTS; ++s) {
    const RosterStudent* student = s <= static_cast<int>(students.size())
                                       ? &students[static_cast<std::size_t>(s - 1)]
                                       : nullptr;
    const int from = student != nullptr ? returning.take(student->id, student->name) : 0;
    placed.from[s] = static_cast<std::uint8_t>(from);
    if (from != 0) {
      slots.options.set_withdrawn(s, old_options.is_withdrawn(from));
      std::memcpy(record.student_numbers[s], old_record->student_numbers[from], 3);
      std::memcpy(record.secret_codes[s], old_record->secret_codes[from],
                  sizeof record.secret_codes[s]);
      for (int a = 1; a <= storage::MAX_ASSIGNMENTS; ++a) {
        std::memcpy(record.cells[a][s], old_record->cells[a][from], sizeof(storage::GradeCell));
      }
    } else {
      utilities::clear_student(slots, s, "  ");
      for (int a = 1; a <= storage::MAX_ASSIGNMENTS; ++a) {
        std::memset(record.cells[a][s], 0, sizeof(storage::GradeCell));
      }
    }
    // Zeroed whole, so a shorter name leaves no tail of the old one; the copy below stops one byte
    // early to keep a final zero.
    std::memset(record.names[s], 0, sizeof record.names[s]);
    std::memset(ids.students[s], 0, sizeof ids.students[s]);
    if (student != nullptr) {
      std::memcpy(record.names[s], student->name.data(),
                  std::min(student->name.size(), sizeof record.names[s] - 1));
      storage::set_identity(ids.students[s], student->id);
    }
  }
  slots.changes.mark(record);
  slots.changes.mark(ids.students);
  slots.changes.mark_whole(storage::StatePart::grading_options);
  return placed;
}

}  // namespace exchange
