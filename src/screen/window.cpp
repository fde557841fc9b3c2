/*
 * Draws a titled window by clearing its area, framing it and writing the title, in that order
 * because the cleared area includes the frame's own cells.
 */
#include "screen/window.h"

#include "app.h"
#include "screen/screen_buffer.h"
#include "screen/screen_services.h"

namespace screen {

namespace {
// Indexed by WindowTitle, so the order must match the enum; leading blanks set each title's
// position.
constexpr const char* WINDOW_TITLES[] = {
    "       SELECT CLASS",
    "                  UTILITIES ",
    "       PRINT REPORTS",
    "                    HELP",
    "       SELECT ENTRY TABLE",
    "                   AVERAGING",
    "                 CHANGES RECORDED",
    "                    STATISTICS",
    "                  SYNC CONFLICTS",
};
}  // namespace

// Width is the distance between the side edges: left 5 and width 10 put corners in columns 5 and
// 15, with 9 line characters between.
void draw_box(App& app, int top, int left, int height, int width) {
  set_cursor(app, top, left);
  put_char(app, BOX_TOP_LEFT);
  for (int i = 0; i < width - 1; ++i) put_char(app, BOX_HORIZONTAL);
  set_cursor(app, top, left + width);
  put_char(app, BOX_TOP_RIGHT);
  for (int r = top + 1; r <= top + height - 2; ++r) {
    set_cursor(app, r, left);
    put_char(app, BOX_VERTICAL);
    set_cursor(app, r, left + width);
    put_char(app, BOX_VERTICAL);
  }
  set_cursor(app, top + height - 1, left);
  put_char(app, BOX_BOTTOM_LEFT);
  for (int i = 0; i < width - 1; ++i) put_char(app, BOX_HORIZONTAL);
  put_char(app, BOX_BOTTOM_RIGHT);
}

void draw_window(App& app, int top, int left, int bottom, int right, int title) {
  clear_rect(app, top, left - 1, bottom - 1, right + 1);
  // Bottom is exclusive: top 2 and bottom 10 give height 8, rows 2 to 9.
  draw_box(app, top, left, bottom - top, right - left);
  set_cursor(app, top + 1, left + 1);
  put_text(app, WINDOW_TITLES[title]);
}

}  // namespace screen
