#include "grid/cursor_placers.h"

#include "app.h"
#include "grid/grid_layout.h"
#include "grid/grid_navigation.h"
#include "grid/grid_state.h"
#include "screen/screen_services.h"
#include "screen/screen_state.h"

namespace grid {

namespace {

constexpr int WEIGHT_TENTHS_OFFSET = 6;  // past the decimal point at offset 5

void place_at(App& app, int row, int col) {
  screen::set_origin(app, row, col);
  screen::move_to_origin(app);
}

int edit_position(const App& app) {
  return app.screen.edit_position;
}

}  // namespace

int header_column(const App& app) {
  const int width = NORMAL_LAYOUT.column_width;
  return (app.grid.current_assignment - app.grid.first_visible_assignment) * width + width;
}

void place_class_name_cursor(App& app) {
  place_at(app, CLASS_NAME_ROW, edit_position(app));
}

void place_date_cursor(App& app) {
  if (is_compressed(app)) {
    // This layout shows no header lines, so the position above the first
    // student (left by Up) is shown on the assignment's number label, just
    // above its grade cells. The origin stays on the date line.
    const int col = cell_column(app, app.grid.current_assignment);
    screen::set_origin(app, DATE_ROW, col);
    screen::set_cursor(app, COMPRESSED_LABEL_ROW, col);
    return;
  }
  place_at(app, DATE_ROW, header_column(app) + DATE_OFFSET + edit_position(app));
}

void place_title_cursor(App& app) {
  place_at(app, TITLE_ROW, header_column(app) + edit_position(app));
}

void place_weight_cursor(App& app) {
  const int c = header_column(app);
  const int ep = edit_position(app);
  place_at(app, WEIGHT_POINTS_ROW, ep < 2 ? c + WEIGHT_OFFSET + ep : c + WEIGHT_TENTHS_OFFSET);
}

void place_points_cursor(App& app) {
  place_at(app, WEIGHT_POINTS_ROW, header_column(app) + POINTS_OFFSET + edit_position(app));
}

void place_number_cursor(App& app) {
  place_at(app, student_row(app, app.grid.current_student), edit_position(app));
}

void place_name_cursor(App& app) {
  place_at(app, student_row(app, app.grid.current_student), NAME_COLUMN + edit_position(app));
}

void place_grade_cursor(App& app) {
  // Screens that end on the grid place the grade cursor even when the
  // position is on a header line or in the names column; the cursor then
  // goes to that field, never to a column off the screen.
  if (app.grid.current_student == 0) {
    app.grid.current_assignment == 0 ? place_class_name_cursor(app) : place_date_cursor(app);
    return;
  }
  if (app.grid.current_assignment == 0) {
    place_name_cursor(app);
    return;
  }
  place_at(app, student_row(app, app.grid.current_student),
           cell_column(app, app.grid.current_assignment) + edit_position(app));
}

}  // namespace grid
