/*
 * Runs the box that numbers a class's students in sequence. The opener resets and draws two
 * fields, then the handler takes one key at a time: Enter moves from the first number to the
 * count, and a second Enter reads both, checks that the last number fits and rewrites the number
 * column of the record. The row of the active field ties these steps together, since it decides
 * which buffer typing changes, where the cursor stands and what Enter does.
 */
#include "utilities/student_numbers.h"

#include <cstring>

#include "app.h"
#include "averaging/number_reading.h"
#include "grid/grid_drawing.h"
#include "grid/grid_navigation.h"
#include "screen/field_editor.h"
#include "screen/message_line.h"
#include "screen/number_text.h"
#include "screen/screen_services.h"
#include "screen/window.h"
#include "shell/handler_stack.h"
#include "storage/change_detector.h"
#include "storage/storage_state.h"
#include "undo/step_recorder.h"
#include "utilities/utilities_state.h"

namespace utilities {

namespace {

// Both texts are 26 characters long with the 1 at the end, so drawn from column 32 they put it in
// column 57, the second character of the field at column 56.
constexpr const char* FIRST_NUMBER_TEXT = "First student number is  1";
constexpr const char* COUNT_TEXT = "  Number of students is  1";
constexpr const char* FIRST_TOO_LARGE = " FIRST NUMBER TOO LARGE ";
constexpr const char* FIELD_START = "01";
constexpr const char* NO_NUMBER = "  ";
constexpr int FIRST_NUMBER_ROW = 15;
constexpr int COUNT_ROW = 16;
constexpr int TEXT_COLUMN = 32;
constexpr int FIELD_COLUMN = 56;
constexpr int BOX_TOP = 14;
constexpr int BOX_LEFT = 30;
constexpr int BOX_HEIGHT = 5;
constexpr int BOX_WIDTH = 30;
// Student numbers have two digits: the last one given may be 99.
constexpr int NUMBER_LIMIT = 100;

char* active_field(App& app) {
  UtilitiesState& u = app.utilities;
  return u.active_field_row == FIRST_NUMBER_ROW ? u.first_number_field : u.count_field;
}

void place_field_cursor(App& app) {
  screen::set_cursor(app, app.utilities.active_field_row,
                     FIELD_COLUMN + app.utilities.field_position);
}

// Leaves the field's text alone; position 0 makes the next typed character replace the first one.
void go_to_field(App& app, int row) {
  app.utilities.active_field_row = static_cast<std::int16_t>(row);
  app.utilities.field_position = 0;
  place_field_cursor(app);
}

// Second Enter: fill the numbers, or refuse a first number that would run
// past 99.
void finish(App& app) {
  const int count = averaging::read_number(app.utilities.count_field);
  int first = averaging::read_number(app.utilities.first_number_field);
  if (first < 1) ++first;
  // The last number given is first + count - 1, so a sum of 100 still fits: 60 and 40 give 60..99,
  // while 61 and 40 would reach 100.
  if (first + count > NUMBER_LIMIT) {
    screen::show_message(app, FIRST_TOO_LARGE);
    go_to_field(app, FIRST_NUMBER_ROW);
    return;
  }
  fill_student_numbers(app, first, count);
  undo::name_step(app, "filled in student numbers");
  grid::redraw_grid_screen(app);
  grid::place_grade_cursor(app);
  shell::drop_to_grid(app);
}

}  // namespace

void fill_student_numbers(App& app, int f, int c) {
  storage::ClassRecord& record = app.storage.record;
  for (int i = 1; i <= storage::MAX_STUDENTS; ++i) {
    if (i <= c) {
      char digits[8];
      // Slot i gets f + i - 1: with f = 7, slot 4 gets 10. The copy skips the first of the three
      // formatted characters, as a slot holds two.
      screen::format_number(static_cast<std::int16_t>(f + i - 1), digits, 3, 0);
      std::memcpy(record.student_numbers[i], digits + 1, sizeof record.student_numbers[i]);
    } else {
      // Slots past the count are blanked too, so no number of a longer earlier run stays behind.
      std::memcpy(record.student_numbers[i], NO_NUMBER, sizeof record.student_numbers[i]);
    }
  }
  app.changes.mark(record.student_numbers);
}

void fill_numbers_opener(App& app, KeyCode) {
  UtilitiesState& u = app.utilities;
  std::memcpy(u.first_number_field, FIELD_START, sizeof u.first_number_field);
  std::memcpy(u.count_field, FIELD_START, sizeof u.count_field);
  screen::clear_rect(app, BOX_TOP, BOX_LEFT - 1, BOX_TOP + BOX_HEIGHT - 1,
                     BOX_LEFT + BOX_WIDTH - 1);
  screen::draw_box(app, BOX_TOP, BOX_LEFT, BOX_HEIGHT, BOX_WIDTH);
  screen::set_cursor(app, FIRST_NUMBER_ROW, TEXT_COLUMN);
  screen::put_text_attr(app, screen::ATTR_NORMAL, FIRST_NUMBER_TEXT);
  screen::set_cursor(app, COUNT_ROW, TEXT_COLUMN);
  screen::put_text_attr(app, screen::ATTR_NORMAL, COUNT_TEXT);
  go_to_field(app, FIRST_NUMBER_ROW);
  screen::show_cursor(app);
  shell::finish_opening(app);
}

void fill_numbers_handler(App& app, KeyCode key) {
  UtilitiesState& u = app.utilities;
  screen::show_cursor(app);
  if (screen::accepts_digit_or_blank(key)) {
    char* field = active_field(app);
    field[u.field_position] = static_cast<char>(key);
    // The position stays at 1 from here on, so further typing replaces the second character: from
    // "01", the keys 1, 2, 3 give "11", "12", "13".
    u.field_position = 1;
    screen::set_cursor(app, u.active_field_row, FIELD_COLUMN);
    screen::put_text_attr(app, screen::ATTR_NORMAL, field);
    place_field_cursor(app);
  } else if (key == KEY_BACKSPACE) {
    // Nothing is erased: the cursor goes back to the field's first character.
    go_to_field(app, u.active_field_row);
  } else if (key == KEY_ENTER && u.active_field_row == FIRST_NUMBER_ROW) {
    go_to_field(app, COUNT_ROW);
  } else if (key == KEY_ENTER) {
    finish(app);
  } else {
    place_field_cursor(app);
  }
}

}  // namespace utilities
