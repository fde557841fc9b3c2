/*
 * Carries out drawing as changes to the screen buffer in memory; only present hands that buffer to
 * the terminal. Callers place the cursor, then write cells from it, each write moving one column
 * right. The attribute travels in shared state, which the attribute variants set for one call and
 * then put back to normal. The video mode read from the terminal decides the fill attribute and
 * the cursor shape.
 */
#include "screen/screen_services.h"

#include "app.h"
#include "screen/screen_state.h"
#include "screen/terminal.h"

namespace screen {

namespace {

bool is_text_mode(std::uint8_t mode) {
  return mode < 4 || mode == 7;
}

constexpr CursorShape HIDDEN_SHAPE{15, 0};
constexpr CursorShape MONO_UNDERLINE{12, 13};
constexpr CursorShape COLOUR_UNDERLINE{6, 7};

}  // namespace

void read_video_state(App& app) {
  const VideoState video = app.terminal.read_video_state();
  app.screen.video_mode = video.mode;
  app.screen.columns = video.columns;
  app.screen.page = video.page;
  app.screen.fill_attr = is_text_mode(video.mode) ? ATTR_NORMAL : 0;
}

void set_cursor(App& app, int row, int col) {
  app.screen.buffer.cursor_row = row;
  app.screen.buffer.cursor_col = col;
}

void hide_cursor(App& app) {
  if (is_text_mode(app.screen.video_mode)) app.screen.buffer.cursor_shape = HIDDEN_SHAPE;
}

void show_cursor(App& app) {
  const std::uint8_t mode = app.screen.video_mode;
  // Mode 7 is tested first because is_text_mode accepts it too and would give it the colour shape.
  if (mode == 7) {
    app.screen.buffer.cursor_shape = MONO_UNDERLINE;
  } else if (is_text_mode(mode)) {
    app.screen.buffer.cursor_shape = COLOUR_UNDERLINE;
  }
}

void clear_screen(App& app) {
  clear_rect(app, 0, 0, ROWS - 1, COLS - 1);
}

// All four bounds are inclusive and clipped to the screen: top -1 starts at row 0, bottom 30 ends
// at row 24. Reversed bounds clear nothing.
void clear_rect(App& app, int top, int left, int bottom, int right) {
  const Cell blank{' ', app.screen.fill_attr};
  for (int r = top < 0 ? 0 : top; r <= bottom && r < ROWS; ++r) {
    for (int c = left < 0 ? 0 : left; c <= right && c < COLS; ++c)
      app.screen.buffer.cells[r][c] = blank;
  }
}

void put_char(App& app, std::uint8_t ch) {
  ScreenBuffer& b = app.screen.buffer;
  // Writes outside the screen are dropped; the cursor still advances.
  if (b.cursor_row >= 0 && b.cursor_row < ROWS && b.cursor_col >= 0 && b.cursor_col < COLS) {
    b.cells[b.cursor_row][b.cursor_col] = Cell{ch, app.screen.current_attr};
  }
  // The column does not wrap to the next row. Text started at column -1 loses just its first
  // character, because the dropped write still advances.
  ++b.cursor_col;
}

void put_char_attr(App& app, std::uint8_t attr, std::uint8_t ch) {
  app.screen.current_attr = attr;
  put_char(app, ch);
  app.screen.current_attr = ATTR_NORMAL;
}

void put_text(App& app, const char* text) {
  for (const char* p = text; *p != '\0'; ++p) put_char(app, static_cast<std::uint8_t>(*p));
}

void put_text_attr(App& app, std::uint8_t attr, const char* text) {
  app.screen.current_attr = attr;
  put_text(app, text);
  // This resets to normal and does not restore the earlier attribute, so a caller's own
  // current_attr is gone after the call.
  app.screen.current_attr = ATTR_NORMAL;
}

void set_origin(App& app, int row, int col) {
  app.screen.origin_row = static_cast<std::uint8_t>(row);
  app.screen.origin_col = static_cast<std::uint8_t>(col);
}

void move_to_origin(App& app) {
  set_cursor(app, app.screen.origin_row, app.screen.origin_col);
}

void move_from_origin(App& app, int row_offset, int col_offset) {
  set_cursor(app, app.screen.origin_row + row_offset, app.screen.origin_col + col_offset);
}

void move_home(App& app) {
  set_cursor(app, 0, 0);
}

// Takes n from 0 to 99: 7 gives a blank and 7, 42 gives 4 and 2. The second digit relies on the
// first write advancing the cursor.
void put_two_digits(App& app, int n, std::uint8_t attr) {
  move_to_origin(app);
  put_char_attr(app, attr, n > 9 ? static_cast<std::uint8_t>('0' + n / 10) : ' ');
  put_char_attr(app, attr, static_cast<std::uint8_t>('0' + n % 10));
}

void present(App& app) {
  app.terminal.present(app.screen.buffer);
}

}  // namespace screen
