/*
 * Runs a report without anyone at the keyboard by driving the handler stack the way key presses
 * would. The options are checked first, then the class is switched and the term set, and after
 * that the print menu is opened and Enter is sent to it. If a prompt now stands above the menu,
 * its answer is written straight into the shared state and a second Enter starts the report. The
 * result comes from the printer_failed flag in app.print.
 */
#include "print/print_request.h"

#include "app.h"
#include "print/print_entries.h"
#include "print/print_menu.h"
#include "shell/handler_stack.h"
#include "storage/class_files.h"
#include "storage/class_record.h"

namespace print {

namespace {

constexpr int HIGHEST_TERM = 9;
constexpr int HIGHEST_START = 99;
constexpr int HIGHEST_LOW_AVERAGE = 9999;

char digit(int n) {
  // The modulo keeps the last digit of a non-negative number, so callers divide first: for 345,
  // digit(345 / 10) gives '4'.
  return static_cast<char>('0' + n % 10);
}

bool in_range(int value, int low, int high) {
  return value >= low && value <= high;
}

bool valid(const PrintRequest& r) {
  // Options the entry does not use are checked too: a grade sheet request with low_average 10000
  // is refused.
  return in_range(r.entry, 0, PRINT_ENTRY_COUNT - 1) &&
         in_range(r.class_number, 0, storage::MAX_CLASSES) && in_range(r.term, -1, HIGHEST_TERM) &&
         in_range(r.student, 0, storage::MAX_STUDENTS) &&
         in_range(r.first_assignment, 0, HIGHEST_START) &&
         in_range(r.low_average, 0, HIGHEST_LOW_AVERAGE);
}

// As choosing the class in the class list: save the current one, then load.
bool make_current(App& app, int class_number) {
  if (class_number == 0 || class_number == app.storage.current_class) return true;
  // Save and load both take their class from app.storage, so the number may change only between
  // the two calls.
  if (storage::save_current_class(app) != 0) return false;
  app.storage.current_class = class_number;
  storage::load_current_class(app);
  return true;
}

// What the teacher types in the entry's prompt, then Enter.
void answer_prompt(App& app, const PrintRequest& r) {
  PrintState& p = app.print;
  switch (r.entry) {
    case ENTRY_GRADE_SHEET:
    case ENTRY_GRADE_POSTING:
      // 42 is stored as '4' '2' and 7 as '0' '7'; the opener has already put the terminating zero
      // behind them.
      p.start_field[0] = digit(r.first_assignment / 10);
      p.start_field[1] = digit(r.first_assignment);
      break;
    case ENTRY_LOW_STUDENTS:
    case ENTRY_LOW_ALL_CLASSES:
      // Index 3 holds the decimal point the opener formatted, so it is skipped: 705 becomes 070.5.
      p.low_average_field[0] = digit(r.low_average / 1000);
      p.low_average_field[1] = digit(r.low_average / 100);
      p.low_average_field[2] = digit(r.low_average / 10);
      p.low_average_field[4] = digit(r.low_average);
      break;
    case ENTRY_ONE_STUDENT:
    case ENTRY_REPORT_CARD:
      if (r.student != 0) app.grid.current_student = static_cast<std::int16_t>(r.student);
      break;
    default:
      return;
  }
  shell::dispatch(app, KEY_ENTER);
}

}  // namespace

RequestResult print_request(App& app, const PrintRequest& request) {
  if (!valid(request)) return RequestResult::bad_option;
  if (!make_current(app, request.class_number)) return RequestResult::class_not_saved;
  if (request.term >= 0) app.averaging.selected_term = static_cast<std::int16_t>(request.term);
  shell::drop_to_grid(app);
  shell::push_handler_pair(app, print_menu_handler, print_menu_opener);
  shell::dispatch(app, KEY_F4);
  // Stands in for moving the highlight with the cursor keys; the Enter that follows acts on this
  // entry.
  app.print.selected_report = static_cast<std::int16_t>(request.entry);
  shell::dispatch(app, KEY_ENTER);
  // A prompt or the student selection window stands above the menu only
  // if the entry got that far.
  if (shell::is_open(app, print_menu_handler) && !shell::is_active(app, print_menu_handler)) {
    answer_prompt(app, request);
  }
  const bool failed = app.print.printer_failed;
  shell::return_to_grid(app);
  return failed ? RequestResult::printer_failed : RequestResult::done;
}

}  // namespace print
