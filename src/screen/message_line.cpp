/*
 * Keeps a message in row 0 of the screen buffer itself, so the text is read back from the cells
 * and not from a stored string.
 */
#include "screen/message_line.h"

#include <string_view>

#include "app.h"
#include "screen/screen_buffer.h"
#include "screen/screen_services.h"
#include "screen/screen_state.h"

namespace screen {

namespace {
constexpr int MESSAGE_COLUMN = 4;
constexpr int MESSAGE_LINE_WIDTH = 48;
}  // namespace

// The text has 44 characters of room, as clearing covers only columns 0 to 47.
void show_message(App& app, const char* text) {
  clear_message(app);
  // Clearing leaves the cursor at column 48, so the position is set after it.
  set_cursor(app, 0, MESSAGE_COLUMN);
  put_text_attr(app, ATTR_BLINK, text);
}

void clear_message(App& app) {
  move_home(app);
  for (int i = 0; i < MESSAGE_LINE_WIDTH; ++i) put_char_attr(app, ATTR_NORMAL, ' ');
}

std::string shown_message(const App& app) {
  std::string text;
  for (int c = 0; c < MESSAGE_LINE_WIDTH; ++c) {
    text.push_back(static_cast<char>(app.screen.buffer.cells[0][c].ch));
  }
  // A zero byte shows as a blank.
  constexpr std::string_view BLANKS(" \0", 2);
  // With SAVED at column 4, first is 4 and the last match 8, giving length 5.
  const std::size_t first = text.find_first_not_of(BLANKS);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(BLANKS) - first + 1);
}

void show_note(App& app, const char* text) {
  const int row = app.screen.buffer.cursor_row;
  const int col = app.screen.buffer.cursor_col;
  show_message(app, text);
  set_cursor(app, row, col);
}

}  // namespace screen
