#pragma once
#include <cstdint>

namespace utilities {

struct UtilitiesState {
  // Name key tables 0 and 1: entry s for student slot s, entry 0 the sort's
  // exchange space; 19 key bytes padded with zeros, byte 19 always zero.
  char name_keys[2][49][20] = {};
};

}  // namespace utilities
