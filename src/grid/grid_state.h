#pragma once
#include <cstdint>

#include "grid/grid_layout.h"

namespace grid {

// A position on the grid with the scrolling and write origin that show it.
struct GridPlace {
  std::int16_t student = 1;
  std::int16_t assignment = 1;
  std::int16_t first_visible_student = 1;
  std::int16_t first_visible_assignment = 1;
  std::uint8_t origin_row = 0;
  std::uint8_t origin_col = 0;
};

// The grade cell typed into last, until the cursor leaves it; class 0 for
// none.
struct TypedCell {
  int class_number = 0;
  std::int16_t student = 0;
  std::int16_t assignment = 0;
};

// The curve window (Ctrl-K) between keys.
struct CurveWindowState {
  std::int16_t assignment = 1;
  std::int16_t row = 0;     // the row chosen: a method, or extra credit
  std::int16_t method = 0;  // the method row last chosen, which Return applies
  std::int16_t add_points = 0;
  std::int16_t mean_percent = 0;
  bool extra_credit = false;
  bool fresh = true;  // the next digit starts the row's number afresh
};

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
  // Where the find-student prompt found the cursor, for Esc to go back.
  GridPlace before_find;
  TypedCell typed_cell;
  CurveWindowState curve;
};

}  // namespace grid
