#pragma once
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app.h"
#include "print/print_state.h"
#include "storage/class_files.h"
#include "storage/class_record.h"
#include "storage/storage_state.h"
#include "support/test_app.h"

// Small classes for the report tests, and expected print lines built by
// column.
namespace print_fixture {

using testing_support::TestApp;

template <std::size_t N>
void set_text(char (&slot)[N], const std::string& text) {
  std::memset(slot, 0, N);
  std::memcpy(slot, text.data(), std::min(text.size(), N - 1));
}

// The class name in the class directory and in the record of the current class.
inline void name_class(App& app, const std::string& name) {
  set_text(app.storage.directory.entries[app.storage.current_class - 1], name);
  set_text(app.storage.record.names[0], name);
}

inline void set_student(App& app, int s, const std::string& number, const std::string& name,
                        const std::string& code = "") {
  storage::ClassRecord& r = app.storage.record;
  set_text(r.student_numbers[s], number);
  set_text(r.names[s], name);
  set_text(r.secret_codes[s], code);
}

inline void set_assignment(App& app, int a, const std::string& date, const std::string& title,
                           int weight = 10, const std::string& points = "100") {
  storage::AssignmentHeader& h = app.storage.record.headers[a];
  set_text(h.date, date);
  set_text(h.title, title);
  h.weight.set(static_cast<std::int16_t>(weight));
  set_text(h.points, points);
}

inline void set_grade(App& app, int a, int s, const std::string& grade) {
  set_text(app.storage.record.cells[a][s], grade);
}

// Assignments 1..count titled "T1".. with grade text grade(a, s) for
// students 1..students named "Student s" and numbered.
template <typename Grade>
void fill_class(App& app, int students, int count, Grade grade) {
  for (int s = 1; s <= students; ++s) {
    char number[3];
    number[0] = s >= 10 ? static_cast<char>('0' + s / 10) : ' ';
    number[1] = static_cast<char>('0' + s % 10);
    number[2] = '\0';
    set_student(app, s, number, "Student " + std::to_string(s), "C" + std::to_string(s));
  }
  for (int a = 1; a <= count; ++a) {
    set_assignment(app, a, "09/01/26", "T" + std::to_string(a));
    for (int s = 1; s <= students; ++s) set_grade(app, a, s, grade(a, s));
  }
}

// The current record and class directory, as the files of class n hold
// them (the current class stays as it is).
inline void write_class_file(TestApp& t, int n) {
  char name[16];
  storage::class_file_name(n, name);
  t.data.write_whole(name, &t.app.storage.record, sizeof t.app.storage.record);
}

// Start a fresh record for building another class's file.
inline void clear_record(App& app) {
  storage::clear_to_new_record(app.storage.record,
                               app.storage.equivalents.standard_letter_to_percent.values);
}

// F4, the highlight moved down to the entry, Enter.
inline void choose_print_entry(TestApp& t, int entry) {
  t.key(KEY_F4);
  while (t.app.print.selected_report != entry) t.key(KEY_DOWN);
  t.key(KEY_ENTER);
}

// An expected print line: texts at columns over 80 blanks.
class Line {
 public:
  Line() : text_(80, ' ') {}
  Line& at(int column, const std::string& text) {
    text_.replace(static_cast<std::size_t>(column), text.size(), text);
    text_.resize(80);
    return *this;
  }
  // Sent whole: 80 characters, then the line ends.
  std::string whole(int line_ends = 1) const { return text_ + ends(line_ends); }
  // Sent up to the column where a number text cut it.
  std::string cut(int length, int line_ends = 1) const {
    return text_.substr(0, static_cast<std::size_t>(length)) + ends(line_ends);
  }

 private:
  static std::string ends(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "\r\n";
    return out;
  }
  std::string text_;
};

inline std::string line_ends(int n) {
  return Line().cut(0, n);
}
inline const std::string FORM_FEED = "\f";

// The printed lines, split at CR LF; form feeds stay inside the lines.
inline std::vector<std::string> printed_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

inline int count_of(const std::string& bytes, char c) {
  return static_cast<int>(std::count(bytes.begin(), bytes.end(), c));
}

}  // namespace print_fixture
