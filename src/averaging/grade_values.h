#pragma once
#include <cstdint>

struct App;

namespace averaging {

// Grade-value marks returned instead of a value.
inline constexpr std::int16_t GRADE_BLANK = 0;
inline constexpr std::int16_t GRADE_ERROR = -1;
inline constexpr std::int16_t GRADE_EXCUSED = -2;
inline constexpr std::int16_t GRADE_LETTER_UNDER_POINTS = -3;

// 0 standard, 2 disk-customised, 4 the class's own equivalents.
int equivalents_selector(const App& app);
// The value of the grade cell of assignment a and student s, or a mark.
std::int16_t grade_value(App& app, int a, int s);
// The same for a cell whose assignment's possible points are already read
// (the averaging reads them once per assignment, not once per cell).
std::int16_t value_of_cell(App& app, const char* cell, std::int16_t possible);
// The value of a grade text of assignment a (for its possible points).
// Whole percent under percentage averaging, points under points averaging,
// limited to 16 bits. A score or points missed in an assignment of 0
// possible points has no percentage and is an error.
std::int16_t value_of_grade_text(App& app, int a, const char* text);
// The possible points of assignment a as a whole number.
std::int16_t possible_points(const App& app, int a);
bool is_letter(char c);
// Whole percent worth of a letter grade text, or -1.
std::int16_t letter_value(const App& app, const char* text);
// "  A+" .. "  F", or "  X" for an excused average.
const char* letter_label(const App& app, std::int16_t average);
// The label of letter index 0 (A+) .. 12 (F).
const char* letter_label_of_index(int index);

}  // namespace averaging
