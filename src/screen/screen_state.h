#pragma once
#include <cstdint>

#include "screen/screen_buffer.h"

namespace screen {

struct ScreenState {
  ScreenBuffer buffer;
  std::uint8_t video_mode = 3;
  std::uint16_t columns = COLS;
  std::uint8_t page = 0;
  std::uint8_t fill_attr = ATTR_NORMAL;
  std::uint8_t current_attr = ATTR_NORMAL;
  std::uint8_t origin_row = 0;
  std::uint8_t origin_col = 0;
  // The character of the field being edited that the next typed key replaces.
  std::int16_t edit_position = 0;
};

}  // namespace screen
