#pragma once
#include <cstdint>

namespace averaging {

struct AveragingState {
  std::int16_t mode = 0;           // 0 percentage, 1 points; copied from diskeq at start
  std::int16_t selected_term = 0;  // 0 all grades, 1..9
  std::int16_t menu_selection = 0;
  std::int16_t averaging_range[2] = {1, 2};  // first and last assignment averaged
  std::int16_t averages[49] = {};            // 0: class average; tenths of a percent
  std::int32_t possible_points_totals[49] = {};
  std::int32_t score_points_totals[49] = {};
};

}  // namespace averaging
