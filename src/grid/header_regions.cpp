// The title, weight and possible-points lines of an assignment header.
#include <cstdint>
#include <string>

#include "app.h"
#include "grid/cursor_placers.h"
#include "grid/grid_drawing.h"
#include "grid/grid_layout.h"
#include "grid/grid_regions.h"
#include "grid/grid_state.h"
#include "screen/field_editor.h"
#include "screen/number_text.h"
#include "screen/screen_buffer.h"
#include "screen/screen_state.h"
#include "shell/quit_dialogue.h"
#include "storage/change_detector.h"
#include "storage/class_record.h"
#include "storage/storage_state.h"

namespace grid {

namespace {

constexpr char EXCUSED_MARK = 'X';

storage::AssignmentHeader& current_header(App& app) {
  return app.storage.record.headers[app.grid.current_assignment];
}

// Whether an X in the first place would take something from the cell: it
// holds more than blanks, and not an X there already.
bool x_would_replace_grade(const storage::GradeCell& cell) {
  if (cell[0] == 'x' || cell[0] == EXCUSED_MARK) return false;
  for (std::size_t i = 0; i + 1 < sizeof cell && cell[i] != '\0'; ++i) {
    if (cell[i] != ' ') return true;
  }
  return false;
}

// A '*' typed first in a title makes the assignment a term marker; every
// student's grade in it is excused. When that would turn grades into X
// ("88" into "X8"), the teacher is asked first; false when the answer is no
// and nothing changed.
bool excuse_whole_assignment(App& app) {
  storage::ClassRecord& record = app.storage.record;
  const int a = app.grid.current_assignment;
  const int students = storage::number_of_students(record);
  bool grades_lost = false;
  for (int s = 1; s <= students; ++s)
    grades_lost = grades_lost || x_would_replace_grade(record.cells[a][s]);
  if (grades_lost) {
    const std::string question = "GRADES OF #" + std::to_string(a) + " BECOME X. GO ON? (Y/N)";
    if (!shell::ask_yes_no(app, question.c_str())) return false;
  }
  for (int s = 1; s <= students; ++s) record.cells[a][s][0] = EXCUSED_MARK;
  app.changes.mark(record.cells[a]);
  redraw_grid_screen(app);
  return true;
}

// The tens, units and tenths of a weight as typed; a blank (or anything
// but a digit, as in the "ERR" of a weight out of range) counts as 0.
std::int16_t weight_of_scratch(const char* scratch) {
  int value = 0;
  for (int i = 0; i < 3; ++i) {
    const char c = scratch[i];
    value = value * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
  }
  return static_cast<std::int16_t>(value);
}

Region leave_header_line(App& app, KeyCode key, Region in_effect) {
  if (key == KEY_DOWN) return go_down_to_cells(app);
  return move_horizontal(app, key, in_effect);
}

}  // namespace

Region title_region(App& app, KeyCode key) {
  if (key == KEY_STAR && app.screen.edit_position == 0 && !excuse_whole_assignment(app)) {
    place_title_cursor(app);
    return Region::title;
  }
  place_title_cursor(app);
  if (key == KEY_ENTER) {
    app.screen.origin_row = WEIGHT_POINTS_ROW;
    return Region::weight;
  }
  const int result =
      screen::edit_field_key(app, screen::ATTR_NORMAL, current_header(app).title, LAST_TITLE_INDEX,
                             screen::accepts_printable, place_title_cursor, key);
  app.changes.mark(current_header(app).title);
  if (result != screen::EDIT_NOT_FOR_FIELD) return Region::title;
  return leave_header_line(app, key, Region::title);
}

Region weight_region(App& app, KeyCode key) {
  storage::AssignmentHeader& header = current_header(app);
  // The weight is edited as three digits without the point: 1.0 is " 10".
  char scratch[8];
  screen::format_number(header.weight.get(), scratch, 3, 0);
  place_weight_cursor(app);
  const int result =
      screen::edit_field_key(app, screen::ATTR_NORMAL, scratch, LAST_WEIGHT_INDEX,
                             screen::accepts_digit_or_blank, place_weight_cursor, key);
  if (result != screen::EDIT_NOT_FOR_FIELD) {
    header.weight.set(weight_of_scratch(scratch));
    app.changes.mark(header.weight);
    return Region::weight;
  }
  if (key == KEY_ENTER) return Region::points;
  return leave_header_line(app, key, Region::weight);
}

Region points_region(App& app, KeyCode key) {
  place_points_cursor(app);
  if (key == KEY_ENTER) {
    app.screen.origin_row = DATE_ROW;
    ++app.grid.current_assignment;
    make_visible(app, false);
    return Region::date;
  }
  const int result = screen::edit_field_key(app, screen::ATTR_NORMAL, current_header(app).points,
                                            LAST_POINTS_INDEX, screen::accepts_digit_or_blank,
                                            place_points_cursor, key);
  app.changes.mark(current_header(app).points);
  if (result != screen::EDIT_NOT_FOR_FIELD) return Region::points;
  return leave_header_line(app, key, Region::points);
}

}  // namespace grid
