/*
 * Converts letters to percentages and averages to letters, with indexes running from the best
 * grade at 0 to F at 12. A letter's index is worked out from its characters and looked up
 * directly, while an average is placed by searching the other table upwards from F.
 */
#include "averaging/clamped_arithmetic.h"
#include "averaging/grade_values.h"

namespace averaging {

namespace {

constexpr const char* LETTER_LABELS[storage::EQUIVALENTS_COUNT] = {
    "  A+", "  A",  "  A-", "  B+", "  B",  "  B-", "  C+",
    "  C",  "  C-", "  D+", "  D",  "  D-", "  F",
};
constexpr const char* EXCUSED_LABEL = "  X";
constexpr int F_INDEX = 12;

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

// Lets e through; letter_value then refuses it.
bool is_letter(char c) {
  return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::int16_t letter_value(const storage::EquivalentsTable& letter_to_percent, const char* text) {
  while (*text == ' ') ++text;
  const char letter = lower(text[0]);
  if (letter < 'a' || letter > 'f' || letter == 'e') return GRADE_ERROR;
  int index = F_INDEX;
  if (letter != 'f') {
    // Each letter has three places with the plain one in the middle: b gives 4, b+ 3 and b- 5. F
    // has one place, and a sign after it is ignored.
    index = 3 * (letter - 'a') + 1;
    if (text[1] == '+') --index;
    if (text[1] == '-') ++index;
  }
  const int tenths = letter_to_percent.values[index].get();
  return static_cast<std::int16_t>(rounded_quotient(tenths, 10));
}

int letter_index(const storage::EquivalentsTable& percent_to_letter, std::int16_t average) {
  // Entries act as upper limits. If F's is 599, an average of 599 stays F and 600 climbs; anything
  // above the table ends at index 0.
  int index = F_INDEX;
  while (percent_to_letter.values[index].get() < average && index > 0) --index;
  return index;
}

const char* letter_label(const storage::EquivalentsTable& percent_to_letter, std::int16_t average) {
  if (average == GRADE_EXCUSED) return EXCUSED_LABEL;
  return LETTER_LABELS[letter_index(percent_to_letter, average)];
}

const char* letter_label_of_index(int index) {
  return LETTER_LABELS[index];
}

}  // namespace averaging
