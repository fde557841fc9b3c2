/*
 * Shows the key descriptions in a window over the active screen, one page at a time. The opener
 * saves the cells about to be covered, draws the window and hands over to the handler, which fills
 * in the page. Page offset and saved cells live in app.shell, so they last from key to key. The
 * handler never closes the window itself.
 */
#include "shell/help.h"

#include "app.h"
#include "screen/screen_services.h"
#include "screen/window.h"
#include "shell/handler_stack.h"

namespace shell {

namespace {

constexpr const char* HELP_LINES[24] = {
    "              FUNCTION KEYS",
    " F1: Help                  F2: Utilities",
    " F3: Select Class          F4: Print",
    " F5: Normal/Cpssd Format   F6: Set Averages",
    " F7: Display Averages      F8: Select Name/Code",
    " F9: Find Make Up Grade    F10: Not Used",
    " ESC: Quit or Abort       <return>: Select",
    " Star(*): Find Makeup      X: Excused Grade",
    "              CONTROL KEYS",
    " Ctrl F: Go to FIRST assignment",
    " Ctrl L: Go to LAST assignment",
    " Ctrl T: Find the TOP grade",
    " Ctrl B: Find the BOTTOM grade",
    " Ctrl E: Find a grade entry ERROR",
    "                                                   ",  // 51 blanks
    "                                          ",           // 42 blanks
    "               CURSOR KEYS",
    " Cursor keys allow you to move to any location",
    " on the screen.  The arrow keys move one location",
    " in the direction pointed.  HOME and END keys move",
    " one page left or right.  PgUp and PgDn keys move",
    " one page up or down.  Move to left of the screen",
    " to enter student names or top of screen to enter",
    " assignments or top-left to enter class name.",
};
constexpr const char* HELP_PROMPT = "         PRESS SPACE BAR FOR MORE HELP";
// The 24 lines make pages starting at 0, 8 and 16, each with its heading first; the blank lines
// pad the second page.
constexpr int LINES_PER_PAGE = 8;
constexpr int LAST_PAGE_OFFSET = 16;
constexpr int TEXT_COLUMN = 27;
constexpr int TOP = 9;
constexpr int LEFT = 25;
constexpr int BOTTOM = 22;
constexpr int RIGHT = 78;
// The window clears from the column left of its frame.
constexpr int COVERED_LEFT = LEFT - 1;

}  // namespace

void help_opener(App& app, KeyCode key) {
  app.shell.help_page_offset = 0;
  // Copied before open_window draws, or the copy would hold the window itself.
  for (int r = 0; r < HELP_ROWS; ++r) {
    for (int c = 0; c < HELP_COLUMNS; ++c) {
      app.shell.under_help[r][c] = app.screen.buffer.cells[TOP + r][COVERED_LEFT + c];
    }
  }
  // Also dispatches KEY_NONE to the handler, which draws the first page.
  open_window(app, key, TOP, LEFT, BOTTOM, RIGHT, screen::TITLE_HELP);
}

// Changes the buffer only; closing the help on the handler stack is left to the caller.
void restore_under_help(App& app) {
  for (int r = 0; r < HELP_ROWS; ++r) {
    for (int c = 0; c < HELP_COLUMNS; ++c) {
      app.screen.buffer.cells[TOP + r][COVERED_LEFT + c] = app.shell.under_help[r][c];
    }
  }
}

void help_handler(App& app, KeyCode key) {
  screen::clear_rect(app, 10, 26, 20, 77);
  std::int16_t& offset = app.shell.help_page_offset;
  if (key == KEY_BLANK) {
    offset += LINES_PER_PAGE;
    // From 16 the step gives 24, past the table, so it wraps to 0; other keys redraw the same
    // page.
    if (offset > LAST_PAGE_OFFSET) offset = 0;
  }
  screen::set_cursor(app, 10, TEXT_COLUMN);
  screen::put_text_attr(app, screen::ATTR_BRIGHT, HELP_LINES[offset]);
  for (int line = 1; line < LINES_PER_PAGE; ++line) {
    screen::set_cursor(app, 11 + line, TEXT_COLUMN);
    screen::put_text_attr(app, screen::ATTR_NORMAL, HELP_LINES[offset + line]);
  }
  screen::set_cursor(app, 20, TEXT_COLUMN);
  screen::put_text_attr(app, screen::ATTR_NORMAL, HELP_PROMPT);
}

}  // namespace shell
