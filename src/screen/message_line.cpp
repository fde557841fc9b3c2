#include "screen/message_line.h"

#include "app.h"
#include "screen/screen_buffer.h"
#include "screen/screen_services.h"

namespace screen {

namespace {
constexpr int MESSAGE_COLUMN = 4;
constexpr int MESSAGE_LINE_WIDTH = 48;
}  // namespace

void show_message(App& app, const char* text) {
  clear_message(app);
  set_cursor(app, 0, MESSAGE_COLUMN);
  put_text_attr(app, ATTR_BLINK, text);
}

bool message_shown(const App& app) {
  for (int c = 0; c < MESSAGE_LINE_WIDTH; ++c) {
    const std::uint8_t ch = app.screen.buffer.cells[0][c].ch;
    if (ch != ' ' && ch != 0) return true;
  }
  return false;
}

void clear_message(App& app) {
  move_home(app);
  for (int i = 0; i < MESSAGE_LINE_WIDTH; ++i) put_char_attr(app, ATTR_NORMAL, ' ');
}

std::string shown_message(const App& app) {
  std::string text;
  for (int c = MESSAGE_COLUMN; c < MESSAGE_LINE_WIDTH; ++c) {
    text.push_back(static_cast<char>(app.screen.buffer.cells[0][c].ch));
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

void show_note(App& app, const char* text) {
  const int row = app.screen.buffer.cursor_row;
  const int col = app.screen.buffer.cursor_col;
  show_message(app, text);
  set_cursor(app, row, col);
}

}  // namespace screen
