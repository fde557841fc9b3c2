#pragma once
#include <cstdint>

namespace averaging {

// The one way typed number texts become values: skip blanks, tabs and plus
// signs, then at most one minus sign, then digits up to the first
// non-digit. No digits reads as 0; digits accumulate modulo 65536.
std::int16_t read_number(const char* text);

}  // namespace averaging
