#pragma once
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app.h"
#include "storage/storage_state.h"

namespace testing_support {

// One assignment column of a test class: its header and one grade text per
// student, from student 1.
struct Column {
  std::string points = "100";
  int weight = 10;
  std::vector<std::string> grades;
  std::string title = "Test";
};

inline void set_grade(storage::ClassRecord& record, int a, int s, const std::string& text) {
  std::memset(record.cells[a][s], 0, sizeof record.cells[a][s]);
  std::memcpy(record.cells[a][s], text.data(), text.size());
}

inline void set_grade(App& app, int a, int s, const std::string& text) {
  set_grade(app.storage.record, a, s, text);
}

// Replaces the record's roster and assignments: students "Student 1" ..
// "Student n", where n is the longest column, and the columns from
// assignment 1. Everything after them stays empty.
inline void make_class(storage::ClassRecord& record, const std::vector<Column>& columns,
                       int students = 0) {
  for (const Column& column : columns) students = std::max<int>(students, column.grades.size());
  for (int s = 1; s <= storage::MAX_STUDENTS; ++s) {
    std::memset(record.names[s], 0, sizeof record.names[s]);
    if (s <= students) std::snprintf(record.names[s], sizeof record.names[s], "Student %d", s);
  }
  for (int a = 1; a <= storage::MAX_ASSIGNMENTS; ++a) {
    storage::AssignmentHeader& header = record.headers[a];
    std::memset(header.title, 0, sizeof header.title);
    std::memset(header.date, 0, sizeof header.date);
    for (int s = 1; s <= storage::MAX_STUDENTS; ++s) set_grade(record, a, s, "");
    if (a > static_cast<int>(columns.size())) continue;
    const Column& column = columns[a - 1];
    std::memcpy(header.title, column.title.data(), column.title.size());
    header.weight.set(static_cast<std::int16_t>(column.weight));
    std::memset(header.points, 0, sizeof header.points);
    std::memcpy(header.points, column.points.data(), column.points.size());
    for (std::size_t s = 0; s < column.grades.size(); ++s) {
      set_grade(record, a, static_cast<int>(s) + 1, column.grades[s]);
    }
  }
}

// The same for the loaded record.
inline void make_class(App& app, const std::vector<Column>& columns, int students = 0) {
  make_class(app.storage.record, columns, students);
}

// The names column of student s of make_class: 20 characters.
inline std::string padded_name(int s) {
  std::string name = "Student " + std::to_string(s);
  return name + std::string(20 - name.size(), ' ');
}

}  // namespace testing_support
