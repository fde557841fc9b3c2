/*
 * Prints one entry of the print menu from the command line. The arguments become report options, a
 * writing session then loads the class and settles which student row is meant, and the plan it
 * gets back holds a single step that sends a print request to the application's print code. Output
 * flows through a counting wrapper to the destination. The byte count tells a report that printed
 * from one that did not, and in the second case the reason is looked for on the message row of the
 * screen buffer.
 */
#include "cli/report_command.h"

#include <memory>
#include <vector>

#include "app.h"
#include "cli/command_call.h"
#include "cli/counted.h"
#include "cli/exit_codes.h"
#include "cli/field_text.h"
#include "cli/headless_session.h"
#include "cli/writing_command.h"
#include "platform/command_line.h"
#include "platform/printable_text.h"
#include "platform/printer_destination.h"
#include "print/class_sweep.h"
#include "print/print_entries.h"
#include "print/print_request.h"
#include "screen/screen_buffer.h"
#include "screen/screen_state.h"
#include "storage/class_record.h"
#include "storage/storage_state.h"

namespace cli {

namespace {

constexpr const char* LEAD = "korva: ";
constexpr int MESSAGE_COLUMN = 4;
constexpr int MESSAGE_END = 48;

// Hands the report's bytes to the real printer and counts them.
class CountingPrinter : public print::Printer {
 public:
  explicit CountingPrinter(print::Printer& to) : to_(to) {}
  bool begin_job() override { return to_.begin_job(); }
  bool write(const void* data, std::size_t size) override {
    // Counted before the destination answers, so bytes is what the report tried to print, not what
    // arrived.
    bytes += size;
    return to_.write(data, size);
  }
  bool end_job() override { return to_.end_job(); }
  std::string failure() const override { return to_.failure(); }
  std::size_t bytes = 0;

 private:
  // Not owned: the printer passed in must outlive this one.
  print::Printer& to_;
};

class StreamPrinter : public print::Printer {
 public:
  StreamPrinter(std::ostream& out, bool raw) : out_(out), raw_(raw) {}
  bool write(const void* data, std::size_t size) override {
    const std::string_view bytes(static_cast<const char*>(data), size);
    if (raw_) {
      out_ << bytes;
    } else {
      out_ << platform::terminal_safe(bytes);
    }
    return out_.good();
  }
  // Text may still sit in the stream's buffer after write succeeded, so the flush is where a full
  // disk or a closed pipe can first show.
  bool end_job() override { return out_.flush().good(); }
  std::string failure() const override { return "cannot write to standard output"; }

 private:
  std::ostream& out_;
  bool raw_;
};

// What a report left on the message line (a refusal such as "TOO MANY TERMS
// SELECTED"), or nothing. Messages blink; other texts on row 0 do not.
std::string message_left(const App& app) {
  const screen::Cell* row = app.screen.buffer.cells[0];
  bool blinking = false;
  std::string text;
  for (int c = MESSAGE_COLUMN; c < MESSAGE_END; ++c) {
    // One blinking cell in the range is enough, and the text of all 44 columns is gathered
    // whichever cell blinks.
    blinking = blinking || row[c].attr == screen::ATTR_BLINK;
    text += static_cast<char>(row[c].ch);
  }
  return blinking ? trimmed(text) : "";
}

// The rows 1..students whose student number (two characters, blank when
// none) is the number.
std::vector<int> rows_numbered(const storage::ClassRecord& record, int students, int number) {
  std::vector<int> rows;
  for (int s = 1; s <= students; ++s) {
    // The explicit length takes the two characters without counting on a terminating zero. '07'
    // matches 7, and a blank number is skipped, so it neither counts as 0 nor reaches stoi, which
    // would throw.
    const std::string shown = trimmed(std::string(record.student_numbers[s], 2));
    if (!shown.empty() && shown.find_first_not_of("0123456789") == std::string::npos &&
        std::stoi(shown) == number) {
      rows.push_back(s);
    }
  }
  return rows;
}

bool needs_student(int entry) {
  return entry == print::ENTRY_ONE_STUDENT || entry == print::ENTRY_REPORT_CARD;
}

// Why no single student has the number: none or several do (in these rows).
std::string numbered_refusal(int class_number, int number, const std::vector<int>& rows) {
  std::string why =
      "class " + std::to_string(class_number) + " has " +
      (rows.empty() ? "no student" : counted(static_cast<long long>(rows.size()), "student")) +
      " numbered " + std::to_string(number);
  // For rows 3, 8 and 12 this adds ', in rows 3, 8 and 12'; with no rows it adds nothing. The
  // caller comes here only when the count is not 1, so the plural holds.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    why += (i == 0                 ? ", in rows "
            : i + 1 == rows.size() ? " and "
                                   : ", ") +
           std::to_string(rows[i]);
  }
  if (!rows.empty()) why += "; give the row instead";
  return why;
}

// Prints the request and says on err what stopped it: a printer that failed,
// a file that could not be read, or a refusal the report left on the
// message line. The exit code.
int print_checked(WritingSession& w, const CountingPrinter& printer,
                  const print::PrintRequest& request) {
  App& app = w.app();
  std::ostream& err = w.err();
  switch (print::print_request(app, request)) {
    case print::RequestResult::done:
      break;
    case print::RequestResult::printer_failed:
      err << LEAD << "the printer did not take the report";
      // The counting wrapper passes failure() on, so this is the destination's own reason, which
      // may be empty.
      if (const std::string why = printer.failure(); !why.empty()) err << ": " << why;
      err << "\n";
      return EXIT_FAILED;
    case print::RequestResult::class_not_saved:
      err << LEAD << "the current class could not be saved first; nothing printed\n";
      return EXIT_FAILED;
    case print::RequestResult::class_not_read:
      return unreadable_file(app, LEAD, w.directory(), err);
    case print::RequestResult::bad_option:
      err << LEAD << "an option is out of its range (see korva --help)\n";
      return EXIT_USAGE;
  }
  // A report over all classes that met a file it could not read stopped
  // there, as on Esc.
  if (!app.storage.unreadable_file.empty()) return unreadable_file(app, LEAD, w.directory(), err);
  // A report that printed nothing says why on the message line (for example
  // "TOO MANY TERMS SELECTED"); after a report that printed, the line holds
  // only progress notes such as the averaging range.
  if (printer.bytes > 0) return 0;
  const std::string message = message_left(app);
  if (!message.empty()) err << LEAD << message << "\n";
  // Nothing printed and nothing left on the message row counts as success.
  return message.empty() ? 0 : EXIT_FAILED;
}

}  // namespace

std::optional<int> report_entry_of(const std::string& text) {
  for (int i = 0; i < print::PRINT_ENTRY_COUNT; ++i) {
    // Only the plain decimal form matches: '5' and 'student-grades' both give 5, '05' gives
    // nothing. The names are read by entry number, so their order must follow the menu's and there
    // must be at least PRINT_ENTRY_COUNT of them.
    if (text == REPORT_ENTRY_NAMES[i] || text == std::to_string(i)) return i;
  }
  return std::nullopt;
}

int run_report(const ReportOptions& options, platform::Clock& clock, std::ostream& out,
               std::ostream& err) {
  const std::optional<int> entry = report_entry_of(options.entry);
  if (!entry) {
    err << LEAD << "unknown report " << platform::quoted(options.entry)
        << " (0 to 12, or a name in --help)\n";
    return EXIT_USAGE;
  }
  // destination owns the printer, while the wrapper and the plan's step only refer to it, so it
  // has to last until run_writing_command returns.
  const std::unique_ptr<print::Printer> destination =
      options.printer.empty()
          ? platform::in_charset(std::make_unique<StreamPrinter>(out, options.raw),
                                 options.printer_style.charset)
          : platform::make_printer(options.printer, options.dir, options.printer_style);
  CountingPrinter printer(*destination);
  const WritingPlace place{options.dir, options.back_up, clock, &printer};
  return run_writing_command(place, out, err, [&](WritingSession& w) {
    // Either a row or a student number will do here; whether it names a student of the class can
    // only be told once the class is loaded.
    if (needs_student(*entry) && options.student == 0 && !options.student_number) {
      return refusal(err, "report " + options.entry + " needs --student S", EXIT_USAGE);
    }
    App& app = w.app();
    if (!w.read_disk_files()) return refusal(EXIT_FAILED);
    int class_number = options.class_number;
    // Runs only for class 0 and stops at the first file found: with files for classes 3 and 7,
    // class 3 is printed.
    for (int n = 1; class_number == 0 && n <= storage::MAX_CLASSES; ++n) {
      if (print::class_file_exists(app, n)) class_number = n;
    }
    if (class_number == 0) {
      return refusal(err, "no class has a file in " + platform::quoted(options.dir), EXIT_FAILED);
    }
    // Refuses only a class named in the options, since the loop above picks one that has a file.
    if (!print::class_file_exists(app, class_number)) {
      return refusal(err,
                     "class " + std::to_string(class_number) + " has no file in " +
                         platform::quoted(options.dir),
                     EXIT_FAILED);
    }
    if (!w.load_class(class_number)) return refusal(EXIT_FAILED);
    // Counts in the record that load_class has just filled, so this cannot move above the load.
    const int students = storage::number_of_students(app.storage.record);
    int student = options.student;
    if (needs_student(*entry) && options.student_number) {
      const std::vector<int> rows =
          rows_numbered(app.storage.record, students, *options.student_number);
      if (rows.size() != 1) {
        return refusal(err, numbered_refusal(class_number, *options.student_number, rows),
                       EXIT_FAILED);
      }
      // The number wins over a row if both are set. The row found lies in 1..students, so the
      // check below can refuse only a row given directly.
      student = rows[0];
    }
    if (needs_student(*entry) && student > students) {
      return refusal(err,
                     "class " + std::to_string(class_number) + " has no student in row " +
                         std::to_string(student),
                     EXIT_FAILED);
    }
    print::PrintRequest request;
    request.entry = *entry;
    request.term = options.term;
    request.student = student;
    request.first_assignment = options.first_assignment;
    request.low_average = options.low_average;
    WritePlan plan;
    // request is copied, as it ends with this callback; printer is a local of run_report and is
    // still there when the step runs.
    plan.write = [&w, &printer, request] { return print_checked(w, printer, request); };
    return plan;
  });
}

namespace {

// "65" or "65.5" percent as tenths, 0.0 to 999.9.
std::optional<int> percent_in_tenths(const std::string& text) {
  // '65' has no point and gives 65 * 10 + 0 = 650; '65.5' gives 655. Exactly one digit must follow
  // a point, so '65.' and '65.25' are refused.
  const std::size_t point = text.find('.');
  const std::string whole = text.substr(0, point);
  const std::string tenths = point == std::string::npos ? "0" : text.substr(point + 1);
  const auto w = number_in(whole, 0, 999);
  const auto t = tenths.size() == 1 ? number_in(tenths, 0, 9) : std::nullopt;
  if (!w || !t) return std::nullopt;
  return *w * 10 + *t;
}

// --student S: the row 1..48, or '#N' for the student numbered N.
void read_student(CommandArguments& args, ReportOptions& options) {
  const auto text = args.value("--student");
  if (!args.ok() || !text) return;
  const auto row = number_in(*text, 1, storage::MAX_STUDENTS);
  // '12' is row 12 and '#12' is student number 12. Numbers start at 0 but rows at 1, so '#0' is
  // accepted and '0' is not.
  const auto number = text->starts_with("#") ? number_in(text->substr(1), 0, 99) : std::nullopt;
  if (!row && !number) {
    args.fail("option '--student' must be a row 1 to 48 or '#NUMBER', not " +
              platform::quoted(*text));
    return;
  }
  if (row) options.student = *row;
  options.student_number = number;
}

}  // namespace

int report_command(CommandCall& call) {
  CommandArguments& args = call.args;
  ReportOptions options;
  args.read_number("--class", 1, 20, options.class_number);
  args.read_term(options.term);
  read_student(args, options);
  args.read_number("--from", 0, 99, options.first_assignment);
  if (args.ok() && args.has("--low")) {
    const auto low = percent_in_tenths(*args.value("--low"));
    if (low) options.low_average = *low;
    if (!low) args.fail("option '--low' must be a percentage such as 65 or 65.5");
  }
  if (args.ok() && args.positionals().size() != 1) {
    args.fail("report needs one ENTRY (0 to 12, or a name in --help)");
  }
  // A mistyped entry is refused before the lock is taken or a file made.
  if (args.ok() && !report_entry_of(args.positionals().front())) {
    args.fail("unknown report " + platform::quoted(args.positionals().front()) +
              " (0 to 12, or a name in --help)");
  }
  // The values are applied to the context's printer style, so the loop must run before that style
  // is copied into the options below.
  for (const char* style_option : {"--printer-charset", "--paper"}) {
    const auto value = args.value(style_option);
    if (args.ok() && value) {
      args.fail(
          platform::apply_printer_style_option(style_option, *value, call.context.printer_style));
    }
  }
  // The lines below rely on this return: front() needs the one positional checked above.
  if (const std::optional<int> refused = call.arguments_refused()) return *refused;
  options.dir = call.context.data_directory;
  options.printer = call.context.printer;
  options.printer_style = call.context.printer_style;
  options.entry = args.positionals().front();
  options.back_up = call.context.back_up;
  options.raw = args.has("--raw");
  return run_report(options, call.clock, call.out, call.err);
}

}  // namespace cli
