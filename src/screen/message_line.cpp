/*
 * Writes messages into the top row of the screen buffer, over a strip blanked beforehand.
 */
#include "screen/message_line.h"

#include "screen/screen_buffer.h"
#include "screen/screen_services.h"

namespace screen {

namespace {
constexpr int MESSAGE_COLUMN = 4;
constexpr int MESSAGE_LINE_WIDTH = 48;
}  // namespace

void show_message(App& app, const char* text) {
  // Otherwise the tail of a longer message would remain after a shorter one.
  clear_message(app);
  set_cursor(app, 0, MESSAGE_COLUMN);
  put_text_attr(app, ATTR_BLINK, text);
}

void clear_message(App& app) {
  move_home(app);
  for (int i = 0; i < MESSAGE_LINE_WIDTH; ++i) put_char_attr(app, ATTR_NORMAL, ' ');
}

}  // namespace screen
