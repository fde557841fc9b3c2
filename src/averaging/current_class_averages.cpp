/*
 * Computes the averages of the current class and leaves them in the app's state for the screens.
 * The selected term first becomes a range of assignments, then the averages are computed from the
 * app's inputs and copied into the shared tables together with the dropped and missing sets.
 * Refusals are turned into messages here, and the outcome tells the caller whether it can go on.
 */
#include "averaging/current_class_averages.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "app.h"
#include "averaging/average_computation.h"
#include "averaging/averaging_state.h"
#include "averaging/class_options_state.h"
#include "averaging/settings_in_force.h"
#include "grid/grid_drawing.h"
#include "grid/grid_navigation.h"
#include "screen/message_line.h"
#include "screen/number_text.h"
#include "shell/handler_stack.h"
#include "storage/storage_state.h"

namespace averaging {

namespace {

constexpr const char* AVERAGE_FOR_TERM = "AVERAGE FOR TERM ";
constexpr const char* AVERAGE_FOR_ALL_GRADES = "AVERAGE FOR ALL GRADES";
constexpr const char* ZERO_POINTS = "Error: Zero pts in assignment ";
constexpr const char* LETTER_GRADES_WITH_POINTS = "Can't use letter grades with points.";

void show_range(App& app, int term) {
  // Any term below 1 stands for all grades.
  if (term < 1) {
    screen::show_message(app, AVERAGE_FOR_ALL_GRADES);
    return;
  }
  char text[32];
  // The term is written as one character, so it must be 1 to 9: '0' + 3 gives '3'.
  std::snprintf(text, sizeof text, "%s%c", AVERAGE_FOR_TERM, '0' + term);
  screen::show_message(app, text);
}

void show_zero_points(App& app, int a) {
  char number[4];
  screen::format_number(static_cast<std::int16_t>(a), number, 2, 0);
  char text[48];
  std::snprintf(text, sizeof text, "%s%s", ZERO_POINTS, number);
  screen::show_message(app, text);
}

void refuse_letter_under_points(App& app) {
  // What valuing the letter shows; the refusal replaces it.
  screen::show_message(app, LETTER_WITH_POINTS);
  shell::return_to_grid(app);
  grid::redraw_grid_screen(app);
  screen::show_message(app, LETTER_GRADES_WITH_POINTS);
  grid::place_grade_cursor(app);
}

// All the tables are replaced together, so the dropped and missing sets match the averages beside
// them. The lengths come from the result, and the app's arrays must be at least as long.
void keep(App& app, const AverageResult& result) {
  AveragingState& av = app.averaging;
  std::copy(std::begin(result.dropped), std::end(result.dropped), app.class_options.dropped);
  std::copy(std::begin(result.missing), std::end(result.missing), app.class_options.missing);
  std::copy(std::begin(result.averages), std::end(result.averages), av.averages);
  std::copy(std::begin(result.possible_points_totals), std::end(result.possible_points_totals),
            av.possible_points_totals);
  std::copy(std::begin(result.score_points_totals), std::end(result.score_points_totals),
            av.score_points_totals);
}

}  // namespace

int set_averaging_range(App& app) {
  AveragingState& av = app.averaging;
  const TermRange range = term_range(app.storage.record, av.selected_term);
  if (!range.exists) return 1;
  if (range.named) show_range(app, av.selected_term);
  av.averaging_range[0] = range.first;
  av.averaging_range[1] = range.last;
  return 0;
}

int fill_averages_table(App& app) {
  const AverageResult result = compute_averages(average_inputs(app));
  // Kept before the refusal is looked at, so that no averages of an earlier computation remain in
  // the table after one.
  keep(app, result);
  switch (result.refusal) {
    case AverageRefusal::none:
      break;
    // Shows its message but still ends in 0, so compute_current_averages reports this case as
    // computed.
    case AverageRefusal::zero_points:
      show_zero_points(app, result.zero_points_assignment);
      break;
    case AverageRefusal::letter_under_points:
      refuse_letter_under_points(app);
      return GRADE_LETTER_UNDER_POINTS;
  }
  return 0;
}

AveragesOutcome compute_current_averages(App& app) {
  // Must succeed before the table is filled, because a failure leaves the earlier range in place.
  if (set_averaging_range(app) != 0) return AveragesOutcome::too_many_terms;
  if (fill_averages_table(app) != 0) return AveragesOutcome::refused;
  return AveragesOutcome::computed;
}

}  // namespace averaging
