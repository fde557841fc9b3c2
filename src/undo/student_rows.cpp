/*
 * Compares two class records row by row to tell which students' rows differ and where the students
 * in them came from. changed_rows narrows a set of candidate rows to those that differ, and
 * moved_students takes such a set and pairs its rows by equal content. Rows and assignments count
 * from 1, so index 0 is skipped.
 */
#include "undo/student_rows.h"

#include <cstring>

namespace undo {

namespace {

using storage::ClassRecord;

// A slot filled to its last byte needs no terminating zero; bytes after a zero are ignored.
bool holds_text(const char* slot, std::size_t size) {
  for (std::size_t i = 0; i < size && slot[i] != '\0'; ++i) {
    if (slot[i] != ' ') return true;
  }
  return false;
}

template <std::size_t N>
bool same_slot(const char (&a)[N], const char (&b)[N]) {
  return std::memcmp(a, b, N) == 0;
}

// Row i of one record and row j of another hold the same student: name,
// number, code and every grade.
bool same_row(const ClassRecord& a, int i, const ClassRecord& b, int j) {
  if (!same_slot(a.names[i], b.names[j]) ||
      !same_slot(a.student_numbers[i], b.student_numbers[j]) ||
      !same_slot(a.secret_codes[i], b.secret_codes[j])) {
    return false;
  }
  for (int c = 1; c <= storage::MAX_ASSIGNMENTS; ++c) {
    if (!same_slot(a.cells[c][i], b.cells[c][j])) return false;
  }
  return true;
}

}  // namespace

bool is_empty_row(const ClassRecord& record, int s) {
  if (holds_text(record.names[s], sizeof record.names[s])) return false;
  for (int a = 1; a <= storage::MAX_ASSIGNMENTS; ++a) {
    if (holds_text(record.cells[a][s], sizeof record.cells[a][s])) return false;
  }
  return true;
}

StudentRows changed_rows(const ClassRecord& before, const ClassRecord& after,
                         const StudentRows& candidates) {
  StudentRows rows;
  for (int s = 1; s <= storage::MAX_STUDENTS; ++s) {
    rows[s] = candidates[s] && !same_row(before, s, after, s);
  }
  return rows;
}

// With an insert at row 3 above two students, rows 4 and 5 get sources 3 and 4, and row 3 gets 0.
StudentSources moved_students(const ClassRecord& before, const ClassRecord& after,
                              const StudentRows& changed) {
  StudentSources sources;
  StudentRows taken;
  for (int j = 1; j <= storage::MAX_STUDENTS; ++j) {
    sources.from[j] = static_cast<std::uint8_t>(j);
    if (!changed[j] || is_empty_row(after, j)) continue;
    for (int i = 1; i <= storage::MAX_STUDENTS; ++i) {
      // An old row is taken once, so two identical students get different sources.
      if (i == j || !changed[i] || taken[i] || !same_row(before, i, after, j)) continue;
      sources.from[j] = static_cast<std::uint8_t>(i);
      taken[i] = true;
      break;
    }
  }
  // This needs the finished taken set: a later row may have claimed an earlier row's student.
  for (int j = 1; j <= storage::MAX_STUDENTS; ++j) {
    if (taken[j] && sources.from[j] == j && !is_empty_row(after, j)) sources.from[j] = 0;
  }
  return sources;
}

}  // namespace undo
