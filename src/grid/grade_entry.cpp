// Grade cells: three characters typed over what is there, never judged at
// entry; the grade value is worked out when grades are evaluated.
#include "app.h"
#include "grid/grid_layout.h"
#include "grid/grid_navigation.h"
#include "grid/grid_regions.h"
#include "grid/grid_search.h"
#include "grid/grid_state.h"
#include "grid/points_warning.h"
#include "screen/field_editor.h"
#include "screen/screen_buffer.h"
#include "screen/screen_state.h"
#include "storage/change_detector.h"
#include "storage/storage_state.h"

namespace grid {

Region grade_region(App& app, KeyCode key) {
  place_grade_cursor(app);
  GridState& g = app.grid;
  char* cell = app.storage.record.cells[g.current_assignment][g.current_student];
  const int result = screen::edit_field_key(app, screen::ATTR_NORMAL, cell, LAST_GRADE_INDEX,
                                            screen::accepts_grade_char, place_grade_cursor, key);
  app.changes.mark(cell, sizeof(storage::GradeCell));
  if (result != screen::EDIT_NOT_FOR_FIELD) {
    note_typed_grade(app);
    return Region::grade;
  }
  if (key == KEY_F9) {
    find_makeup(app);
    // In a class without students or assignments the search ends off the
    // cells: on the last assignment's date line, in the names column or on
    // the class name. The region of that place then shows the cursor.
    if (g.current_student == 0) app.screen.origin_row = DATE_ROW;
    return select_region(app);
  }
  const Region vertical = move_vertical(app, key, Region::grade);
  if (vertical != Region::grade) return vertical;
  return move_horizontal(app, key, Region::grade);
}

}  // namespace grid
