#pragma once
#include "averaging/averaging_state.h"
#include "averaging/statistics.h"

struct App;

// The statistics of the current class by the settings in force, as the
// lines of text the statistics window shows and korva stats prints.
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

// The assignment of the view is kept within those in use.
StatisticsText statistics_text(const App& app, const StatisticsView& view);
// "A+" .. "F".
const char* letter_name(int index);

}  // namespace averaging
