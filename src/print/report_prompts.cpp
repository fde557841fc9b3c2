/*
 * Runs the prompts between choosing a report and printing it: for a first assignment, a student or
 * a low average limit. An opener draws the prompt; its handler then gets one key at a time and
 * prints only on Enter. Typed text stays in the print state between keys, and the two typed
 * prompts share one edit position, which their openers set to 0. Printing runs between
 * start_print_job and finish_print_job, and a change of screen made here comes before the job is
 * finished.
 */
#include "print/report_prompts.h"

#include <cstring>

#include "app.h"
#include "averaging/number_reading.h"
#include "grid/grid_state.h"
#include "print/print_control.h"
#include "print/print_entries.h"
#include "print/print_request.h"
#include "print/print_state.h"
#include "print/printer_channel.h"
#include "print/report_blocks.h"
#include "print/report_cards.h"
#include "print/student_report.h"
#include "screen/field_editor.h"
#include "screen/menu_list.h"
#include "screen/message_line.h"
#include "screen/number_text.h"
#include "screen/screen_services.h"
#include "screen/screen_state.h"
#include "screen/window.h"
#include "shell/handler_stack.h"
#include "shell/quit_dialogue.h"
#include "storage/class_record.h"
#include "storage/storage_state.h"
#include "utilities/student_sort.h"

namespace print {

namespace {

constexpr const char* CODES_IN_NAME_ORDER = "CODES IN NAME ORDER! PRINT ANYWAY? (Y/N)";
constexpr const char* PRESS_ENTER_TO_PRINT = "   PRESS ENTER TO PRINT    ";

// Start assignment prompt.
constexpr const char* START_TITLE = " Print grade sheet starting";
// These 23 characters start at column 37 + 2 = 39, so the field begins at 62, which is
// START_FIELD_COL; a label of another length needs another column there.
constexpr const char* START_LABEL = "      with assignment  ";
// The screen shows a blank where the field itself holds the leading zero of START_DEFAULT.
constexpr const char* START_SHOWN = " 1)";
// An array rather than a pointer, so that sizeof gives 3 and the opener copies the terminating
// zero too.
constexpr const char START_DEFAULT[] = "01";
constexpr int START_TOP = 14;
constexpr int START_LEFT = 37;
constexpr int START_FIELD_ROW = 17;
constexpr int START_FIELD_COL = 62;
constexpr int START_LAST_INDEX = 1;

// Student selection window.
constexpr const char* SELECT_NAME = " SELECT NAME USING CURSOR KEYS ";
constexpr const char* SELECT_PRESS_ENTER = "      PRESS ENTER TO PRINT     ";
constexpr int SELECTION_TOP = 5;
constexpr int SELECTION_LEFT = 25;
constexpr int SELECTION_BOTTOM = 22;
constexpr int SELECTION_RIGHT = 75;
constexpr int SELECTION_LISTED = 7;
constexpr int SELECT_NAME_ROW = 13;
constexpr int SELECT_PRESS_ENTER_ROW = 14;
constexpr int LIST_COL = 28;
constexpr int NAME_BOX_TOP = 16;
constexpr int NAME_BOX_LEFT = 37;
constexpr int NAME_BOX_ROW = 17;
constexpr int NAME_BOX_COL = 40;
constexpr int NAME_BOX_NAME_WIDTH = 22;

// Low average prompt.
constexpr const char* LOW_TITLE = " Type in low average   ";
constexpr int LOW_TOP = 14;
constexpr int LOW_LEFT = 37;
constexpr int LOW_FIELD_ROW = 15;
constexpr int LOW_FIELD_COL = 62;
constexpr int LOW_LAST_INDEX = 4;
// The point between the integer digits and the tenths digit is never typed.
constexpr int LOW_POINT = 3;
constexpr int LOW_INPUT_POSITIONS[] = {0, 1, 2, 4};

// The field editor takes a plain function as its cursor placer, so each field has one that knows
// its row and column.
void place_start_cursor(App& app) {
  screen::set_cursor(app, START_FIELD_ROW, START_FIELD_COL + app.screen.edit_position);
}

void place_low_cursor(App& app) {
  screen::set_cursor(app, LOW_FIELD_ROW, LOW_FIELD_COL + app.screen.edit_position);
}

// Down: the next student, the first after the last; Up: the previous one,
// the last before the first.
void move_current_student(App& app, KeyCode key) {
  std::int16_t& s = app.grid.current_student;
  const int students = storage::number_of_students(app.storage.record);
  // With 30 students Down goes from 30 to 1 and Up from 1 to 30. Up is held back in an empty
  // class, where it could set the student to 0.
  if (key == KEY_DOWN) s = static_cast<std::int16_t>(s >= students ? 1 : s + 1);
  if (key == KEY_UP && students > 0) s = static_cast<std::int16_t>(s <= 1 ? students : s - 1);
}

// Up and Down for both selection handlers. True when the key was one.
bool select_student(App& app, KeyCode key) {
  if (key != KEY_DOWN && key != KEY_UP) return false;
  move_current_student(app, key);
  draw_name_box(app);
  return true;
}

}  // namespace

void start_assignment_opener(App& app, KeyCode) {
  app.screen.edit_position = 0;
  // clear_rect takes the last row and column, draw_box the height and width; both cover rows 14 to
  // 18 and columns 37 to 66.
  screen::clear_rect(app, START_TOP, START_LEFT, START_TOP + 4, START_LEFT + 29);
  screen::draw_box(app, START_TOP, START_LEFT, 5, 30);
  screen::set_cursor(app, START_TOP + 1, START_LEFT + 2);
  screen::put_text(app, START_TITLE);
  screen::set_cursor(app, START_FIELD_ROW, START_LEFT + 2);
  screen::put_text(app, START_LABEL);
  screen::put_text_attr(app, screen::ATTR_NORMAL, START_SHOWN);
  std::memcpy(app.print.start_field, START_DEFAULT, sizeof START_DEFAULT);
  screen::set_cursor(app, START_TOP + 5, START_LEFT + 2);
  screen::put_text_attr(app, screen::ATTR_REVERSE, PRESS_ENTER_TO_PRINT);
  shell::finish_opening(app);
  // Drawing the texts has moved the cursor, so it is put back on the field before it is shown.
  place_start_cursor(app);
  screen::show_cursor(app);
}

void start_assignment_handler(App& app, KeyCode key) {
  PrintState& p = app.print;
  p.first_print_assignment = 1;
  screen::show_cursor(app);
  const int result =
      screen::edit_field_key(app, screen::ATTR_NORMAL, p.start_field, START_LAST_INDEX,
                             screen::accepts_digit_or_blank, place_start_cursor, key);
  // Typing the second digit answers EDIT_FIELD_FULL, which ends here as well: a full field still
  // waits for Enter.
  if (result != screen::EDIT_NOT_FOR_FIELD || key != KEY_ENTER) return;
  screen::hide_cursor(app);
  // Checked before the print job starts, so a number that is turned down closes the prompt without
  // printing.
  if (!take_first_assignment(app, averaging::read_number(p.start_field))) {
    shell::return_to_previous(app);
    return;
  }
  // A posting by secret code in name order lets anyone with the class list
  // pair codes with names; the teacher decides whether to print it so.
  if (p.selected_report == ENTRY_GRADE_POSTING && app.grid.codes_shown != 0 &&
      utilities::students_in_name_order(app) && !shell::ask_yes_no(app, CODES_IN_NAME_ORDER)) {
    shell::return_to_previous(app);
    return;
  }
  start_print_job(app);
  if (print_sheet_or_posting(app, p.selected_report)) shell::return_to_previous(app);
  finish_print_job(app);
}

void draw_name_box(App& app) {
  const int s = app.grid.current_student;
  const storage::ClassRecord& record = app.storage.record;
  screen::draw_box(app, NAME_BOX_TOP, NAME_BOX_LEFT, 3, 30);
  screen::set_cursor(app, NAME_BOX_ROW, NAME_BOX_COL);
  // The extra zeroed byte ends the text even when both characters of the number are in use.
  char text[NUMBER_LENGTH + 1] = {};
  std::memcpy(text, record.student_numbers[s], NUMBER_LENGTH);
  screen::put_text(app, text);
  screen::put_text(app, ") ");
  const int length = static_cast<int>(strnlen(record.names[s], NAME_LENGTH));
  for (int i = 0; i < length; ++i)
    screen::put_char(app, static_cast<std::uint8_t>(record.names[s][i]));
  // Blanks wipe what a longer name left behind: a name of 12 characters gets 10. After a
  // two-character number and the bracket the name starts at column 44, so 22 positions end at 65,
  // just inside the box's right edge at 66.
  for (int i = length; i < NAME_BOX_NAME_WIDTH; ++i)
    screen::put_char_attr(app, screen::ATTR_NORMAL, ' ');
}

void student_selection_opener(App& app, KeyCode) {
  screen::draw_window(app, SELECTION_TOP, SELECTION_LEFT, SELECTION_BOTTOM, SELECTION_RIGHT,
                      screen::TITLE_PRINT_REPORTS);
  // The selected report is passed on because this opener serves both the student page and the
  // report card.
  screen::draw_menu_list(app, PRINT_ENTRY_TEXTS, SELECTION_LISTED, app.print.selected_report);
  screen::set_cursor(app, SELECT_NAME_ROW, LIST_COL);
  screen::put_text_attr(app, screen::ATTR_REVERSE, SELECT_NAME);
  screen::set_cursor(app, SELECT_PRESS_ENTER_ROW, LIST_COL);
  screen::put_text_attr(app, screen::ATTR_REVERSE, SELECT_PRESS_ENTER);
  draw_name_box(app);
  shell::finish_opening(app);
}

void one_student_handler(App& app, KeyCode key) {
  if (select_student(app, key) || key != KEY_ENTER) return;
  start_print_job(app);
  // Only a printed page opens the prompt again, ready for the next student; after any other end
  // the screen is left as it is.
  if (print_one_student(app) == ReportEnd::printed) shell::reopen_current(app);
  finish_print_job(app);
}

void report_card_handler(App& app, KeyCode key) {
  if (select_student(app, key) || key != KEY_ENTER) return;
  start_print_job(app);
  // print_report_card draws no wait box itself, unlike print_one_student, so it is drawn here.
  draw_wait_box(app);
  print_report_card(app);
  shell::reopen_current(app);
  finish_print_job(app);
}

void low_average_opener(App& app, KeyCode) {
  PrintState& p = app.print;
  app.screen.edit_position = 0;
  screen::clear_rect(app, LOW_TOP, LOW_LEFT, LOW_TOP + 4, LOW_LEFT + 31);
  screen::draw_box(app, LOW_TOP, LOW_LEFT, 5, 32);
  screen::set_cursor(app, LOW_FIELD_ROW, LOW_LEFT + 2);
  screen::put_text(app, LOW_TITLE);
  // The field starts from the stored limit, so Enter alone prints with that limit.
  screen::format_number(p.low_average_limit, p.low_average_field, 4, 1);
  screen::put_text_attr(app, screen::ATTR_NORMAL, p.low_average_field);
  screen::set_cursor(app, LOW_TOP + 3, LOW_LEFT + 2);
  screen::put_text_attr(app, screen::ATTR_REVERSE, PRESS_ENTER_TO_PRINT);
  shell::finish_opening(app);
  place_low_cursor(app);
  screen::show_cursor(app);
}

void low_average_handler(App& app, KeyCode key) {
  PrintState& p = app.print;
  std::int16_t& position = app.screen.edit_position;
  screen::show_cursor(app);
  const int result =
      screen::edit_field_key(app, screen::ATTR_NORMAL, p.low_average_field, LOW_LAST_INDEX,
                             screen::accepts_digit_or_blank, place_low_cursor, key);
  // Steps over the point in the direction of travel: a digit typed at position 2 leads on to 4,
  // and Backspace from 4 leads back to 2.
  if (position == LOW_POINT) {
    position = key == KEY_BACKSPACE ? LOW_POINT - 1 : LOW_POINT + 1;
    place_low_cursor(app);
  }
  // Blanks count as zeros, so the four digit positions hold digits whenever the number is read.
  // Only the field changes here, not the screen.
  for (int i : LOW_INPUT_POSITIONS) {
    if (p.low_average_field[i] == ' ') p.low_average_field[i] = '0';
  }
  if (result != screen::EDIT_NOT_FOR_FIELD || key != KEY_ENTER) return;
  screen::hide_cursor(app);
  char digits[5];
  // Leaves out the point, so the limit counts tenths: a field of 065.5 gives the digits 0655.
  for (int k = 0; k < 4; ++k) digits[k] = p.low_average_field[LOW_INPUT_POSITIONS[k]];
  digits[4] = '\0';
  start_print_job(app);
  print_low_averages(app, p.selected_report, averaging::read_number(digits));
  shell::return_to_grid(app);
  finish_print_job(app);
}

}  // namespace print
