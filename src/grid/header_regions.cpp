// The title, weight and possible-points lines of an assignment header.
#include <cstdint>

#include "app.h"
#include "grid/cursor_placers.h"
#include "grid/grid_drawing.h"
#include "grid/grid_layout.h"
#include "grid/grid_regions.h"
#include "screen/field_editor.h"
#include "screen/number_text.h"
#include "screen/screen_buffer.h"
#include "storage/class_record.h"

namespace grid {

namespace {

constexpr char EXCUSED_MARK = 'X';

storage::AssignmentHeader& current_header(App& app) {
  return app.storage.record.headers[app.grid.current_assignment];
}

// A '*' typed first in a title makes the assignment a term marker; every
// student's grade in it is excused.
void excuse_whole_assignment(App& app) {
  storage::ClassRecord& record = app.storage.record;
  const int students = storage::number_of_students(record);
  for (int s = 1; s <= students; ++s)
    record.cells[app.grid.current_assignment][s][0] = EXCUSED_MARK;
  redraw_grid_screen(app);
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
  if (key == KEY_STAR && app.screen.edit_position == 0) excuse_whole_assignment(app);
  place_title_cursor(app);
  if (key == KEY_ENTER) {
    app.screen.origin_row = WEIGHT_POINTS_ROW;
    return Region::weight;
  }
  const int result =
      screen::edit_field_key(app, screen::ATTR_NORMAL, current_header(app).title, LAST_TITLE_INDEX,
                             screen::accepts_printable, place_title_cursor, key);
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
  if (result != screen::EDIT_NOT_FOR_FIELD) return Region::points;
  return leave_header_line(app, key, Region::points);
}

}  // namespace grid
