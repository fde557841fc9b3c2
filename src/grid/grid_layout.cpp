/*
 * Holds the measurements of the two layouts and turns student and assignment numbers into screen
 * places, counted from the first visible ones.
 */
#include "grid/grid_layout.h"

#include "app.h"
#include "grid/grid_state.h"

namespace grid {

const GridLayout NORMAL_LAYOUT{9, 3, 20, 2, 5, 27, 0, 0};
const GridLayout COMPRESSED_LAYOUT{19, 12, 6, 1, 3, 7, 2, 3};

bool is_compressed(const App& app) {
  return app.grid.layout == LayoutKind::compressed;
}

const GridLayout& active_layout(const App& app) {
  return is_compressed(app) ? COMPRESSED_LAYOUT : NORMAL_LAYOUT;
}

// With student 4 at the top of the normal layout, student 6 is on row 5 + 2 * 2 = 9.
int student_row(const App& app, int student) {
  const GridLayout& layout = active_layout(app);
  return layout.first_row + (student - app.grid.first_visible_student) * layout.row_step;
}

int cell_column(const App& app, int assignment) {
  const GridLayout& layout = active_layout(app);
  return layout.first_column +
         (assignment - app.grid.first_visible_assignment) * layout.column_width;
}

}  // namespace grid
