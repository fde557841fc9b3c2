#pragma once
#include <cstdint>

namespace averaging {

struct AveragingState {
  std::int16_t mode = 0;  // 0 percentage, 1 points
};

}  // namespace averaging
