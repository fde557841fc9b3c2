/*
 * Gives the text-listing screens one shared window: opening and redrawing pass the same corners,
 * so a repainted frame lands on the opened one.
 */
#include "shell/text_window.h"

#include "screen/screen_services.h"
#include "screen/window.h"
#include "shell/handler_stack.h"

namespace shell {

namespace {

constexpr int WINDOW_TOP = 5;
constexpr int WINDOW_LEFT = 25;
constexpr int WINDOW_BOTTOM = 22;
constexpr int WINDOW_RIGHT = 78;
// Columns 26 to 77 lie just inside the frame's 25 and 78, so clearing a page spares the side
// borders.
constexpr int CLEAR_TOP = 7;
constexpr int CLEAR_LEFT = 26;
constexpr int CLEAR_RIGHT = 77;
constexpr int TEXT_COLUMN = 27;

}  // namespace

void open_text_window(App& app, KeyCode key, int title) {
  open_window(app, key, WINDOW_TOP, WINDOW_LEFT, WINDOW_BOTTOM, WINDOW_RIGHT, title);
}

void draw_text_window_frame(App& app, int title) {
  screen::draw_window(app, WINDOW_TOP, WINDOW_LEFT, WINDOW_BOTTOM, WINDOW_RIGHT, title);
}

void clear_text_window(App& app) {
  screen::clear_rect(app, CLEAR_TOP, CLEAR_LEFT, TEXT_WINDOW_LAST_ROW, CLEAR_RIGHT);
}

// Row and length go unchecked: 50 characters from column 27 end at column 76.
void put_text_window_line(App& app, int row, std::uint8_t attr, const std::string& text) {
  screen::set_cursor(app, row, TEXT_COLUMN);
  screen::put_text_attr(app, attr, text.c_str());
}

}  // namespace shell
