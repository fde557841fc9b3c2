/*
 * Reads back the grades of one class from a file laid out as korva export writes it. The text is
 * split at commas or, if that shows no line of column names, at semicolons; block_of then narrows
 * the records to the class's block, and each student line below the column names in it becomes a
 * GradeRow. A problem with the class or the columns ends the reading before the first row, so a
 * list with problems has no rows. The iterators point into records, which must stay unchanged once
 * block_of has set them.
 */
#include "cli/exported_grades.h"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "cli/csv_reader.h"
#include "cli/field_text.h"
#include "storage/class_record.h"

namespace cli {

namespace {

// What export writes: each class starts with a line "Class,N,NAME", its
// students below the line of column names, then the class average.
constexpr const char* CLASS_LABEL = "class";
constexpr const char* CLASS_AVERAGE_ROW = "Class average";

// The whole number a field holds, written with digits only.
std::optional<int> whole_number(const std::string& field) {
  // The limit of four digits keeps std::stoi within range. A sign, a point or a letter gives no
  // number: "12" is 12, while "8.5" and "Code" are nothing.
  const std::string text = trimmed(field);
  if (text.empty() || text.size() > 4 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return std::stoi(text);
}

std::optional<int> class_of(const CsvRecord& record) {
  if (record.fields.size() < 2 || !field_is(record.fields[0], CLASS_LABEL)) {
    return std::nullopt;
  }
  return whole_number(record.fields[1]);
}

// The line of column names starts with its Number or Name column.
bool is_column_names(const CsvRecord& record) {
  if (record.fields.empty() || !column_named(record, "name")) return false;
  return field_is(record.fields[0], "number") || field_is(record.fields[0], "name");
}

using Records = std::vector<CsvRecord>;

// The records of the class's block: from its Class line to the next one;
// the whole file when no line names a class.
GradeList block_of(const Records& records, int class_number, Records::const_iterator& begin,
                   Records::const_iterator& end) {
  GradeList list;
  std::set<int> classes;
  begin = records.end();
  end = records.end();
  for (auto it = records.begin(); it != records.end(); ++it) {
    const std::optional<int> n = class_of(*it);
    if (!n) continue;
    // The end is tested before the beginning, or the class's own line would close its block at
    // once. With lines for classes 1, 2 and 3 and class 2 asked for, the line of 2 sets begin and
    // the line of 3 sets end. A second block of class 2 further down is left out.
    if (begin != records.end() && end == records.end()) end = it;
    if (*n == class_number && begin == records.end()) begin = it;
    classes.insert(*n);
  }
  if (classes.empty()) {
    begin = records.begin();
    return list;
  }
  if (begin == records.end()) {
    std::string held;
    for (const int n : classes) held += (held.empty() ? "" : ", ") + std::to_string(n);
    list.problems.push_back("the file holds no class " + std::to_string(class_number) +
                            " (it holds class" + (classes.size() == 1 ? " " : "es ") + held + ")");
  }
  return list;
}

}  // namespace

GradeList read_exported_grades(const std::string& file_text, int class_number) {
  // A mark left in front would stay part of the first field, and a Class line at the top would not
  // be recognised.
  const std::string text = without_bom(file_text);
  Records records;
  Records::const_iterator columns;
  // The separator is the one that shows the line of column names.
  for (const char separator : {',', ';'}) {
    records = read_csv(text, separator);
    columns = std::find_if(records.begin(), records.end(), is_column_names);
    if (columns != records.end()) break;
  }
  Records::const_iterator begin;
  Records::const_iterator end;
  GradeList list = block_of(records, class_number, begin, end);
  if (!list.problems.empty()) return list;
  // Searched again inside the block, because the line found above is the first of the whole file
  // and may belong to another class.
  columns = std::find_if(begin, end, is_column_names);
  if (columns == end) {
    list.problems.push_back(
        "no line names the columns as korva export writes them (Number, Name, Code, 1, 2, ...)");
    return list;
  }
  const std::optional<std::size_t> name = column_named(*columns, "name");
  const std::optional<std::size_t> number = column_named(*columns, "number");
  std::vector<std::pair<std::size_t, int>> assignment_columns;
  std::set<int> assignments;
  for (std::size_t i = 0; i < columns->fields.size(); ++i) {
    const std::optional<int> a = whole_number(columns->fields[i]);
    if (!a || *a < 1 || *a > storage::MAX_ASSIGNMENTS) continue;
    if (!assignments.insert(*a).second) {
      list.problems.push_back("line " + std::to_string(columns->line) + ": assignment " +
                              std::to_string(*a) + " has two columns");
    }
    // Under "Number,Name,Code,1,2" the pairs are {3, 1} and {4, 2}: the place of the field, then
    // its assignment.
    assignment_columns.emplace_back(i, *a);
  }
  if (assignment_columns.empty()) {
    list.problems.push_back("line " + std::to_string(columns->line) +
                            ": no column names an assignment (1 to 64); a file of one "
                            "assignment's grades needs --assignment A");
  }
  if (!list.problems.empty()) return list;
  for (auto it = columns + 1; it != end; ++it) {
    if (is_blank_record(*it)) continue;
    GradeRow row{it->line, field_at(*it, name), field_at(*it, number), {}};
    // The average line is known by its name and its empty number, so a student of that name who
    // has a number is kept.
    if (row.number.empty() && row.name == CLASS_AVERAGE_ROW) continue;
    for (const auto& [column, a] : assignment_columns) {
      // A line too short to reach the column gives an empty grade, so the rows all hold the same
      // assignments in the same order.
      row.grades.push_back({a, field_at(*it, column)});
    }
    list.rows.push_back(std::move(row));
  }
  return list;
}

}  // namespace cli
