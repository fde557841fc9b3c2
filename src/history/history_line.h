#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace history {

inline constexpr const char* HISTORY_FILE = "history";

// One line of the history file: five fields split by tabs, in UTF-8.
//   2026-12-22 14:05:09 <tab> class 3 BIOLOGY <tab> SMITH, ANN <tab> #5 QUIZ <tab> 85 -> 90
// A field without content is empty; the class field is empty for what
// concerns no single class.
struct Entry {
  std::string when;  // YYYY-MM-DD HH:MM:SS
  int class_number = 0;
  std::string class_name;
  std::string who;     // the student, or empty
  std::string what;    // "#5 QUIZ", a field's name or what a command did
  std::string change;  // "old -> new", or empty
};

// The entry's fields as text, in the order and with the separators that
// every reader uses.
struct EntryView {
  std::string_view when;
  std::string_view class_field;  // "class 3 BIOLOGY" or empty
  std::string_view who;
  std::string_view what;
  std::string_view change;
};

// "2026-12-22 14:05:09".
std::string time_text(const platform::DateTime& moment);
// The line with its line end; tabs and line ends inside a field become blanks.
std::string format_line(const Entry& entry);
// The fields of one line (without its line end); nullopt when it has fewer
// than five.
std::optional<EntryView> split_line(std::string_view line);
// The class number of a class field ("class 3 BIOLOGY" gives 3), 0 when none.
int class_of(std::string_view class_field);

// The words that begin the "what" of undo and redo lines.
inline constexpr std::string_view UNDO_PREFIX = "undo ";
inline constexpr std::string_view REDO_PREFIX = "redo ";

}  // namespace history
