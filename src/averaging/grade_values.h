#pragma once
#include <cstdint>

#include "averaging/averaging_state.h"
#include "storage/class_record.h"
#include "storage/disk_files.h"

namespace averaging {

// Grade-value marks returned instead of a value.
inline constexpr std::int16_t GRADE_BLANK = 0;
inline constexpr std::int16_t GRADE_ERROR = -1;
inline constexpr std::int16_t GRADE_EXCUSED = -2;
inline constexpr std::int16_t GRADE_LETTER_UNDER_POINTS = -3;

// Shown by the caller that values a letter grade under points averaging.
inline constexpr const char* LETTER_WITH_POINTS = "Can't use letter with points";

// What a grade's value depends on besides its text: the averaging mode and
// the letter-to-percent table in force.
struct GradeScale {
  std::int16_t mode = MODE_PERCENTAGE;
  storage::EquivalentsTable letter_to_percent{};
};

// The possible points of assignment a as a whole number.
std::int16_t possible_points(const storage::ClassRecord& record, int a);
// The value of a grade cell of an assignment of the given possible points,
// or a mark.
std::int16_t value_of_cell(const GradeScale& scale, const char* cell, std::int16_t possible);
// The value of a grade text: whole percent under percentage averaging,
// points under points averaging, limited to 16 bits. A score or points
// missed in an assignment of 0 possible points has no percentage and is an
// error.
std::int16_t value_of_grade_text(const GradeScale& scale, std::int16_t possible, const char* text);
bool is_letter(char c);
// Whether a grade cell holds nothing but blanks (after a makeup mark).
bool is_blank_cell(const char* cell);
// Whole percent worth of a letter grade text, or -1.
std::int16_t letter_value(const storage::EquivalentsTable& letter_to_percent, const char* text);
// The letter index 0 (A+) .. 12 (F) an average in tenths earns.
int letter_index(const storage::EquivalentsTable& percent_to_letter, std::int16_t average);
// "  A+" .. "  F", or "  X" for an excused average.
const char* letter_label(const storage::EquivalentsTable& percent_to_letter, std::int16_t average);
// The label of letter index 0 (A+) .. 12 (F).
const char* letter_label_of_index(int index);

}  // namespace averaging
