#pragma once
#include <cstdint>

#include "storage/class_record.h"

namespace averaging {

inline constexpr std::int16_t MODE_PERCENTAGE = 0;
inline constexpr std::int16_t MODE_POINTS = 1;

// The equivalents editor between keys. `table` and `before_edit` belong to
// one editing session, which lasts from Return in the table choice until
// Return in the editor (kept) or the table choice showing again (undone).
struct EditorState {
  std::int16_t table = 0;  // index of the disk equivalents table being edited
  std::int16_t row = 8;    // screen row; letter index = row - 8
  char field[5] = {};      // four digits being typed, tenths of a percent
  bool session_open = false;
  std::int16_t before_edit[storage::EQUIVALENTS_COUNT] = {};
};

// What the statistics window shows: one assignment, or the students'
// averages over the selected term.
struct StatisticsView {
  bool averages = false;
  std::int16_t assignment = 1;
};

struct AveragingState {
  std::int16_t mode = MODE_PERCENTAGE;  // copied from diskeq at start
  std::int16_t selected_term = 0;       // 0 all grades, 1..9
  std::int16_t menu_selection = 0;
  std::int16_t averaging_range[2] = {1, 2};  // first and last assignment averaged
  std::int16_t averages[49] = {};            // 0: class average; tenths of a percent
  std::int32_t possible_points_totals[49] = {};
  std::int32_t score_points_totals[49] = {};
  std::int16_t table_choice = 0;  // 0 letter-to-percent, 1 percent-to-letter
  EditorState editor;
  StatisticsView statistics;
};

}  // namespace averaging
