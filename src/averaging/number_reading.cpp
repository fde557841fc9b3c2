/*
 * Reads a number digit by digit in 16-bit unsigned arithmetic.
 */
#include "averaging/number_reading.h"

namespace averaging {

std::int16_t read_number(const char* text) {
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '+') ++p;
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  std::uint16_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) value = static_cast<std::uint16_t>(value * 10 + (*p - '0'));
  if (negative) value = static_cast<std::uint16_t>(-value);
  // Values past 32767 come back wrapped: 40000 returns -25536, and -40000 returns 25536.
  return static_cast<std::int16_t>(value);
}

}  // namespace averaging
