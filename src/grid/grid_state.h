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
  // The position and edit position as the grid handler left them after its
  // last key, to tell when something else has moved or used them since.
  std::int16_t handled_student = 1;
  std::int16_t handled_assignment = 1;
  std::int16_t handled_edit_position = 0;
};

}  // namespace grid
