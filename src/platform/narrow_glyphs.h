#pragma once

namespace platform {

// The terminal's own line-drawing and symbol characters (the curses
// alternate character set), named after their shapes.
enum class LineGlyph {
  none,
  horizontal,
  vertical,
  upper_left,
  upper_right,
  lower_left,
  lower_right,
  tee_right,  // ├: a vertical line with a branch to the right
  tee_left,   // ┤
  tee_down,   // ┬
  tee_up,     // ┴
  cross,
  block,
  checkerboard,
  arrow_left,
  arrow_right,
  arrow_up,
  arrow_down,
  bullet,
  diamond,
  degree,
  plus_minus,
  less_equal,
  greater_equal,
  pi,
  sterling,
};

// How a character beyond ASCII is drawn where the locale is not UTF-8: with
// a line-drawing character where one has the shape (double lines become
// single ones), and otherwise, or where the terminal has none, with a
// printable ASCII character (the letter without its accent, '?' when
// nothing comes close).
struct NarrowGlyph {
  LineGlyph line = LineGlyph::none;
  char ascii = '?';
};

NarrowGlyph narrow_glyph(char32_t character);

}  // namespace platform
