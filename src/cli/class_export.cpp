#include "cli/class_export.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <sstream>
#include <vector>

#include "app.h"
#include "averaging/averaging_state.h"
#include "averaging/settings_in_force.h"
#include "cli/command_call.h"
#include "cli/csv_writer.h"
#include "cli/exit_codes.h"
#include "cli/field_text.h"
#include "cli/headless_session.h"
#include "grid/class_opening.h"
#include "platform/posix_data_directory.h"
#include "platform/printable_text.h"
#include "print/class_sweep.h"
#include "screen/number_text.h"
#include "storage/class_files.h"
#include "storage/class_record.h"
#include "storage/disk_files.h"
#include "storage/journal_recovery.h"
#include "storage/storage_state.h"

namespace cli {

namespace {

constexpr const char* LEAD = "korva: ";
constexpr const char* WITHDRAWN = "withdrawn";

using Row = std::vector<std::string>;

std::string number_text(std::int16_t value, int width, int decimals) {
  char text[8];
  screen::format_number(value, text, width, decimals);
  return trimmed(text);
}

// An average as the averages display shows it ("87.6", "ERR"), except that
// a zero is "0.0": in a spreadsheet an empty cell reads as not graded, which
// only a student with nothing to grade is.
std::string average_text(std::int16_t average) {
  if (average == 0) return "0.0";
  const std::string shown = number_text(average, 4, 1);
  if (shown == ".") return "";
  if (shown == "ERR.") return "ERR";
  return shown;
}

// Whether the class average stands for students' averages: it is 0 also
// when no student had one.
bool class_average_counted(const averaging::AverageResult& result, int students) {
  for (int s = 1; s <= students; ++s) {
    const std::int16_t average = result.averages[s];
    if (average != averaging::GRADE_ERROR && average != averaging::GRADE_EXCUSED) return true;
  }
  return false;
}

// The letter of an average; none for an average that could not be computed,
// which the screen shows as the lowest letter.
std::string letter_text(const App& app, std::int16_t average) {
  if (average == averaging::GRADE_ERROR) return "";
  return trimmed(averaging::letter_in_force(app, average));
}

std::string term_text(int term) {
  return term == 0 ? "all grades" : "term " + std::to_string(term);
}

// The averages of the loaded class over the range. None, with a warning on
// err, when the class's grades give no averages; the columns are then empty.
std::optional<averaging::AverageResult> class_averages(const App& app,
                                                       const averaging::TermRange& range,
                                                       int class_number, std::ostream& err) {
  const storage::ClassRecord& record = app.storage.record;
  if (storage::number_of_assignments(record) == 0) return std::nullopt;
  averaging::AverageInputs inputs = averaging::average_inputs(app);
  inputs.first = range.first;
  inputs.last = range.last;
  const averaging::AverageResult result = averaging::compute_averages(inputs);
  const std::string where = LEAD + std::string("class ") + std::to_string(class_number) + ": ";
  switch (result.refusal) {
    case averaging::AverageRefusal::none:
      return result;
    case averaging::AverageRefusal::letter_under_points:
      err << where << "letter grades cannot be averaged by points; averages left empty\n";
      break;
    case averaging::AverageRefusal::zero_points:
      err << where << "assignment " << result.zero_points_assignment
          << " has no possible points; averages left empty\n";
      break;
  }
  return std::nullopt;
}

// What the averages left of a student's grades: those dropped and the
// blanks counted as missing work, bit a - 1 for assignment a.
struct CountedGrades {
  std::uint64_t dropped = 0;
  std::uint64_t missing = 0;
};

// A grade's value as the averaging counts it, with one decimal: the whole
// percentage of the possible points, or the points under points averaging.
// Nothing for a blank cell (but for missing work, which counts as zero), an
// excused grade, an error, and a grade the averaging leaves out (one outside
// the term, a dropped one, a letter under points).
std::string value_text(const averaging::GradeScale& scale, const storage::ClassRecord& record,
                       const averaging::TermRange& range, CountedGrades grades, int a, int s) {
  const std::uint64_t bit = std::uint64_t{1} << (a - 1);
  const bool counted = a >= range.first && a <= range.last && (grades.dropped & bit) == 0;
  if (counted && (grades.missing & bit) != 0) return "0.0";
  if (!counted || averaging::is_blank_cell(record.cells[a][s])) return "";
  const std::int16_t value =
      averaging::value_of_cell(scale, record.cells[a][s], averaging::possible_points(record, a));
  switch (value) {
    case averaging::GRADE_ERROR:
    case averaging::GRADE_EXCUSED:
    case averaging::GRADE_LETTER_UNDER_POINTS:
      return "";
    default:
      return std::to_string(value) + ".0";
  }
}

// The assignments of missing work, "3 7".
std::string missing_text(std::uint64_t missing) {
  std::string text;
  for (int a = 1; a <= storage::MAX_ASSIGNMENTS; ++a) {
    if (!(missing >> (a - 1) & 1)) continue;
    if (!text.empty()) text += ' ';
    text += std::to_string(a);
  }
  return text;
}

// The class as CSV; with values, a value column per assignment follows the
// average and its letter.
void write_class(const App& app, int class_number, const averaging::TermRange& range, bool values,
                 const std::optional<averaging::AverageResult>& result, bool raw,
                 std::ostream& out) {
  const storage::ClassRecord& record = app.storage.record;
  const int assignments = storage::number_of_assignments(record);
  const int students = storage::number_of_students(record);
  const averaging::GradeScale scale = averaging::grade_scale(app);
  const std::size_t value_columns = values ? static_cast<std::size_t>(assignments) : 0;
  const averaging::GradingOptions& options = averaging::grading_options(app);
  // The values of missing work are zeros like others: a column says which.
  const bool missing_column = values && options.marks_missing();
  // The students who have left, when any has: their averages are not the
  // class's.
  bool status_column = false;
  for (int s = 1; s <= students; ++s) status_column = status_column || options.is_withdrawn(s);
  const std::size_t width = 3 + static_cast<std::size_t>(assignments) + 2 + value_columns +
                            (missing_column ? 1 : 0) + (status_column ? 1 : 0);
  CsvWriter csv(out);
  const auto write = [&](Row row) {
    row.resize(width);
    csv.row(row);
  };
  // What was typed: names, codes, titles, dates, grades.
  const auto text = [raw](const std::string& typed) {
    return raw ? typed : spreadsheet_text(typed);
  };

  write({"Class", std::to_string(class_number), text(slot_utf8(record.names[0]))});
  Row averaging_row = {"Averaging",
                       app.averaging.mode == averaging::MODE_POINTS ? "points" : "percentage",
                       term_text(app.averaging.selected_term)};
  const std::string mark = averaging::options_mark(options);
  if (!mark.empty()) averaging_row.push_back(mark);
  write(averaging_row);
  Row dates = {"Date", "", ""};
  Row titles = {"Title", "", ""};
  Row weights = {"Weight", "", ""};
  Row points = {"Possible points", "", ""};
  Row columns = {"Number", "Name", "Code"};
  for (int a = 1; a <= assignments; ++a) {
    const storage::AssignmentHeader& header = record.headers[a];
    dates.push_back(text(slot_utf8(header.date)));
    titles.push_back(text(slot_utf8(header.title)));
    weights.push_back(number_text(header.weight.get(), 3, 1));
    points.push_back(trimmed(slot_utf8(header.points)));
    columns.push_back(std::to_string(a));
  }
  columns.insert(columns.end(), {"Average", "Grade"});
  for (std::size_t a = 1; a <= value_columns; ++a) {
    columns.push_back("#" + std::to_string(a) + " value");
  }
  if (missing_column) columns.push_back("Missing");
  if (status_column) columns.push_back("Status");
  for (Row* row : {&dates, &titles, &weights, &points, &columns}) write(*row);

  const auto average_fields = [&](int s) -> Row {
    if (!result) return {"", ""};
    const std::int16_t average = result->averages[s];
    return {average_text(average), letter_text(app, average)};
  };
  for (int s = 1; s <= students; ++s) {
    Row row = {trimmed(slot_utf8(record.student_numbers[s])), text(slot_utf8(record.names[s])),
               text(slot_utf8(record.secret_codes[s]))};
    for (int a = 1; a <= assignments; ++a) row.push_back(text(slot_utf8(record.cells[a][s])));
    const Row averages = average_fields(s);
    row.insert(row.end(), averages.begin(), averages.end());
    const CountedGrades grades =
        result ? CountedGrades{result->dropped[s], result->missing[s]} : CountedGrades{};
    for (int a = 1; values && a <= assignments; ++a) {
      row.push_back(value_text(scale, record, range, grades, a, s));
    }
    if (missing_column) row.push_back(missing_text(grades.missing));
    if (status_column) row.push_back(options.is_withdrawn(s) ? WITHDRAWN : "");
    write(row);
  }
  Row class_row(3 + static_cast<std::size_t>(assignments));
  class_row[1] = "Class average";
  Row averages = average_fields(0);
  if (result && !class_average_counted(*result, students)) averages[0].clear();
  class_row.insert(class_row.end(), averages.begin(), averages.end());
  write(class_row);
}

}  // namespace

std::vector<int> classes_with_files(App& app, int class_number, const std::string& dir,
                                    std::ostream& err) {
  std::vector<int> classes;
  for (int n = 1; n <= storage::MAX_CLASSES; ++n) {
    const bool wanted = class_number == 0 || class_number == n;
    if (wanted && print::class_file_exists(app, n)) classes.push_back(n);
  }
  if (classes.empty()) {
    if (class_number == 0) {
      err << LEAD << "no class has a file in " << platform::quoted(dir) << "\n";
    } else {
      err << LEAD << "class " << class_number << " has no file in " << platform::quoted(dir)
          << "\n";
    }
  }
  return classes;
}

int run_export(const ExportOptions& options, platform::Clock& clock, std::ostream& out,
               std::ostream& err) {
  if (options.class_number < 0 || options.class_number > storage::MAX_CLASSES) {
    err << LEAD << "the class must be 1 to 20 or all\n";
    return EXIT_FAILED;
  }
  DiscardingPrinter printer;
  HeadlessSession session(options.dir, printer, clock);
  App& app = session.app;
  if (!grid::open_disk_files(app, false)) return unreadable_file(app, LEAD, options.dir, err);
  app.averaging.selected_term = static_cast<std::int16_t>(options.term);

  const std::vector<int> classes = classes_with_files(app, options.class_number, options.dir, err);
  if (classes.empty()) return EXIT_FAILED;

  // Everything is composed first, so a refusal writes nothing.
  std::ostringstream csv;
  for (std::size_t i = 0; i < classes.size(); ++i) {
    if (!grid::open_class(app, classes[i])) return unreadable_file(app, LEAD, options.dir, err);
    const averaging::TermRange range = averaging::term_range(app.storage.record, options.term);
    if (!range.exists) {
      err << LEAD << "class " << classes[i] << " has no term " << options.term << "\n";
      return EXIT_FAILED;
    }
    if (i > 0) CsvWriter(csv).blank_line();
    write_class(app, classes[i], range, options.values, class_averages(app, range, classes[i], err),
                options.raw, csv);
  }
  // A full disk or a closed pipe must not pass for a complete export.
  errno = 0;
  if (!(out << (options.raw ? csv.str() : platform::terminal_safe(csv.str())) << std::flush)) {
    const int reason = errno;
    err << LEAD << "could not write the CSV to standard output"
        << (reason != 0 ? ": " + std::string(std::strerror(reason)) : "") << "\n";
    return EXIT_FAILED;
  }
  return 0;
}

int export_command(CommandCall& call) {
  CommandArguments& args = call.args;
  ExportOptions options;
  options.raw = args.has("--raw");
  args.require("--class");
  if (args.value("--class") != "all") args.read_number("--class", 1, 20, options.class_number);
  args.read_term(options.term);
  args.no_positionals();
  if (const std::optional<int> refused = call.arguments_refused()) return *refused;
  options.dir = call.context.data_directory;
  platform::PosixDataDirectory data(options.dir);
  const storage::JournalState journal = storage::check_journal(data).state;
  if (journal == storage::JournalState::unsaved || journal == storage::JournalState::mismatched) {
    call.err << "korva: " << storage::unsaved_edits_warning(options.dir) << "\n";
  }
  options.values = args.has("--values");
  return run_export(options, call.clock, call.out, call.err);
}

}  // namespace cli
