#pragma once
#include <optional>
#include <ostream>
#include <string>

#include "platform/clock.h"
#include "platform/printer_destination.h"

namespace cli {

struct CommandCall;

struct ReportOptions {
  std::string dir = ".";
  std::string printer;   // a --printer destination; empty: standard output
  std::string entry;     // a print-menu entry: 0..12 or its short name
  int class_number = 0;  // 1..20; 0: the lowest class that has a file
  int term = 0;          // 0 all grades, 1..9
  int student = 0;       // entries 5 and 9: the row 1..48
  // Entries 5 and 9, instead of the row: the student with this student
  // number (0..99, as the grid shows it); refused when none or several have it.
  std::optional<int> student_number;
  int first_assignment = 1;  // entries 2 and 3
  int low_average = 700;     // entries 7 and 8, tenths of a percent
  bool back_up = false;      // take the start-up backup before printing
  // --printer-charset and --paper.
  platform::PrinterStyle printer_style;
  // --raw: standard output gets the report's bytes as they are, control
  // characters from the files included.
  bool raw = false;
};

// The short names of the print-menu entries, in menu order.
inline constexpr const char* REPORT_ENTRY_NAMES[] = {
    "class-averages", "all-class-averages", "grade-sheet",  "grade-posting",   "auto-grade-posting",
    "student-grades", "all-students",       "low-students", "low-all-classes", "report-card",
    "report-cards",   "roster-and-codes",   "blank-page",
};

// The entry a number or short name stands for.
std::optional<int> report_entry_of(const std::string& text);

// korva report: prints one print-menu entry through the functions the menu
// prints it with, the options as the choices its prompts would collect, and
// sends what it prints to out (or the --printer destination); a writing
// command (run_writing_command), since the all-class reports save classes.
// Exit code 0; EXIT_FAILED with a message on err when the entry cannot run
// or printed nothing because of a refusal; EXIT_USAGE for an unknown entry
// or a missing --student.
int run_report(const ReportOptions& options, platform::Clock& clock, std::ostream& out,
               std::ostream& err);

// korva report, from the command line.
int report_command(CommandCall& call);

}  // namespace cli
