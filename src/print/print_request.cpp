/*
 * Runs one print-menu entry from choices that are already made. print_request checks them, makes
 * the class and term current and wraps print_entry in a print job; the menu starts its own job and
 * calls print_entry directly. Choices travel to the reports through the shared print, grid and
 * averaging state, so they must be stored before the report starts. The bool that print_entry
 * returns is false only when compute averages refused, and the menu then skips its refresh.
 */
#include "print/print_request.h"

#include "app.h"
#include "averaging/averaging_state.h"
#include "grid/class_opening.h"
#include "grid/grid_state.h"
#include "print/class_averages_report.h"
#include "print/grade_sheet_report.h"
#include "print/print_control.h"
#include "print/print_entries.h"
#include "print/print_state.h"
#include "print/printer_channel.h"
#include "print/report_blocks.h"
#include "print/report_cards.h"
#include "print/roster_report.h"
#include "print/student_report.h"
#include "screen/message_line.h"
#include "storage/change_detector.h"
#include "storage/class_files.h"
#include "storage/class_record.h"
#include "storage/storage_state.h"

namespace print {

namespace {

constexpr const char* ASSIGNMENT_TOO_LARGE = "ASSIGNMENT TOO LARGE";
constexpr const char* NO_LETTER_GRADES_WITH_POINTS = "NO LETTER GRADES WITH POINTS!!";

constexpr int HIGHEST_TERM = 9;
constexpr int HIGHEST_START = 99;
constexpr int HIGHEST_LOW_AVERAGE = 9999;

bool in_range(int value, int low, int high) {
  return value >= low && value <= high;
}

// Every option is checked, even one the entry ignores: a low average of 10000 is refused for a
// grade sheet too. The values that mean "keep" (class 0, term -1, student 0) are inside the
// ranges.
bool valid(const PrintRequest& r) {
  return in_range(r.entry, 0, PRINT_ENTRY_COUNT - 1) &&
         in_range(r.class_number, 0, storage::MAX_CLASSES) && in_range(r.term, -1, HIGHEST_TERM) &&
         in_range(r.student, 0, storage::MAX_STUDENTS) &&
         in_range(r.first_assignment, 0, HIGHEST_START) &&
         in_range(r.low_average, 0, HIGHEST_LOW_AVERAGE);
}

// As choosing the class in the class list: save the current one, then load.
RequestResult make_current(App& app, int class_number) {
  // Asking for the class that is already current neither saves nor reloads it.
  if (class_number == 0 || class_number == app.storage.current_class) return RequestResult::done;
  if (grid::save_class(app) != 0) return RequestResult::class_not_saved;
  if (!grid::open_class(app, class_number)) return RequestResult::class_not_read;
  return RequestResult::done;
}

// As the student selection window leaves it: the student chosen is current.
void choose_student(App& app, int student) {
  if (student != 0) app.grid.current_student = static_cast<std::int16_t>(student);
}

}  // namespace

bool take_first_assignment(App& app, int typed) {
  std::int16_t& first = app.print.first_print_assignment;
  first = static_cast<std::int16_t>(typed);
  if (first > storage::number_of_assignments(app.storage.record)) {
    screen::show_message(app, ASSIGNMENT_TOO_LARGE);
    return false;
  }
  // Assignments are numbered from 1, and the headers are later read from this number on.
  if (first == 0) first = 1;
  return true;
}

bool print_sheet_or_posting(App& app, int entry) {
  // True although nothing was printed: the message line already tells why, and false is kept for
  // compute averages refusing.
  if (!set_report_range(app)) return true;
  if (entry != ENTRY_GRADE_SHEET) return print_grade_posting(app);
  print_grade_sheet(app);
  return true;
}

bool print_low_averages(App& app, int entry, int limit) {
  app.print.low_average_limit = static_cast<std::int16_t>(limit);
  if (entry == ENTRY_LOW_STUDENTS) return print_students_grades(app);
  print_low_grades_all_classes(app);
  return true;
}

// Callers test whether a value is present, not what it is. Refused therefore yields a present
// false, which still ends the entry, while an empty result lets it go on to the cards.
std::optional<bool> gathering_ended(GatherResult gathered) {
  switch (gathered) {
    case GatherResult::refused:
      return false;
    case GatherResult::not_saved:
    case GatherResult::not_read:
      return true;
    case GatherResult::gathered:
      break;
  }
  return std::nullopt;
}

bool print_entry(App& app, const PrintRequest& r) {
  PrintState& p = app.print;
  switch (r.entry) {
    case ENTRY_CLASS_AVERAGES:
      return print_current_class_averages(app) != ReportEnd::refused;
    case ENTRY_ALL_CLASS_AVERAGES:
      print_all_class_averages(app);
      return true;
    case ENTRY_GRADE_SHEET:
    case ENTRY_GRADE_POSTING:
      // A rejected number makes the left side true, so the entry ends as handled and
      // print_sheet_or_posting is not called.
      return !take_first_assignment(app, r.first_assignment) ||
             print_sheet_or_posting(app, r.entry);
    case ENTRY_AUTO_GRADE_POSTING:
      print_auto_grade_posting(app);
      return true;
    case ENTRY_ONE_STUDENT:
      // The limit stays in the print state between reports, so one left by a low-grade report has
      // to be replaced here. 10000 stands for 1000.0 percent.
      p.low_average_limit = NO_LOW_LIMIT;
      choose_student(app, r.student);
      return print_one_student(app) != ReportEnd::refused;
    case ENTRY_ALL_STUDENTS:
      p.low_average_limit = NO_LOW_LIMIT;
      return print_students_grades(app);
    case ENTRY_LOW_STUDENTS:
    case ENTRY_LOW_ALL_CLASSES:
      return print_low_averages(app, r.entry, r.low_average);
    case ENTRY_REPORT_CARD:
      if (const auto ended = gathering_ended(gather_report_card_data(app))) return *ended;
      choose_student(app, r.student);
      draw_wait_box(app);
      print_report_card(app);
      return true;
    case ENTRY_ALL_REPORT_CARDS: {
      const GatherResult gathered = gather_report_card_data(app);
      // The message has to be shown before the return below, which passes false up to the menu.
      if (gathered == GatherResult::refused) {
        screen::show_message(app, NO_LETTER_GRADES_WITH_POINTS);
      }
      if (const auto ended = gathering_ended(gathered)) return *ended;
      print_all_report_cards(app);
      return true;
    }
    case ENTRY_ROSTER_AND_CODES:
      print_roster_and_codes(app);
      return true;
    case ENTRY_BLANK_PAGE:
      feed_blank_page(app);
      return true;
  }
  return true;
}

RequestResult print_request(App& app, const PrintRequest& request) {
  // Comes before any change, so a bad option leaves class, term and selected entry as they were.
  if (!valid(request)) return RequestResult::bad_option;
  const RequestResult made_current = make_current(app, request.class_number);
  if (made_current != RequestResult::done) return made_current;
  if (request.term >= 0) {
    app.averaging.selected_term = static_cast<std::int16_t>(request.term);
    app.changes.mark_whole(storage::StatePart::averaging_settings);
  }
  // As the menu leaves it, the entry is the selected one (the automatic
  // posting asks).
  app.print.selected_report = static_cast<std::int16_t>(request.entry);
  start_print_job(app);
  // The result is dropped on purpose: a refusal by compute averages still counts as done, and only
  // the printer's state decides what is returned below.
  print_entry(app, request);
  return finish_print_job(app) ? RequestResult::done : RequestResult::printer_failed;
}

}  // namespace print
