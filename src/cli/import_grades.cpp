/*
 * Imports grades from a CSV file into one class, either for a single assignment or for the columns
 * of korva's own export. The file is parsed into rows, the rows are matched to students, and the
 * result is a list of cell changes or a list of problems. Problems from these steps gather in one
 * list, and a single entry there refuses the whole import. Only with an empty list is a plan made,
 * whose history text is worked out on a copy of the record before the write step touches the
 * loaded one.
 */
#include "cli/import_grades.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app.h"
#include "cli/command_call.h"
#include "cli/counted.h"
#include "cli/csv_reader.h"
#include "cli/exit_codes.h"
#include "cli/exported_grades.h"
#include "cli/field_text.h"
#include "cli/grade_change_lines.h"
#include "cli/grade_rows.h"
#include "cli/input_file.h"
#include "cli/writing_command.h"
#include "history/history_line.h"
#include "platform/printable_text.h"
#include "screen/field_editor.h"
#include "storage/storage_state.h"
#include "utilities/name_matching.h"

namespace cli {

namespace {

// The characters a grade cell holds; its fourth byte ends the text.
constexpr std::size_t GRADE_LENGTH = sizeof(storage::GradeCell) - 1;
// Every message of the command quotes what the file holds the one safe way.
using platform::quoted;

// The rows under the first line, which names the columns. Fields are
// separated by commas, or by semicolons when that is what the first line
// uses.
GradeList read_grade_list(const std::string& file_text, int assignment) {
  const std::string text = without_bom(file_text);
  GradeList list;
  std::vector<CsvRecord> records;
  std::vector<CsvRecord>::iterator header;
  // Kept across both passes of the loop: a first line of class,2 has the field class only when
  // split at commas, while the semicolon pass sees one field class,2 and would lose the hint.
  bool exported = false;  // korva's own export starts with its Class line
  // Comma is tried first, and semicolon only when that gives no grade column. If neither does,
  // records and header stay from the semicolon pass. Both are reassigned together, because header
  // points into records.
  for (const char separator : {',', ';'}) {
    records = read_csv(text, separator);
    header = std::find_if(records.begin(), records.end(),
                          [](const CsvRecord& r) { return !is_blank_record(r); });
    if (header == records.end()) continue;
    exported = exported || field_is(header->fields.front(), "class");
    if (column_named(*header, "grade")) break;
  }
  // Reached when the file holds nothing but blank records. It must come before the column lookups,
  // which dereference header.
  if (header == records.end()) {
    list.problems.push_back("the file is empty");
    return list;
  }
  const std::optional<std::size_t> name = column_named(*header, "name");
  const std::optional<std::size_t> number = column_named(*header, "number");
  const std::optional<std::size_t> grade = column_named(*header, "grade");
  if (!grade) {
    list.problems.push_back(std::string("the first line names no 'grade' column") +
                            (exported ? " (korva's own export imports without --assignment)" : ""));
  }
  if (!name && !number)
    list.problems.push_back("the first line names no 'name' or 'number' column");
  // Both heading problems are gathered before returning, so a file that lacks the grade column and
  // the student columns is told so in one run.
  if (!list.problems.empty()) return list;
  for (auto it = header + 1; it != records.end(); ++it) {
    if (is_blank_record(*it)) continue;
    list.rows.push_back({it->line,
                         field_at(*it, name),
                         field_at(*it, number),
                         {{assignment, field_at(*it, grade)}}});
  }
  return list;
}

std::string trimmed_slot(const char* slot, std::size_t size) {
  return trimmed(slot_utf8(slot, size));
}
// Takes the size from the array type, so a caller cannot pass a wrong slot length.
template <std::size_t N>
std::string trimmed_slot(const char (&slot)[N]) {
  return trimmed_slot(slot, N);
}

// Whether a student number as the grid shows it is the number a file
// gives; leading zeros aside, since a spreadsheet drops them (07 is 7).
bool same_number(const std::string& shown, const std::string& given) {
  const auto digits = [](const std::string& t) {
    return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
  };
  // Unless both are made of digits only, the texts must match exactly: A07 is not A7. An empty
  // text does not count as digits.
  if (!digits(shown) || !digits(given)) return shown == given;
  const auto significant = [](const std::string& t) {
    const std::size_t first = t.find_first_not_of('0');
    // A number of zeros only has no significant digit, so 000 becomes 0 and equals 0 rather than
    // an empty text.
    return first == std::string::npos ? std::string("0") : t.substr(first);
  };
  // Compared as text, not converted, so a long number cannot overflow.
  return significant(shown) == significant(given);
}

// The students of the class the row names: by its number when it gives
// one (its name choosing among students who share the number), else by its
// name.
std::vector<int> students_named(const storage::ClassRecord& record, const GradeRow& row) {
  // Two candidate lists are filled in one pass. When the row gives a number, by_name takes only
  // students who match the number as well, so it is then a subset of by_number.
  std::vector<int> by_number;
  std::vector<int> by_name;
  const int students = storage::number_of_students(record);
  const utilities::NameMatch name = utilities::name_match_of_utf8(row.name);
  for (int s = 1; s <= students; ++s) {
    const bool numbered =
        !row.number.empty() && same_number(trimmed_slot(record.student_numbers[s]), row.number);
    const bool named =
        !row.name.empty() &&
        utilities::same_name(utilities::name_match(record.names[s], sizeof record.names[s]), name);
    if (numbered) by_number.push_back(s);
    if (named && (row.number.empty() || numbered)) by_name.push_back(s);
  }
  // Say students 3 and 8 both have number 12. A row with 12 and the name of student 8 gives
  // by_number {3, 8} and by_name {8}, so 8 is returned. If the name fits neither or both, the two
  // numbered students are returned and the caller reports the ambiguity. With a number held by one
  // student, the name in the row is not consulted.
  if (row.number.empty() || (by_number.size() > 1 && by_name.size() == 1)) return by_name;
  return by_number;
}

// Why the grade cannot go into a cell as the grid takes typed grades, or "".
std::string grade_problem(const std::string& grade) {
  // Counts bytes, which is what the cell stores. set_grades relies on this limit, as it copies the
  // text without checking its length.
  if (grade.size() > GRADE_LENGTH) {
    return "grade " + quoted(grade) + " is longer than 3 characters";
  }
  const bool typeable = std::all_of(grade.begin(), grade.end(), [](char c) {
    // The cast through unsigned char keeps bytes above 127 from becoming negative key codes. An
    // empty grade has no character to fail and passes.
    return screen::accepts_grade_char(static_cast<KeyCode>(static_cast<unsigned char>(c)));
  });
  if (!typeable) return "grade " + quoted(grade) + " holds a character a grade cell cannot take";
  return "";
}

std::string unused_assignment(int assignment, int class_number) {
  return "assignment " + std::to_string(assignment) + " of class " + std::to_string(class_number) +
         " is not in use (it has no date and no title)";
}

// One cell the import changes.
struct GradeChange {
  int student = 0;
  int assignment = 0;
  std::string new_grade;
};

// Works out the changes the rows make to the class, or the problems of
// every offending row. A whole-class file names the assignment of each
// problem of a cell.
std::vector<GradeChange> changes_of(const storage::ClassRecord& record, int class_number,
                                    const std::vector<GradeRow>& rows, bool whole_class,
                                    bool replace, std::vector<std::string>& problems) {
  std::vector<GradeChange> changes;
  std::map<int, int> line_of_student;
  const std::string in_class = " of class " + std::to_string(class_number);
  for (const GradeRow& row : rows) {
    const std::string where = "line " + std::to_string(row.line) + ": ";
    // The list may already hold problems from earlier rows or from the caller, so the row is
    // judged by whether the list grew, not by whether it is empty.
    const std::size_t problems_before = problems.size();
    const std::vector<int> students = students_named(record, row);
    const std::string who =
        row.number.empty() ? "is named " + quoted(row.name) : "has number " + quoted(row.number);
    // The tests go from no identification, to no match, to several matches. Only a row with
    // exactly one student reaches the last one, so an ambiguous row does not claim anyone in
    // line_of_student.
    if (row.name.empty() && row.number.empty()) {
      problems.push_back(where + "no name or number");
    } else if (students.empty()) {
      problems.push_back(where + "no student" + in_class + " " + who);
    } else if (students.size() > 1) {
      problems.push_back(where + std::to_string(students.size()) + " students" + in_class + " " +
                         (row.number.empty() ? "are named " + quoted(row.name)
                                             : "have number " + quoted(row.number)));
    } else if (const auto [first, added] = line_of_student.emplace(students[0], row.line); !added) {
      problems.push_back(where + trimmed_slot(record.names[students[0]]) +
                         " is named again (first on line " + std::to_string(first->second) + ")");
    }
    const bool student_found = problems.size() == problems_before;
    for (const FileGrade& cell : row.grades) {
      const std::string cell_where = whole_class ? "line " + std::to_string(row.line) + ", #" +
                                                       std::to_string(cell.assignment) + ": "
                                                 : where;
      // Grades are checked even when the student was not found, so that one run reports both kinds
      // of problem for a row.
      if (const std::string problem = grade_problem(cell.grade); !problem.empty()) {
        problems.push_back(cell_where + problem);
        continue;
      }
      // Guards the index below: without a found student the list may be empty or hold several. An
      // empty grade also stops here, before it could clear a cell.
      if (!student_found || cell.grade.empty()) continue;
      const int s = students[0];
      const std::string old_grade = trimmed_slot(record.cells[cell.assignment][s]);
      // A cell that already holds the same grade is neither a change nor a conflict, so importing
      // a file a second time needs no --replace and adds no history lines.
      if (old_grade == cell.grade) continue;
      if (!old_grade.empty() && !replace) {
        problems.push_back(cell_where + trimmed_slot(record.names[s]) + " already has " +
                           quoted(old_grade) + " (--replace replaces it)");
        continue;
      }
      changes.push_back({s, cell.assignment, cell.grade});
    }
  }
  return changes;
}

// The assignments the changes fall in that are not in use, one problem
// each; the whole-class file may have columns for them.
void refuse_unused_assignments(const storage::ClassRecord& record, int class_number,
                               const std::vector<GradeRow>& rows,
                               std::vector<std::string>& problems) {
  // The set gives one problem per assignment, in ascending order, however many rows have a grade
  // there. With five assignments in use, empty fields under 7 pass, while thirty grades under 7
  // give one message.
  std::set<int> unused;
  for (const GradeRow& row : rows) {
    for (const FileGrade& cell : row.grades) {
      if (!cell.grade.empty() && cell.assignment > storage::number_of_assignments(record)) {
        unused.insert(cell.assignment);
      }
    }
  }
  for (const int a : unused) problems.push_back(unused_assignment(a, class_number));
}

// Used twice with the same changes: on a copy to work out the history, then on the loaded record
// in the write step.
void set_grades(storage::ClassRecord& record, const std::vector<GradeChange>& changes) {
  for (const GradeChange& change : changes) {
    char* cell = record.cells[change.assignment][change.student];
    // The cell is cleared first so that a shorter grade leaves nothing behind: B over 95 would
    // otherwise read B5. It also supplies the terminator, since at most three of the four bytes
    // are copied.
    std::memset(cell, 0, sizeof(storage::GradeCell));
    std::memcpy(cell, change.new_grade.data(), change.new_grade.size());
  }
}

// One history line per changed cell, as the grid writes a typed grade, the
// command and file named after the assignment.
std::string history_lines(const App& app, platform::Clock& clock, const GradeImportOptions& options,
                          const std::vector<GradeChange>& changes) {
  const storage::ClassRecord& record = app.storage.record;
  // The changes are applied to a copy, so the loaded record still holds the old grades for the
  // comparison and stays untouched if the plan is not carried out.
  auto imported = std::make_unique<storage::ClassRecord>(record);
  set_grades(*imported, changes);
  history::Entry entry;
  entry.when = history::time_text(clock.now());
  entry.class_number = options.class_number;
  entry.class_name = trimmed(slot_utf8(app.storage.directory.entry(options.class_number),
                                       sizeof app.storage.directory.entries[0]));
  return grade_change_lines(record, *imported, entry, "korva import-grades " + options.file);
}

// "Set 23 grades in class 2, assignment 5 QUIZ 3", or for a whole class
// "Set 3 grades in class 2 (assignments 4, 7)".
std::string set_message(const storage::ClassRecord& record, const GradeImportOptions& options,
                        const std::vector<GradeChange>& changes) {
  std::string text = "Set " + counted(static_cast<long long>(changes.size()), "grade") +
                     " in class " + std::to_string(options.class_number);
  if (options.assignment != 0) {
    const std::string title = trimmed_slot(record.headers[options.assignment].title);
    return text + ", assignment " + std::to_string(options.assignment) +
           (title.empty() ? "" : " " + title);
  }
  // The set sorts the assignment numbers and drops repeats, so changes in 7, 4 and 7 are listed as
  // 4, 7.
  std::set<int> assignments;
  for (const GradeChange& change : changes) assignments.insert(change.assignment);
  // Without changes there is nothing to list, and the text ends before the parentheses.
  if (assignments.empty()) return text;
  std::string listed;
  for (const int a : assignments) listed += (listed.empty() ? "" : ", ") + std::to_string(a);
  return text + " (assignment" + (assignments.size() == 1 ? " " : "s ") + listed + ")";
}

}  // namespace

// The callback decides but does not write: it returns either a refusal or a plan that holds the
// message, the history lines and the function that changes the record.
int run_import_grades(const GradeImportOptions& options, platform::Clock& clock, std::ostream& out,
                      std::ostream& err) {
  return run_writing_command(
      {options.dir, options.back_up, clock}, out, err, [&](WritingSession& w) {
        // Checked here as well as on the command line, because options can be filled by another
        // caller and these numbers index the record's arrays.
        if (options.class_number < 1 || options.class_number > storage::MAX_CLASSES) {
          return refusal(err, "the class must be 1 to 20", EXIT_FAILED);
        }
        if (options.assignment < 0 || options.assignment > storage::MAX_ASSIGNMENTS) {
          return refusal(err, "the assignment must be 1 to 64", EXIT_FAILED);
        }
        const bool whole_class = options.assignment == 0;
        std::string text;
        if (!read_input_file(options.file, "a grade list", text, err)) return refusal(EXIT_FAILED);
        const GradeList list = whole_class ? read_exported_grades(text, options.class_number)
                                           : read_grade_list(text, options.assignment);

        App& app = w.app();
        if (!w.load_existing_class(options.class_number)) return refusal(EXIT_FAILED);
        // A reference to the App's own record, not a copy; the write step captures it, so the App
        // must still exist when the plan is carried out.
        storage::ClassRecord& record = app.storage.record;

        // Starts from the parser's problems, so the later checks add to them and the user sees
        // them together.
        std::vector<std::string> refusals = list.problems;
        if (whole_class) {
          refuse_unused_assignments(record, options.class_number, list.rows, refusals);
        } else if (options.assignment > storage::number_of_assignments(record)) {
          refusals.push_back(unused_assignment(options.assignment, options.class_number));
        }
        std::vector<GradeChange> changes = changes_of(record, options.class_number, list.rows,
                                                      whole_class, options.replace, refusals);
        // Must come before the plan is built: changes may hold the good rows of a file that also
        // has bad ones, and those must not be written alone.
        if (!refusals.empty()) return refusal(not_imported(options.file, refusals, err));

        WritePlan plan;
        plan.message = set_message(record, options, changes) + "\n";
        // With nothing to change the plan carries only its message; history, write and save_class
        // keep their defaults.
        if (changes.empty()) return plan;
        plan.history = history_lines(app, clock, options, changes);
        // Moves changes into the function, so the message and the history, which read the list,
        // have to be made before this line.
        plan.write = [&record, changes = std::move(changes)] {
          set_grades(record, changes);
          return 0;
        };
        plan.save_class = true;
        return plan;
      });
}

int import_grades_command(CommandCall& call) {
  CommandArguments& args = call.args;
  GradeImportOptions options;
  args.require("--class");
  args.read_number("--class", 1, 20, options.class_number);
  // Without --assignment, FILE is korva's own export of the class.
  args.read_number("--assignment", 1, storage::MAX_ASSIGNMENTS, options.assignment);
  if (args.ok() && args.positionals().size() != 1) args.fail("import-grades needs one grade FILE");
  // Has to precede the use of front() below, which needs the one positional argument checked
  // above.
  if (const std::optional<int> refused = call.arguments_refused()) return *refused;
  options.dir = call.context.data_directory;
  options.replace = args.has("--replace");
  options.file = args.positionals().front();
  options.back_up = call.context.back_up;
  return run_import_grades(options, call.clock, call.out, call.err);
}

}  // namespace cli
