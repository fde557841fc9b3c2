#pragma once
#include <bitset>
#include <cstdint>

#include "storage/class_record.h"

// Which student of a class record sits in which row before and after a
// change: a sort, an insert or a delete moves whole rows (number, name,
// code and grades), so that the history can follow each student.
namespace undo {

using StudentRows = std::bitset<storage::MAX_STUDENTS + 1>;  // bit s: row s

// For each row 1..48 after a change, the row its student was in before:
// itself, another row, or 0 for a student who comes from no row (new there,
// or back from a deletion an undo takes back).
struct StudentSources {
  std::uint8_t from[storage::MAX_STUDENTS + 1] = {};
};

// A row with neither a name nor a grade; its number and code do not count.
bool is_empty_row(const storage::ClassRecord& record, int s);
// The candidate rows in which any field of a student differs.
StudentRows changed_rows(const storage::ClassRecord& before, const storage::ClassRecord& after,
                         const StudentRows& candidates);
// Finds the rows that moved among the changed ones: a row after the change
// whose whole content some other changed row held before. A changed row
// whose content moved away and that now holds a student found nowhere
// before comes from no row; every other changed row is its own.
StudentSources moved_students(const storage::ClassRecord& before, const storage::ClassRecord& after,
                              const StudentRows& changed);

}  // namespace undo
