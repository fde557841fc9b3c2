/*
 * Turns an entry into one tab-separated line of text and takes such a line apart again. Going out,
 * format_line joins the fields, and time_text gives a moment the form that the time field has.
 * Coming back, split_line cuts the line into views, and class_of, cause_of and assignment_of read
 * numbers and words out of single fields. The views point into the caller's text, so that text
 * must outlive them.
 */
#include "history/history_line.h"

#include <algorithm>

namespace history {

namespace {

constexpr char SEPARATOR = '\t';
constexpr std::string_view CLASS_WORD = "class ";
constexpr std::string_view ROW_WORD = "row ";
constexpr int MAX_ROW = 48;

// A tab left inside a field would shift the fields after it, and a line end would cut the entry in
// two. Going byte by byte is fine in UTF-8, where these values never occur within a longer
// character.
void append_field(std::string& out, std::string_view text) {
  for (const char c : text) out.push_back(c == '\t' || c == '\n' || c == '\r' ? ' ' : c);
}

// "row 12" gives 12; 0 for anything else.
int row_number(std::string_view field) {
  if (!field.starts_with(ROW_WORD)) return 0;
  field.remove_prefix(ROW_WORD.size());
  // At most two digits and no leading zero, so "row 04" is no row and stays text.
  if (field.empty() || field.size() > 2 || field.front() == '0') return 0;
  int number = 0;
  for (const char c : field) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return number <= MAX_ROW ? number : 0;
}

}  // namespace

std::string time_text(const platform::DateTime& moment) {
  // Written digit by digit: this runs for every step, and printf's format
  // parsing would be most of its cost.
  std::string text = "0000-00-00 00:00:00";
  // Fills the digits leftwards from just before `end`, so 7 in two digits gives "07"; a negative
  // value gives zeros.
  const auto put = [&](std::size_t end, int value, int digits) {
    for (int i = 1; i <= digits; ++i, value /= 10) {
      text[end - static_cast<std::size_t>(i)] = static_cast<char>('0' + std::max(value, 0) % 10);
    }
  };
  put(4, moment.date.year % 10000, 4);
  put(7, moment.date.month % 100, 2);
  put(10, moment.date.day % 100, 2);
  put(13, moment.hour % 100, 2);
  put(16, moment.minute % 100, 2);
  put(19, moment.second % 100, 2);
  return text;
}

std::string format_line(const Entry& entry) {
  std::string out;
  append_field(out, entry.when);
  out.push_back(SEPARATOR);
  if (entry.class_number != 0) {
    out += CLASS_WORD;
    out += std::to_string(entry.class_number);
    if (!entry.class_name.empty()) out.push_back(' ');
    append_field(out, entry.class_name);
  }
  for (const std::string* field : {&entry.who, &entry.what, &entry.change}) {
    // Written for empty fields too, since split_line needs four tabs to accept a line.
    out.push_back(SEPARATOR);
    append_field(out, *field);
  }
  if (entry.row != 0) {
    out.push_back(SEPARATOR);
    out += ROW_WORD;
    out += std::to_string(entry.row);
  }
  out.push_back('\n');
  return out;
}

std::optional<EntryView> split_line(std::string_view line) {
  std::string_view fields[5];
  for (int i = 0; i < 4; ++i) {
    const std::size_t tab = line.find(SEPARATOR);
    if (tab == std::string_view::npos) return std::nullopt;
    fields[i] = line.substr(0, tab);
    line.remove_prefix(tab + 1);
  }
  EntryView entry{fields[0], fields[1], fields[2], fields[3], line};
  // Only the text after the last tab can be the row: "85 -> 90", tab, "row 4" gives row 4, while
  // "row 49" there stays in the change with row 0.
  const std::size_t tab = line.rfind(SEPARATOR);
  if (tab != std::string_view::npos) {
    const int row = row_number(line.substr(tab + 1));
    if (row != 0) {
      entry.change = line.substr(0, tab);
      entry.row = row;
    }
  }
  return entry;
}

std::string_view cause_of(std::string_view what) {
  for (const std::string_view cause :
       {UNDO_PREFIX, REDO_PREFIX, RESTORED_PREFIX, DISCARDED_PREFIX}) {
    if (what.starts_with(cause)) return cause;
  }
  return {};
}

int assignment_of(std::string_view what) {
  what.remove_prefix(cause_of(what).size());
  if (!what.starts_with('#')) return 0;
  int number = 0;
  std::size_t i = 1;
  // Reads three digits at most; in "#1234" the 4 is then not the blank needed, so the result is 0.
  for (; i < what.size() && what[i] >= '0' && what[i] <= '9' && i < 4; ++i) {
    number = number * 10 + (what[i] - '0');
  }
  if (i == 1 || (i < what.size() && what[i] != ' ')) return 0;
  return number;
}

int class_of(std::string_view class_field) {
  if (!class_field.starts_with(CLASS_WORD)) return 0;
  class_field.remove_prefix(CLASS_WORD.size());
  int number = 0;
  // Stopping after three digits keeps the number below 1000, however long the field is.
  for (std::size_t i = 0; i < class_field.size() && i < 3; ++i) {
    const char c = class_field[i];
    if (c < '0' || c > '9') break;
    number = number * 10 + (c - '0');
  }
  return number;
}

}  // namespace history
