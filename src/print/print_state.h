#pragma once
#include <cstddef>
#include <cstdint>

namespace print {

inline constexpr int REPORT_CARD_CLASSES = 20;
// Low average limits in tenths of a percent: the one that lets every student
// with an average through, and the one the low-grade prompt starts with.
inline constexpr std::int16_t NO_LOW_LIMIT = 10000;
inline constexpr std::int16_t DEFAULT_LOW_LIMIT = 700;
// Bytes of a report gathered before they go to the printer in one write.
inline constexpr std::size_t PRINT_BUFFER_SIZE = 16384;

struct PrintState {
  // The highlighted print-menu entry 0..12; F4 reopens the menu on it.
  std::int16_t selected_report = 0;
  // First assignment of a grade sheet or posting.
  std::int16_t first_print_assignment = 1;
  char start_field[3] = {'0', '1', '\0'};
  // Tenths of a percent; the low-grade reports print students at or under it.
  std::int16_t low_average_limit = 700;
  char low_average_field[6] = {};

  // Report cards: row n holds, for every student s of the current class, the
  // average of the student with the same name key in class n, where found.
  std::int16_t report_card_averages[REPORT_CARD_CLASSES + 1][49] = {};
  bool report_card_found[REPORT_CARD_CLASSES + 1][49] = {};
  // Class n was found, had students and could be averaged.
  bool report_card_class_gathered[REPORT_CARD_CLASSES + 1] = {};
  // Class n was skipped by the running sweep (or report-card gathering):
  // the selected term is beyond its terms.
  bool term_missing_in_class[REPORT_CARD_CLASSES + 1] = {};

  // The print job of the running report: begun at its first byte.
  bool job_open = false;
  // Sticky until the next report starts: a write, begin or end failed.
  bool printer_failed = false;
  // Esc was pressed while the printer waited for its destination.
  bool printer_given_up = false;
  // What the report printed since the last write to the printer: the
  // first pending_size bytes (the rest is never read, so never cleared,
  // and costs no memory until a report prints).
  char pending[PRINT_BUFFER_SIZE];
  std::size_t pending_size = 0;
};

}  // namespace print
