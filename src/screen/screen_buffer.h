#pragma once
#include <cstdint>

namespace screen {

inline constexpr int ROWS = 25;
inline constexpr int COLS = 80;

// Display attributes by role.
inline constexpr std::uint8_t ATTR_NORMAL = 7;
inline constexpr std::uint8_t ATTR_BRIGHT = 15;
inline constexpr std::uint8_t ATTR_REVERSE = 112;
inline constexpr std::uint8_t ATTR_BLINK = 135;
// Dark grey: what is there but no longer counts (a student who has left).
inline constexpr std::uint8_t ATTR_DIM = 8;

// Code page 437 box-drawing characters.
inline constexpr std::uint8_t BOX_TOP_LEFT = 0xDA;
inline constexpr std::uint8_t BOX_TOP_RIGHT = 0xBF;
inline constexpr std::uint8_t BOX_BOTTOM_LEFT = 0xC0;
inline constexpr std::uint8_t BOX_BOTTOM_RIGHT = 0xD9;
inline constexpr std::uint8_t BOX_HORIZONTAL = 0xC4;
inline constexpr std::uint8_t BOX_VERTICAL = 0xB3;

struct Cell {
  std::uint8_t ch = ' ';  // code page 437
  std::uint8_t attr = ATTR_NORMAL;
  bool operator==(const Cell&) const = default;
};

// The cursor shape as start and end scan lines; start 15 with end 0 hides it.
struct CursorShape {
  std::uint8_t start = 15;
  std::uint8_t end = 0;
  bool hidden() const { return start > end; }
  bool operator==(const CursorShape&) const = default;
};

// The 80x25 screen model: the truth of what the user sees. The terminal
// only presents it.
struct ScreenBuffer {
  Cell cells[ROWS][COLS];
  int cursor_row = 0;
  int cursor_col = 0;
  CursorShape cursor_shape;
};

}  // namespace screen
