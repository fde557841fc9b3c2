#pragma once
#include <cstdint>

#include "utilities/random_source.h"

namespace utilities {

struct UtilitiesState {
  // Name key tables 0 and 1: entry s for student slot s, entry 0 the sort's
  // exchange space; 19 key bytes padded with zeros, byte 19 always zero.
  char name_keys[2][49][20] = {};

  // The highlighted entry of the utilities menu; never reset, so the menu
  // reopens on the entry used last.
  std::int16_t menu_selection = 0;

  // The fill-numbers box: its two 2-character fields, the character of the
  // active field that the next typed one replaces, and the screen row of the
  // active field (the first number's or the count's).
  char first_number_field[3] = {};
  char count_field[3] = {};
  std::int16_t field_position = 0;
  std::int16_t active_field_row = 0;

  // The home class's roster while the copy utility has the target loaded:
  // the names and secret codes of students 1..48 (slot 0 unused).
  char roster_names[49][21] = {};
  char roster_codes[49][13] = {};

  // Where the disk's secret seed for the codes comes from the first time
  // codes are assigned. Tests put a fixed source here.
  RandomSource random_source = os_random;
};

}  // namespace utilities
