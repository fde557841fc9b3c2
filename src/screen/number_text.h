#pragma once
#include <cstdint>

namespace screen {

// Fixed-width text of a 16-bit value: leading zeros blanked, an optional
// decimal point before the last digit, "ERR" for -1 or a value too wide,
// three blanks for 0 or -2. The buffer needs width + 2 characters.
void format_number(std::int16_t value, char* text, int width, int decimals);

// A 32-bit points total in a 5-digit field: as format_number for values that
// fit 16 bits, the true value up to 99,999, "ERR" beyond or below zero.
void format_points_total(std::int32_t total, char* text);

}  // namespace screen
