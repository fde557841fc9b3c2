/*
 * Draws a vertical menu and moves its highlight by repainting just the entries involved, so
 * draw_menu_list must have drawn the list before.
 */
#include "screen/menu_list.h"

#include "screen/screen_buffer.h"
#include "screen/screen_services.h"

namespace screen {

namespace {
constexpr int FIRST_ROW = 8;
constexpr int COLUMN = 28;

void draw_entry(App& app, const char* const* items, int entry, std::uint8_t attr) {
  set_cursor(app, FIRST_ROW + entry, COLUMN);
  put_text_attr(app, attr, items[entry]);
}
}  // namespace

void draw_menu_list(App& app, const char* const* items, int count, int selected) {
  for (int i = 0; i < count; ++i)
    draw_entry(app, items, i, i == selected ? ATTR_REVERSE : ATTR_NORMAL);
}

// The old entry is drawn normal while selected still names it. With 3 entries, Down from 2 gives 0
// and Up from 0 gives 2; other keys leave the same entry reversed.
void move_menu_selection(App& app, const char* const* items, int count, std::int16_t& selected,
                         KeyCode key) {
  draw_entry(app, items, selected, ATTR_NORMAL);
  if (key == KEY_UP) selected = static_cast<std::int16_t>(selected == 0 ? count - 1 : selected - 1);
  if (key == KEY_DOWN)
    selected = static_cast<std::int16_t>(selected == count - 1 ? 0 : selected + 1);
  draw_entry(app, items, selected, ATTR_REVERSE);
}

}  // namespace screen
