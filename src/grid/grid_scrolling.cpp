// make_visible: the grid window follows the current position, moving only as
// far as needed, and only what scrolled is redrawn.
#include "app.h"
#include "grid/grid_drawing.h"
#include "grid/grid_layout.h"
#include "grid/grid_state.h"
#include "storage/class_record.h"

namespace grid {

namespace {

// Bring `current` into the window of `shown` entries starting at `first`,
// within 1..`count`. True when the window moved. A current position of 0
// (a header line or the names column) never scrolls.
bool follow(std::int16_t& first, std::int16_t& current, int shown, int count) {
  if (first > count - shown) first = static_cast<std::int16_t>(count - shown + 1);
  if (current > count) current = static_cast<std::int16_t>(count);
  if (current > first + shown - 1) {
    first = static_cast<std::int16_t>(current - shown + 1);
    return true;
  }
  if (current > 0 && current < first) {
    first = current;
    return true;
  }
  return false;
}

}  // namespace

void make_visible(App& app, bool force) {
  const GridLayout& layout = active_layout(app);
  GridState& g = app.grid;
  const bool headers_changed = follow(g.first_visible_assignment, g.current_assignment,
                                      layout.assignments_shown, storage::MAX_ASSIGNMENTS) ||
                               force;
  const bool rows_changed = follow(g.first_visible_student, g.current_student,
                                   layout.students_shown, storage::MAX_STUDENTS) ||
                            force;
  if (headers_changed) draw_headers(app);
  if (rows_changed) draw_student_column(app);
  if (headers_changed || rows_changed) draw_cells(app);
}

}  // namespace grid
