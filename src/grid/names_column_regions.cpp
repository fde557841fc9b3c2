// The names column: the student number on the left, the name (or the secret
// code while codes are shown) on the right.
#include "app.h"
#include "grid/cursor_placers.h"
#include "grid/grid_drawing.h"
#include "grid/grid_regions.h"
#include "grid/grid_state.h"
#include "screen/field_editor.h"
#include "screen/screen_buffer.h"
#include "screen/screen_services.h"
#include "screen/screen_state.h"
#include "storage/change_detector.h"
#include "storage/storage_state.h"

namespace grid {

namespace {
// Goes into the write origin when the cursor crosses from the number to the name. select_region
// tells the two sides apart by the write origin, so number_region sets it together with its
// answer.
constexpr int FIRST_NAME_SIDE_COLUMN = 5;
}  // namespace

Region number_region(App& app, KeyCode key) {
  place_number_cursor(app);
  if (key == KEY_RIGHT) {
    app.screen.origin_col = FIRST_NAME_SIDE_COLUMN;
    screen::move_to_origin(app);
    return Region::name;
  }
  char* number = app.storage.record.student_numbers[app.grid.current_student];
  const int result =
      screen::edit_field_key(app, screen::ATTR_NORMAL, number, LAST_NUMBER_INDEX,
                             screen::accepts_digit_or_blank, place_number_cursor, key);
  // The editor works on the record's own slot, so the change is marked after it has run; a key the
  // field did not take passes through here too.
  app.changes.mark(app.storage.record.student_numbers[app.grid.current_student]);
  if (result != screen::EDIT_NOT_FOR_FIELD) return Region::number;
  return move_vertical(app, key, Region::number);
}

Region name_region(App& app, KeyCode key) {
  place_name_cursor(app);
  storage::ClassRecord& record = app.storage.record;
  const int s = app.grid.current_student;
  char* field = app.grid.codes_shown != 0 ? record.secret_codes[s] : record.names[s];
  const int result = screen::edit_field_key(app, screen::ATTR_NORMAL, field,
                                            last_editable_index(app, Region::name),
                                            screen::accepts_printable, place_name_cursor, key);
  if (app.grid.codes_shown != 0) {
    app.changes.mark(record.secret_codes[s]);
  } else {
    app.changes.mark(record.names[s]);
  }
  if (result != screen::EDIT_NOT_FOR_FIELD) return Region::name;
  if (key == KEY_RIGHT) {
    // Leaving the names column, where the assignment is 0, has to come before make_visible: 0
    // never scrolls, while 1 pulls a window that began at assignment 5 back to 1.
    app.grid.current_assignment = 1;
    make_visible(app, false);
    return Region::grade;
  }
  // Only the answer changes here; number_region places its own cursor when it is next called.
  if (key == KEY_LEFT) return Region::number;
  return move_vertical(app, key, Region::name);
}

}  // namespace grid
