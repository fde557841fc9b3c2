#include "averaging/average_computation.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "app.h"
#include "averaging/clamped_arithmetic.h"
#include "averaging/grade_values.h"
#include "grid/grid_drawing.h"
#include "grid/grid_navigation.h"
#include "screen/message_line.h"
#include "screen/number_text.h"
#include "shell/handler_stack.h"

namespace averaging {

namespace {

constexpr const char* AVERAGE_FOR_TERM = "AVERAGE FOR TERM ";
constexpr const char* AVERAGE_FOR_ALL_GRADES = "AVERAGE FOR ALL GRADES";
constexpr const char* ZERO_POINTS = "Error: Zero pts in assignment ";
constexpr const char* LETTER_GRADES_WITH_POINTS = "Can't use letter grades with points.";
constexpr char TERM_MARKER = '*';

using storage::MAX_ASSIGNMENTS;
using storage::MAX_STUDENTS;

void show_zero_points(App& app, int a) {
  char number[4];
  screen::format_number(static_cast<std::int16_t>(a), number, 2, 0);
  char text[48];
  std::snprintf(text, sizeof text, "%s%s", ZERO_POINTS, number);
  screen::show_message(app, text);
}

void refuse_letter_under_points(App& app) {
  shell::return_to_grid(app);
  grid::redraw_grid_screen(app);
  screen::show_message(app, LETTER_GRADES_WITH_POINTS);
  grid::place_grade_cursor(app);
}

}  // namespace

int set_averaging_range(App& app) {
  AveragingState& av = app.averaging;
  const storage::ClassRecord& record = app.storage.record;
  const int assignments = storage::number_of_assignments(record);
  if (assignments == 0) {
    av.averaging_range[0] = 1;
    av.averaging_range[1] = 2;
    return 0;
  }
  // 1, every term marker, the last assignment: term t runs from boundary
  // t-1 to boundary t.
  int boundaries[MAX_ASSIGNMENTS + 2];
  int count = 0;
  boundaries[count++] = 1;
  for (int a = 1; a <= assignments; ++a) {
    if (record.headers[a].title[0] == TERM_MARKER) boundaries[count++] = a;
  }
  boundaries[count++] = assignments;
  const int terms = count - 1;
  const int term = av.selected_term;
  if (term > terms) return 1;
  if (term >= 1) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%c", AVERAGE_FOR_TERM, '0' + term);
    screen::show_message(app, text);
    av.averaging_range[0] = static_cast<std::int16_t>(boundaries[term - 1]);
    av.averaging_range[1] = static_cast<std::int16_t>(boundaries[term]);
  } else {
    screen::show_message(app, AVERAGE_FOR_ALL_GRADES);
    av.averaging_range[0] = 1;
    av.averaging_range[1] = static_cast<std::int16_t>(assignments);
  }
  return 0;
}

int compute_averages(App& app) {
  AveragingState& av = app.averaging;
  const storage::ClassRecord& record = app.storage.record;
  const bool points = av.mode == MODE_POINTS;
  const int students = storage::number_of_students(record);
  std::fill(std::begin(av.averages), std::end(av.averages), 0);
  std::fill(std::begin(av.possible_points_totals), std::end(av.possible_points_totals), 0);
  std::fill(std::begin(av.score_points_totals), std::end(av.score_points_totals), 0);
  const int first = std::max<int>(av.averaging_range[0], 1);
  const int last = std::min<int>(av.averaging_range[1], MAX_ASSIGNMENTS);

  // What an assignment adds to the possible sum: its weight, or under
  // points averaging its weighted possible points.
  std::int64_t worth[MAX_ASSIGNMENTS + 1] = {};
  std::int16_t possible_of[MAX_ASSIGNMENTS + 1] = {};
  std::int64_t common_possible = 0;
  for (int a = first; a <= last; ++a) {
    const std::int16_t possible = possible_points(app, a);
    possible_of[a] = possible;
    if (possible == 0) {
      show_zero_points(app, a);
      return 0;
    }
    const std::int64_t weight = record.headers[a].weight.get();
    worth[a] = points ? possible * weight : weight;
    common_possible += worth[a];
  }

  std::int64_t score_sum[MAX_STUDENTS + 1] = {};
  std::int64_t possible_sum[MAX_STUDENTS + 1];
  bool has_error[MAX_STUDENTS + 1] = {};
  std::fill(std::begin(possible_sum), std::end(possible_sum), common_possible);
  for (int s = 1; s <= students; ++s) {
    for (int a = first; a <= last; ++a) {
      const std::int16_t value = value_of_cell(app, record.cells[a][s], possible_of[a]);
      if (value == GRADE_LETTER_UNDER_POINTS) {
        refuse_letter_under_points(app);
        return GRADE_LETTER_UNDER_POINTS;
      }
      if (value == GRADE_EXCUSED) {
        possible_sum[s] -= worth[a];
      } else if (value == GRADE_ERROR) {
        has_error[s] = true;
        break;
      } else {
        score_sum[s] += record.headers[a].weight.get() * std::int64_t{value};
      }
    }
  }

  std::int64_t class_sum = 0;
  for (int s = 1; s <= MAX_STUDENTS; ++s) {
    std::int16_t average;
    if (possible_sum[s] == 0) {
      average = GRADE_EXCUSED;
    } else if (has_error[s]) {
      average = GRADE_ERROR;
    } else {
      std::int64_t score = score_sum[s];
      if (points) {
        // Weights are tenths: the totals drop the fraction of the weighted points.
        av.score_points_totals[s] = clamp_to_32_bits(score / 10);
        av.possible_points_totals[s] = clamp_to_32_bits(possible_sum[s] / 10);
        score *= 100;
      }
      average = clamp_to_16_bits(rounded_quotient(score * 10, possible_sum[s]));
    }
    av.averages[s] = average;
    if (average != GRADE_ERROR && average != GRADE_EXCUSED) class_sum += average;
  }
  if (students != 0)
    av.averages[0] = clamp_to_16_bits(rounded_quotient<std::int64_t>(class_sum, students));
  return 0;
}

}  // namespace averaging
