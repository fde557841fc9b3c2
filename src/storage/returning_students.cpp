/*
 * Finds a student's row in an earlier class record, by id first and then by name. A matched row is
 * marked taken and not given out again, so of two students with the same name the second call gets
 * the next such row.
 */
#include "storage/returning_students.h"

#include <cstring>

namespace storage {

std::string_view name_without_blanks(const char (&slot)[21]) {
  std::string_view name(slot, strnlen(slot, sizeof slot - 1));
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

ReturningStudents::ReturningStudents(const ClassRecord& earlier, const ClassIdentities& earlier_ids)
    : earlier_(earlier), ids_(earlier_ids) {}

int ReturningStudents::take(std::string_view id, std::string_view name) {
  const auto taken_by = [&](int row) {
    taken_[static_cast<std::size_t>(row)] = true;
    return row;
  };
  for (int row = 1; !id.empty() && row <= MAX_STUDENTS; ++row) {
    if (!taken_[static_cast<std::size_t>(row)] && id == ids_.students[row]) return taken_by(row);
  }
  for (int row = 1; row <= MAX_STUDENTS; ++row) {
    // A name matches only rows without an id.
    if (!taken_[static_cast<std::size_t>(row)] && !has_identity(ids_.students[row]) &&
        earlier_.names[row][0] != '\0' && name == name_without_blanks(earlier_.names[row])) {
      return taken_by(row);
    }
  }
  return 0;
}

}  // namespace storage
