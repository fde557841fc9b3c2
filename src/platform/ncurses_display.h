#pragma once
#include "platform/cp437.h"
#include "platform/narrow_glyphs.h"

// The curses calls of the real terminal. They live apart because curses
// declares a global `struct screen`, which clashes with namespace screen:
// ncurses_display.cpp is the one file that includes curses, and it sees no
// screen types. Rows and columns count from 0.
namespace platform::display {

enum class StartResult {
  started,
  unknown_type,      // the terminal type is not in the terminfo database
  no_cursor_motion,  // the terminal cannot place the cursor (a "dumb" one)
};

// Take the terminal over: raw mode, no echo, no line-end translation.
StartResult start();
// Give the terminal back in the modes it had.
void finish();

int rows();
int columns();
// Follow a new terminal size.
void resize(int rows, int columns);

// Blank everything and send the whole screen on the next refresh.
void clear_all();
void put_cell(int row, int column, char32_t character, AttributeRole role);
// A character of the terminal's line-drawing set (or the ASCII stand-in
// curses has for it where the terminal has none).
void put_line_glyph(int row, int column, LineGlyph glyph, AttributeRole role);
// Whether the character set of the locale holds the character.
bool locale_has(char32_t character);
// Plain text, cut at the right edge.
void put_text(int row, int column, const char* text);
void set_cursor_visible(bool visible);
// Send what changed and leave the cursor at the position.
void refresh_with_cursor_at(int row, int column);

// A capability string of the terminal (terminfo name), or nullptr.
const char* capability(const char* name);

}  // namespace platform::display
