#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace history {

inline constexpr const char* HISTORY_FILE = "history";

// One line of the history file: five fields split by tabs, in UTF-8, and a
// sixth for a line about a student: the student's row at the time.
//   2026-12-22 14:05:09 <tab> class 3 BIOLOGY <tab> SMITH, ANN <tab> #5 QUIZ <tab> 85 -> 90 <tab>
//   row 4
// A field without content is empty; the class field is empty for what
// concerns no single class. Lines written before rows were kept have five
// fields.
struct Entry {
  std::string when;  // YYYY-MM-DD HH:MM:SS
  int class_number = 0;
  std::string class_name;
  std::string who;     // the student, or empty
  std::string what;    // "#5 QUIZ", a field's name or what a command did
  std::string change;  // "old -> new", or empty
  int row = 0;         // the student's row, 1..48; 0: no row field
};

// The entry's fields as text, in the order and with the separators that
// every reader uses.
struct EntryView {
  std::string_view when;
  std::string_view class_field;  // "class 3 BIOLOGY" or empty
  std::string_view who;
  std::string_view what;
  std::string_view change;
  int row = 0;
};

// "2026-12-22 14:05:09".
std::string time_text(const platform::DateTime& moment);
// The line with its line end; tabs and line ends inside a field become blanks.
std::string format_line(const Entry& entry);
// The fields of one line (without its line end); nullopt when it has fewer
// than five. A sixth that is no row is part of the change.
std::optional<EntryView> split_line(std::string_view line);
// The class number of a class field ("class 3 BIOLOGY" gives 3), 0 when none.
int class_of(std::string_view class_field);

// The words that begin the "what" of a line a key did not make directly:
// undo, redo, and the start after an interrupted run, whose unsaved edits
// were restored into the files or discarded from them.
inline constexpr std::string_view UNDO_PREFIX = "undo ";
inline constexpr std::string_view REDO_PREFIX = "redo ";
inline constexpr std::string_view RESTORED_PREFIX = "restored ";
inline constexpr std::string_view DISCARDED_PREFIX = "discarded ";
// The word among those that begins `what`, or empty.
std::string_view cause_of(std::string_view what);
// The assignment of a grade's "what" ("#5 QUIZ", "undo #5 QUIZ"), 0 for any other.
int assignment_of(std::string_view what);

// The "what" of a line that moves a student to another row; its change is
// "5 -> 2", "none -> 5" (a student who comes into row 5, new or back) or
// "5 -> none" (one who leaves the class).
inline constexpr std::string_view ROW_WHAT = "row";
inline constexpr std::string_view NO_ROW = "none";

}  // namespace history
