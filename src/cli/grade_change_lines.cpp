/*
 * Compares two records of a class byte by byte and turns each differing grade cell into one
 * history line. The outer loop runs over students, so the changes of one student stand together.
 * Name and title are taken from the record after the change.
 */
#include "cli/grade_change_lines.h"

#include <cstring>

#include "cli/field_text.h"
#include "history/history_text.h"
#include "undo/field_text.h"

namespace cli {

std::string grade_change_lines(const storage::ClassRecord& before,
                               const storage::ClassRecord& after, history::Entry line,
                               const std::string& command) {
  const auto stored = [](const char* cell) {
    return history::utf8_of_cp437(undo::stored_text(cell, sizeof(storage::GradeCell)));
  };
  std::string lines;
  for (int s = 1; s <= storage::MAX_STUDENTS; ++s) {
    for (int a = 1; a <= storage::MAX_ASSIGNMENTS; ++a) {
      const char* was = before.cells[a][s];
      const char* now = after.cells[a][s];
      if (std::memcmp(was, now, sizeof(storage::GradeCell)) == 0) continue;
      const std::string title = trimmed(slot_utf8(after.headers[a].title));
      // The entry is the function's own copy and is reused: who, what, change and row are
      // overwritten for each changed cell, while the other fields stay as the caller set them.
      line.who = trimmed(slot_utf8(after.names[s]));
      line.what =
          "#" + std::to_string(a) + (title.empty() ? "" : " " + title) + " (" + command + ")";
      line.change = stored(was) + " -> " + stored(now);
      line.row = s;
      lines += history::format_line(line);
    }
  }
  return lines;
}

}  // namespace cli
