/*
 * Turns the text of a grade cell into a number or one of the marks. value_of_cell takes the cell's
 * characters and deals with excused grades and the makeup mark; value_of_grade_text then reads
 * points missed, a letter or a score and scales it by the averaging mode.
 */
#include "averaging/grade_values.h"

#include <cstring>

#include "averaging/clamped_arithmetic.h"
#include "averaging/number_reading.h"

namespace averaging {

namespace {

constexpr int CELL_CHARACTERS = 3;
constexpr char MAKEUP_MARK = '*';
// Digits beyond this cannot come from a cell; the limit keeps the number
// and its percentage within 32 bits on longer texts.
constexpr std::int32_t DIGITS_LIMIT = 1000000;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

const char* skip_blanks(const char* p) {
  while (*p == ' ') ++p;
  return p;
}

std::int32_t read_digits(const char*& p) {
  std::int32_t value = 0;
  for (; is_digit(*p); ++p) {
    // Further digits are passed over but not added, so the value stays at most 9,999,999, and 100
    // times that still fits.
    if (value < DIGITS_LIMIT) value = value * 10 + (*p - '0');
  }
  return value;
}

// Points under points averaging, else their percentage of the possible.
std::int16_t scored(const GradeScale& scale, std::int32_t points, std::int32_t possible) {
  if (scale.mode == MODE_POINTS) return clamp_to_16_bits(points);
  if (possible == 0) return GRADE_ERROR;
  // 17 points of 20 give 1700 / 20 = 85.
  return clamp_to_16_bits(rounded_quotient(points * 100, possible));
}

}  // namespace

std::int16_t value_of_grade_text(const GradeScale& scale, std::int16_t possible, const char* text) {
  const char* p = skip_blanks(text);
  // A score of 0 has the same value as this mark; is_blank_cell tells them apart.
  if (*p == '\0') return GRADE_BLANK;
  const char* letter = nullptr;
  bool missed = false;
  std::int32_t number = 0;
  if (*p == '-') {
    ++p;
    missed = true;
    // "-5" of 20 possible points scores 15; a lone "-" misses nothing.
    number = read_digits(p);
  } else if (is_letter(*p)) {
    if (scale.mode == MODE_POINTS) return GRADE_LETTER_UNDER_POINTS;
    // The pointer stays on the letter, so that letter_value sees the sign after it.
    letter = p++;
    if (*p == '-' || *p == '+' || *p == ' ') {
      ++p;
    } else if (*p != '\0') {
      return GRADE_ERROR;
    }
  } else if (is_digit(*p)) {
    number = read_digits(p);
  } else {
    return GRADE_ERROR;
  }
  if (*skip_blanks(p) != '\0') return GRADE_ERROR;
  if (letter != nullptr) return letter_value(scale.letter_to_percent, letter);
  return scored(scale, missed ? possible - number : number, possible);
}

std::int16_t possible_points(const storage::ClassRecord& record, int a) {
  char text[sizeof(storage::AssignmentHeader::points) + 1] = {};
  std::memcpy(text, record.headers[a].points, sizeof record.headers[a].points);
  return read_number(text);
}

std::int16_t value_of_cell(const GradeScale& scale, const char* cell, std::int16_t possible) {
  // The three character positions, whatever a file left in the fourth.
  char text[CELL_CHARACTERS + 1] = {cell[0], cell[1], cell[2], '\0'};
  for (int i = 0; i < CELL_CHARACTERS; ++i) {
    // An x in any position excuses the grade, even beside digits.
    if (text[i] == 'x' || text[i] == 'X') return GRADE_EXCUSED;
  }
  return value_of_grade_text(scale, possible, text[0] == MAKEUP_MARK ? text + 1 : text);
}

bool is_blank_cell(const char* cell) {
  int i = cell[0] == MAKEUP_MARK ? 1 : 0;
  while (i < CELL_CHARACTERS && cell[i] == ' ') ++i;
  return i == CELL_CHARACTERS || cell[i] == '\0';
}

}  // namespace averaging
