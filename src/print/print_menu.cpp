#include "print/print_menu.h"

#include "app.h"
#include "print/class_averages_report.h"
#include "print/print_entries.h"
#include "print/print_request.h"
#include "print/print_state.h"
#include "print/printer_channel.h"
#include "print/report_prompts.h"
#include "screen/menu_list.h"
#include "screen/screen_services.h"
#include "screen/window.h"
#include "shell/handler_stack.h"

namespace print {

namespace {

constexpr int WINDOW_TOP = 5;
constexpr int WINDOW_LEFT = 27;
constexpr int WINDOW_BOTTOM = 22;
constexpr int WINDOW_RIGHT = 60;
constexpr int WORK_CURSOR_ROW = 24;
constexpr int WORK_CURSOR_COL = 3;

// Start the selected entry: print it, or push the prompt that asks for its
// choice. False when compute averages refused: the grid already shows its
// message and nothing more is to be done.
bool start_entry(App& app) {
  PrintState& p = app.print;
  switch (p.selected_report) {
    case ENTRY_CLASS_AVERAGES: {
      const ReportEnd end = print_current_class_averages(app);
      if (end == ReportEnd::printed) shell::reopen_current(app);
      return end != ReportEnd::refused;
    }
    case ENTRY_GRADE_SHEET:
    case ENTRY_GRADE_POSTING:
      shell::push_handler_pair(app, start_assignment_handler, start_assignment_opener);
      return true;
    case ENTRY_ONE_STUDENT:
      p.low_average_limit = NO_LOW_LIMIT;
      shell::push_handler_pair(app, one_student_handler, student_selection_opener);
      return true;
    case ENTRY_LOW_STUDENTS:
    case ENTRY_LOW_ALL_CLASSES:
      p.low_average_limit = DEFAULT_LOW_LIMIT;
      shell::push_handler_pair(app, low_average_handler, low_average_opener);
      return true;
    case ENTRY_REPORT_CARD:
      if (const auto ended = gathering_ended(gather_report_card_data(app))) return *ended;
      shell::push_handler_pair(app, report_card_handler, student_selection_opener);
      return true;
    default:
      return print_entry(app, {.entry = p.selected_report});
  }
}

}  // namespace

void print_menu_opener(App& app, KeyCode key) {
  // Redrawn after a prompt, the student selection, the wait box or the help
  // closed: none of them may stay beside the narrower menu.
  shell::repaint_screens_below(app);
  shell::open_window(app, key, WINDOW_TOP, WINDOW_LEFT, WINDOW_BOTTOM, WINDOW_RIGHT,
                     screen::TITLE_PRINT_REPORTS);
  screen::draw_menu_list(app, PRINT_ENTRY_TEXTS, PRINT_ENTRY_COUNT, app.print.selected_report);
}

void print_menu_handler(App& app, KeyCode key) {
  screen::move_menu_selection(app, PRINT_ENTRY_TEXTS, PRINT_ENTRY_COUNT, app.print.selected_report,
                              key);
  if (key != KEY_ENTER) return;
  screen::set_cursor(app, WORK_CURSOR_ROW, WORK_CURSOR_COL);
  start_print_job(app);
  // The refresh comes after start_entry so that it meets a prompt just pushed, and before the job
  // is finished. After a refusal it is skipped, which leaves the message on the grid in place.
  if (start_entry(app)) shell::dispatch(app, KEY_REFRESH);
  finish_print_job(app);
}

}  // namespace print
