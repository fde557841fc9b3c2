#include "platform/ncurses_display.h"

#include <climits>
#include <cstdio>
#include <cwchar>

// Must come before curses.h: it makes the header declare the wide-character calls and cchar_t. The
// second define keeps curses from turning common names into macros.
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS
#include <curses.h>

namespace platform::display {

const char* capability(const char* name) {
  const char* value = tigetstr(name);
  // tigetstr has two ways to say no: null for an absent capability and -1 for a name that is not a
  // string capability.
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return nullptr;
  return value;
}

StartResult start() {
  SCREEN* const screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) return StartResult::unknown_type;
  // Without cursor addressing (a "dumb" terminal) nothing could be shown.
  if (capability("cup") == nullptr) {
    endwin();
    delscreen(screen);
    return StartResult::no_cursor_motion;
  }
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  // No look for typed-ahead keys in every refresh: the key read already
  // holds the screen back while keys are waiting.
  typeahead(-1);
  // Until its screen has been left once, ncurses sends its output after
  // every cursor motion, a write each; left and taken again at once, each
  // refresh goes out in one write.
  endwin();
  doupdate();
  return StartResult::started;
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
  // Blanking the window alone would send only differences. Marking curscr makes the next refresh
  // repaint everything, whatever the terminal shows now.
  clearok(curscr, TRUE);
}

namespace {

attr_t attributes_of(AttributeRole role) {
  attr_t attributes = A_NORMAL;
  if (role.bold) attributes |= A_BOLD;
  if (role.reverse) attributes |= A_REVERSE;
  if (role.dim) attributes |= A_DIM;
  // Blink and bold together: messages stand out also where the terminal
  // does not blink (many leave blinking off).
  if (role.blink) attributes |= A_BLINK | A_BOLD;
  return attributes;
}

chtype line_character(LineGlyph glyph) {
  switch (glyph) {
    case LineGlyph::none:
      break;
    case LineGlyph::horizontal:
      return ACS_HLINE;
    case LineGlyph::vertical:
      return ACS_VLINE;
    case LineGlyph::upper_left:
      return ACS_ULCORNER;
    case LineGlyph::upper_right:
      return ACS_URCORNER;
    case LineGlyph::lower_left:
      return ACS_LLCORNER;
    case LineGlyph::lower_right:
      return ACS_LRCORNER;
    // Curses names a tee by the side of the box it sits on, LineGlyph by where its branch points,
    // so left and right, top and bottom swap.
    case LineGlyph::tee_right:
      return ACS_LTEE;
    case LineGlyph::tee_left:
      return ACS_RTEE;
    case LineGlyph::tee_down:
      return ACS_TTEE;
    case LineGlyph::tee_up:
      return ACS_BTEE;
    case LineGlyph::cross:
      return ACS_PLUS;
    case LineGlyph::block:
      return ACS_BLOCK;
    case LineGlyph::checkerboard:
      return ACS_CKBOARD;
    case LineGlyph::arrow_left:
      return ACS_LARROW;
    case LineGlyph::arrow_right:
      return ACS_RARROW;
    case LineGlyph::arrow_up:
      return ACS_UARROW;
    case LineGlyph::arrow_down:
      return ACS_DARROW;
    case LineGlyph::bullet:
      return ACS_BULLET;
    case LineGlyph::diamond:
      return ACS_DIAMOND;
    case LineGlyph::degree:
      return ACS_DEGREE;
    case LineGlyph::plus_minus:
      return ACS_PLMINUS;
    case LineGlyph::less_equal:
      return ACS_LEQUAL;
    case LineGlyph::greater_equal:
      return ACS_GEQUAL;
    case LineGlyph::pi:
      return ACS_PI;
    case LineGlyph::sterling:
      return ACS_STERLING;
  }
  return '?';
}

}  // namespace

void put_cell(int row, int column, char32_t character, AttributeRole role) {
  // setcchar takes a zero-terminated wide string, even for a single character.
  const wchar_t text[2] = {static_cast<wchar_t>(character), 0};
  cchar_t cell;
  setcchar(&cell, text, attributes_of(role), 0, nullptr);
  mvwadd_wch(stdscr, row, column, &cell);
}

void put_line_glyph(int row, int column, LineGlyph glyph, AttributeRole role) {
  mvwaddch(stdscr, row, column, line_character(glyph) | attributes_of(role));
}

bool locale_has(char32_t character) {
  char bytes[MB_LEN_MAX];
  // A fresh conversion state keeps one answer from depending on the character asked about before.
  std::mbstate_t state{};
  return std::wcrtomb(bytes, static_cast<wchar_t>(character), &state) !=
         static_cast<std::size_t>(-1);
}

void put_text(int row, int column, const char* text) {
  mvwaddnstr(stdscr, row, column, text, getmaxx(stdscr) - column);
}

void set_cursor_visible(bool visible) {
  curs_set(visible ? 1 : 0);
}

void refresh_with_cursor_at(int row, int column) {
  // Drawing has moved the window's cursor, and a refresh leaves the real one where the window's
  // cursor is, so the move comes first.
  wmove(stdscr, row, column);
  wrefresh(stdscr);
}

}  // namespace platform::display
