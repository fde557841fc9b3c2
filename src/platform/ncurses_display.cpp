#include "platform/ncurses_display.h"

#include <cstdio>

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS
#include <curses.h>

namespace platform::display {

const char* capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return nullptr;
  return value;
}

bool start() {
  SCREEN* const screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) return false;
  // Without cursor addressing (a "dumb" terminal) nothing could be shown.
  if (capability("cup") == nullptr) {
    endwin();
    delscreen(screen);
    return false;
  }
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  return true;
}

void finish() {
  endwin();
}

int rows() {
  return getmaxy(stdscr);
}
int columns() {
  return getmaxx(stdscr);
}

void resize(int rows, int columns) {
  resize_term(rows, columns);
}

void clear_all() {
  werase(stdscr);
  clearok(curscr, TRUE);
}

void put_cell(int row, int column, char32_t character, AttributeRole role) {
  attr_t attributes = A_NORMAL;
  if (role.bold) attributes |= A_BOLD;
  if (role.reverse) attributes |= A_REVERSE;
  // Blink where the terminal can, bold where it cannot: messages must stand out.
  if (role.blink) attributes |= (termattrs() & A_BLINK) != 0 ? A_BLINK : A_BOLD;
  const wchar_t text[2] = {static_cast<wchar_t>(character), 0};
  cchar_t cell;
  setcchar(&cell, text, attributes, 0, nullptr);
  mvwadd_wch(stdscr, row, column, &cell);
}

void put_text(int row, int column, const char* text) {
  mvwaddnstr(stdscr, row, column, text, getmaxx(stdscr) - column);
}

void set_cursor_visible(bool visible) {
  curs_set(visible ? 1 : 0);
}

void refresh_with_cursor_at(int row, int column) {
  wmove(stdscr, row, column);
  wrefresh(stdscr);
}

}  // namespace platform::display
