#pragma once
#include "averaging/average_computation.h"
#include "averaging/averaging_state.h"
#include "averaging/statistics.h"

// The statistics of a class by the settings in force, as the lines of text
// the statistics window shows and korva stats prints.
namespace averaging {

inline constexpr int FIGURE_LINES = 12;
inline constexpr int FIGURE_WIDTH = 24;      // a heading or figure line
inline constexpr int STATISTICS_WIDTH = 50;  // a refusal may take the whole width

struct StatisticsText {
  // The heading (two lines), the counts, then the figures; code page 437.
  char lines[FIGURE_LINES][STATISTICS_WIDTH + 1] = {};
  bool has_histogram = false;  // false after a refusal
  int letters[LETTER_COUNT] = {};
  int largest = 0;  // the largest of the letter counts
};

// Everything the statistics depend on.
struct StatisticsInputs {
  AverageInputs class_inputs;  // over the averaging range
  const storage::EquivalentsTable& percent_to_letter;
  int selected_term = 0;  // of the students' averages
};

// The assignment of the view is kept within those in use.
StatisticsText statistics_text(const StatisticsInputs& inputs, const StatisticsView& view);
// "A+" .. "F".
const char* letter_name(int index);

}  // namespace averaging
