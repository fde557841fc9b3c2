#pragma once
#include <cstdint>

#include "grid/grid_layout.h"

namespace grid {

struct GridState {
  std::int16_t current_student = 1;     // 0 on the class name or a header line
  std::int16_t current_assignment = 1;  // 0 on the class name or the names column
  std::int16_t first_visible_student = 1;
  std::int16_t first_visible_assignment = 1;
  LayoutKind layout = LayoutKind::normal;
  std::int16_t codes_shown = 0;  // F8: secret codes instead of names
};

}  // namespace grid
