// The date line: digits and blanks typed as MM/DD/YY, with the two slashes
// written by the editor itself and skipped by Backspace.
#include "app.h"
#include "grid/cursor_placers.h"
#include "grid/grid_layout.h"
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

constexpr char DATE_SEPARATOR = '/';

// Positions count from 0, so MM/DD/YY has its slashes at 2 and 5.
bool is_separator_position(int position) {
  return position == 2 || position == 5;
}

}  // namespace

// The edit position is a reference into the screen state, so it carries over to the next key. Keys
// not handled here fall through to the shared moves.
Region date_region(App& app, KeyCode key) {
  place_date_cursor(app);
  std::int16_t& position = app.screen.edit_position;
  if (key == KEY_ENTER) {
    app.screen.origin_row = TITLE_ROW;
    return Region::title;
  }
  if (key == KEY_BACKSPACE && position > 0) {
    // Only the position moves back; the stored text stays until typed over. From 3, just after a
    // slash, it goes to 2 and then to 1, the last month digit.
    --position;
    if (is_separator_position(position)) --position;
    return Region::date;
  }
  if (screen::accepts_digit_or_blank(key)) {
    char* date = app.storage.record.headers[app.grid.current_assignment].date;
    screen::put_char_attr(app, screen::ATTR_NORMAL, key);
    screen::store_typed_char(date, position, LAST_DATE_INDEX, static_cast<char>(key));
    // A digit typed at 1 moves to 2, where the slash is stored at once, and typing goes on at 3.
    // Past the end the position stays on the last index, so further typing replaces the last
    // character.
    ++position;
    if (is_separator_position(position)) {
      screen::put_char_attr(app, screen::ATTR_NORMAL, DATE_SEPARATOR);
      screen::store_typed_char(date, position, LAST_DATE_INDEX, DATE_SEPARATOR);
      ++position;
    }
    if (position > LAST_DATE_INDEX) position = LAST_DATE_INDEX;
    app.changes.mark(app.storage.record.headers[app.grid.current_assignment].date);
    return Region::date;
  }
  if (key == KEY_DOWN) return go_down_to_cells(app);
  return move_horizontal(app, key, Region::date);
}

}  // namespace grid
