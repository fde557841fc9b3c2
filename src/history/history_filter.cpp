#include "history/history_filter.h"

namespace history {

namespace {

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// "#5 QUIZ", "undo #5 QUIZ": the grade's assignment number, 0 for any other.
int assignment_of(std::string_view what) {
  what.remove_prefix(cause_of(what).size());
  if (!what.starts_with('#')) return 0;
  int number = 0;
  std::size_t i = 1;
  for (; i < what.size() && what[i] >= '0' && what[i] <= '9' && i < 4; ++i) {
    number = number * 10 + (what[i] - '0');
  }
  if (i == 1 || (i < what.size() && what[i] != ' ')) return 0;
  return number;
}

}  // namespace

bool matches(const EntryView& entry, const Filter& filter) {
  if (filter.class_number != 0 && class_of(entry.class_field) != filter.class_number) return false;
  if (!filter.student.empty() && !same_name(entry.who, filter.student)) return false;
  if (!filter.since.empty() && entry.when.substr(0, filter.since.size()) < filter.since) {
    return false;
  }
  if (filter.assignment != 0 &&
      (entry.who.empty() || assignment_of(entry.what) != filter.assignment)) {
    return false;
  }
  return true;
}

std::vector<std::string_view> matching_lines(std::string_view text, const Filter& filter) {
  std::vector<std::string_view> found;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const std::optional<EntryView> entry = split_line(line);
    if (entry && matches(*entry, filter)) found.push_back(line);
  }
  return found;
}

}  // namespace history
