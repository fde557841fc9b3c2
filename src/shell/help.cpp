#include "shell/help.h"

#include <array>
#include <string>

#include "app.h"
#include "screen/screen_services.h"
#include "screen/window.h"
#include "shell/global_keys.h"
#include "shell/handler_stack.h"
#include "shell/shell_state.h"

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
constexpr int LINES_PER_PAGE = 8;
// The three pages above, then the keys they do not name.
constexpr int MORE_KEYS_OFFSET = 24;
constexpr int LAST_PAGE_OFFSET = MORE_KEYS_OFFSET;
constexpr const char* MORE_KEYS_HEADING = "               MORE KEYS";
// Under the keys of the table, two to a line: how a keyboard without the
// function keys reaches them, and the term markers.
constexpr const char* ESC_DIGIT_LINE = " ESC then 1..9 or 0: F1..F9 or F10";
constexpr const char* TERM_MARKER_LINE = " A TITLE THAT STARTS WITH * ENDS A TERM";
constexpr std::size_t ENTRY_COLUMN = 1;
// As on the first page: one entry from column 1, the next from column 27.
constexpr std::size_t SECOND_ENTRY_COLUMN = ENTRY_COLUMN + HELP_ENTRY_WIDTH + 2;
constexpr int TEXT_COLUMN = 27;
constexpr int TOP = 9;
constexpr int LEFT = 25;
constexpr int BOTTOM = 22;
constexpr int RIGHT = 78;

using Page = std::array<std::string, LINES_PER_PAGE>;

// The fourth page: every key of the key table that the pages before it do
// not describe, two to a line as the function keys are on the first, then
// the two fixed lines at the foot.
Page more_keys_page() {
  Page page;
  page[0] = MORE_KEYS_HEADING;
  constexpr std::size_t LAST_KEY_LINE = LINES_PER_PAGE - 3;
  std::size_t line = 1;
  bool second = false;
  for (const GlobalKey& row : global_keys()) {
    if (row.help == nullptr || line > LAST_KEY_LINE) continue;
    std::string& text = page[line];
    text.resize(second ? SECOND_ENTRY_COLUMN : ENTRY_COLUMN, ' ');
    text += row.help;
    if (second) ++line;
    second = !second;
  }
  page[LINES_PER_PAGE - 2] = ESC_DIGIT_LINE;
  page[LINES_PER_PAGE - 1] = TERM_MARKER_LINE;
  return page;
}

Page page_at(int offset) {
  if (offset == MORE_KEYS_OFFSET) return more_keys_page();
  Page page;
  for (int line = 0; line < LINES_PER_PAGE; ++line) page[line] = HELP_LINES[offset + line];
  return page;
}

}  // namespace

void help_opener(App& app, KeyCode key) {
  app.shell.help_page_offset = 0;
  // Reopened after a window above it closed: nothing of that window stays.
  repaint_screens_below(app);
  open_window(app, key, TOP, LEFT, BOTTOM, RIGHT, screen::TITLE_HELP);
}

void help_handler(App& app, KeyCode key) {
  screen::clear_rect(app, 10, 26, 20, 77);
  std::int16_t& offset = app.shell.help_page_offset;
  if (key == KEY_BLANK) {
    offset += LINES_PER_PAGE;
    if (offset > LAST_PAGE_OFFSET) offset = 0;
  }
  const Page page = page_at(offset);
  screen::set_cursor(app, 10, TEXT_COLUMN);
  screen::put_text_attr(app, screen::ATTR_BRIGHT, page[0].c_str());
  for (int line = 1; line < LINES_PER_PAGE; ++line) {
    screen::set_cursor(app, 11 + line, TEXT_COLUMN);
    screen::put_text_attr(app, screen::ATTR_NORMAL, page[line].c_str());
  }
  screen::set_cursor(app, 20, TEXT_COLUMN);
  screen::put_text_attr(app, screen::ATTR_NORMAL, HELP_PROMPT);
}

}  // namespace shell
