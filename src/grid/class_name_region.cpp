// The class name, typed into the class directory entry of the current class
// and copied into the record after every key, so the two never differ.
#include <cstring>

#include "app.h"
#include "grid/cursor_placers.h"
#include "grid/grid_drawing.h"
#include "grid/grid_layout.h"
#include "grid/grid_regions.h"
#include "grid/grid_state.h"
#include "screen/field_editor.h"
#include "screen/screen_buffer.h"
#include "screen/screen_state.h"
#include "storage/change_detector.h"
#include "storage/storage_state.h"

namespace grid {

Region class_name_region(App& app, KeyCode key) {
  place_class_name_cursor(app);
  GridState& g = app.grid;
  if (key == KEY_RIGHT) {
    g.current_assignment = 1;
    make_visible(app, false);
    app.screen.origin_row = DATE_ROW;
    return Region::date;
  }
  if (key == KEY_DOWN || key == KEY_ENTER) {
    g.current_student = 1;
    make_visible(app, false);
    return Region::number;
  }
  storage::StorageState& st = app.storage;
  char* entry = st.directory.entry(st.current_class);
  screen::edit_field_key(app, screen::ATTR_BRIGHT, entry, LAST_CLASS_NAME_INDEX,
                         screen::accepts_printable, place_class_name_cursor, key);
  std::memcpy(st.record.names[0], entry, sizeof st.record.names[0]);
  app.changes.mark(entry, sizeof st.directory.entries[0]);
  app.changes.mark(st.record.names[0]);
  return Region::class_name;
}

}  // namespace grid
