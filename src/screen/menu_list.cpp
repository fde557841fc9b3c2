#include "screen/menu_list.h"

#include "screen/screen_buffer.h"
#include "screen/screen_services.h"

namespace screen {

namespace {
constexpr int FIRST_ROW = 8;
constexpr int COLUMN = 28;
}  // namespace

void draw_menu_list(App& app, const char* const* items, int count, int selected) {
  for (int i = 0; i < count; ++i) {
    set_cursor(app, FIRST_ROW + i, COLUMN);
    put_text_attr(app, i == selected ? ATTR_REVERSE : ATTR_NORMAL, items[i]);
  }
}

}  // namespace screen
