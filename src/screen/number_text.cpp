/*
 * Turns numbers into fixed-width field text in a caller's buffer, with the wider points totals
 * handed to the 16-bit formatter whenever they fit it.
 */
#include "screen/number_text.h"

#include <cstdio>
#include <cstring>

namespace screen {

void format_number(std::int16_t value, char* text, int width, int decimals) {
  text[width + decimals] = '\0';
  int scale = 1;
  // Scale is the weight of the first digit: for width 3 it is 100, so 999 fits and 1000 / 100 = 10
  // is too wide.
  for (int i = 1; i < width; ++i) scale *= 10;
  // Values below -2 have no text of their own; they show as an error.
  if (value == -1 || value < -2 || value / scale >= 10) {
    std::memcpy(text, "ERR", 4);
  } else if (value == 0 || value == -2) {
    std::memcpy(text, "   ", 4);
  } else {
    int rest = value;
    for (int i = 0; i < width; ++i) {
      text[i] = static_cast<char>('0' + rest / scale);
      rest %= scale;
      scale /= 10;
    }
  }
  // For 57 in width 3, "057" becomes "05.7", and the blanking below leaves " 5.7".
  if (decimals == 1) {
    text[width] = text[width - 1];
    text[width - 1] = '.';
  }
  for (char* p = text; *p == '0' || *p == ' '; ++p) *p = ' ';
}

void format_points_total(std::int32_t total, char* text) {
  constexpr std::int32_t LARGEST_SHOWN = 99999;
  if (total <= 32767 && total >= -2) {
    format_number(static_cast<std::int16_t>(total), text, 5, 0);
  } else if (total < 0 || total > LARGEST_SHOWN) {
    std::memcpy(text, "ERR", 4);
  } else {
    std::snprintf(text, 6, "%5d", static_cast<int>(total));
  }
}

}  // namespace screen
