/*
 * Shows the statistics window and keeps its view, the chosen assignment and the switch to
 * averages, in app.averaging.statistics. open_statistics resets the view and pushes the handler
 * with its opener, which opens the window frame; the handler adjusts the view by key and calls
 * draw_statistics. Each drawing computes the figures afresh from the record and the settings, so
 * no earlier result has to be kept in step with them.
 */
#include "averaging/statistics_window.h"

#include <algorithm>
#include <cstdio>

#include "app.h"
#include "averaging/averaging_state.h"
#include "averaging/settings_in_force.h"
#include "averaging/statistics_text.h"
#include "grid/grid_state.h"
#include "screen/screen_buffer.h"
#include "screen/screen_services.h"
#include "screen/window.h"
#include "shell/handler_stack.h"
#include "storage/storage_state.h"

namespace averaging {

namespace {

constexpr int TOP = 5;
constexpr int LEFT = 27;
constexpr int BOTTOM = 22;
constexpr int RIGHT = 78;
constexpr int FIRST_ROW = 7;                             // below the title
constexpr int TEXT_COLUMN = 28;                          // the figures
// The columns follow from one another: rule at 52, letters at 54, bars at 57 to 73, counts at 75
// and 76, which leaves 77 blank before the right edge at 78.
constexpr int RULE_COLUMN = TEXT_COLUMN + FIGURE_WIDTH;  // between figures and bars
constexpr int LETTER_COLUMN = RULE_COLUMN + 2;
constexpr int BAR_COLUMN = LETTER_COLUMN + 3;
constexpr int BAR_CELLS = 17;
constexpr int COUNT_COLUMN = BAR_COLUMN + BAR_CELLS + 1;  // two digits, then one blank
constexpr int HINT_ROW = 20;

// Bars grow by half a cell: full blocks, then a left half block.
constexpr std::uint8_t FULL_BLOCK = 0xDB;
constexpr std::uint8_t LEFT_HALF_BLOCK = 0xDD;

constexpr const char* ASSIGNMENT_HINT = " \x1B \x1A ASSIGNMENT   TAB AVERAGES   ESC CLOSE ";
constexpr const char* AVERAGES_HINT = " TAB ASSIGNMENT   ESC CLOSE ";

void draw_histogram(App& app, const StatisticsText& text) {
  for (int i = 0; i < LETTER_COUNT; ++i) {
    const int row = FIRST_ROW + i;
    screen::set_cursor(app, row, RULE_COLUMN);
    screen::put_char(app, screen::BOX_VERTICAL);
    screen::set_cursor(app, row, LETTER_COLUMN);
    screen::put_text(app, letter_name(i));
    // Measured in half cells, 34 for a full bar: a count of 1 against a largest of 2 gives 17,
    // drawn as eight full blocks and one half block.
    const int halves = bar_length(text.letters[i], text.largest, 2 * BAR_CELLS);
    screen::set_cursor(app, row, BAR_COLUMN);
    for (int cell = 0; cell < halves / 2; ++cell) screen::put_char(app, FULL_BLOCK);
    if (halves % 2 == 1) screen::put_char(app, LEFT_HALF_BLOCK);
    char count[4];
    std::snprintf(count, sizeof count, "%2d", text.letters[i]);
    screen::set_cursor(app, row, COUNT_COLUMN);
    screen::put_text(app, count);
  }
}

}  // namespace

void open_statistics(App& app) {
  StatisticsView& view = app.averaging.statistics;
  view.averages = false;
  view.assignment = std::max<std::int16_t>(app.grid.current_assignment, 1);
  shell::push_handler_pair(app, statistics_handler, statistics_opener);
}

void statistics_opener(App& app, KeyCode key) {
  shell::open_window(app, key, TOP, LEFT, BOTTOM, RIGHT, screen::TITLE_STATISTICS);
}

void statistics_handler(App& app, KeyCode key) {
  StatisticsView& view = app.averaging.statistics;
  // With no assignments in use the view rests on 1, and statistics_text brings that down to 0
  // itself.
  const int assignments = storage::number_of_assignments(app.storage.record);
  // Kept within the assignments in use, which another screen may have changed.
  view.assignment =
      static_cast<std::int16_t>(std::clamp<int>(view.assignment, 1, std::max(assignments, 1)));
  switch (key) {
    case KEY_LEFT:
      // Leaves without a redraw, since the view does not change.
      if (view.averages || view.assignment <= 1) return;
      --view.assignment;
      break;
    case KEY_RIGHT:
      if (view.averages || view.assignment >= assignments) return;
      ++view.assignment;
      break;
    case KEY_TAB:
      view.averages = !view.averages;
      break;
    case KEY_NONE:
    case KEY_REFRESH:
      break;
    default:
      return;
  }
  draw_statistics(app);
}

void draw_statistics(App& app) {
  const StatisticsView& view = app.averaging.statistics;
  const StatisticsText text = statistics_text(statistics_inputs(app), view);
  // Cleared first because the new texts may be shorter than those they replace; stopping at RIGHT
  // - 1 spares the frame.
  screen::clear_rect(app, FIRST_ROW, TEXT_COLUMN, HINT_ROW, RIGHT - 1);
  for (int i = 0; i < FIGURE_LINES; ++i) {
    screen::set_cursor(app, FIRST_ROW + i, TEXT_COLUMN);
    screen::put_text(app, text.lines[i]);
  }
  // After a refusal the bar area stays free, because its text may take 50 columns, from 28 to 77.
  if (text.has_histogram) draw_histogram(app, text);
  screen::set_cursor(app, HINT_ROW, TEXT_COLUMN);
  screen::put_text_attr(app, screen::ATTR_REVERSE, view.averages ? AVERAGES_HINT : ASSIGNMENT_HINT);
}

}  // namespace averaging
