/*
 * Lays out the statistics as fixed lines of text, plus the letter counts for a histogram.
 * statistics_text first brings the assignment into range, has figures_of choose between that
 * assignment and the averages of the selected term, then writes the heading, followed by either
 * the refusal or the counts and figures. Each item has its own line number, and lines not written
 * stay empty.
 */
#include "averaging/statistics_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "averaging/current_class_averages.h"

namespace averaging {

namespace {

constexpr const char* NO_ASSIGNMENTS = "NO ASSIGNMENTS IN USE";
constexpr const char* ZERO_POINTS = "ZERO POSSIBLE POINTS IN #%d";
constexpr const char* NO_GRADES = "NO GRADES TO COUNT";
constexpr int LABEL_OFFSET = 2;  // the letter labels start with two blanks

Statistics figures_of(const StatisticsInputs& in, const StatisticsView& view, int a) {
  Statistics none;
  if (a == 0) {
    none.refusal = StatisticsRefusal::no_assignments;
    return none;
  }
  if (!view.averages) return assignment_statistics(in.class_inputs, in.percent_to_letter, a);
  const TermRange range = term_range(in.class_inputs.record, in.selected_term);
  if (!range.exists) {
    none.refusal = StatisticsRefusal::no_such_term;
    return none;
  }
  // A copy, so that the term's range can replace the averaging range while the caller's inputs
  // stay as they are.
  AverageInputs inputs = in.class_inputs;
  inputs.first = range.first;
  inputs.last = range.last;
  return averages_statistics(inputs, in.percent_to_letter);
}

template <typename... Values>
void put_line(StatisticsText& text, int line, const char* format, Values... values) {
  // snprintf cuts a text that is too long to the size of the line, so no line overruns its array.
  std::snprintf(text.lines[line], sizeof text.lines[line], format, values...);
}

// "87.6 %", "-5.0 %" and the like, right-aligned after the label.
void put_percent(StatisticsText& text, int line, const char* label, std::int32_t tenths, int ties) {
  // The sign is written apart because the division drops it: -5 tenths has the whole part 0 yet
  // must read -0.5. Widening first keeps the magnitude of the smallest 32-bit value representable.
  const long long magnitude = std::llabs(static_cast<long long>(tenths));
  char number[16];
  std::snprintf(number, sizeof number, "%s%lld.%lld", tenths < 0 ? "-" : "", magnitude / 10,
                magnitude % 10);
  char shared[16] = "";
  if (ties > 0) std::snprintf(shared, sizeof shared, "  +%d", ties);
  // Label 9, number 7, a blank and the percent sign make 18 columns; two-digit ties such as +12
  // bring it to 23, within FIGURE_WIDTH.
  put_line(text, line, "%-9s%7s %%%s", label, number, shared);
}

void put_name(StatisticsText& text, int line, const storage::ClassRecord& record, int s) {
  put_line(text, line, "  %.20s", record.names[s]);
}

void put_refusal(StatisticsText& text, const Statistics& st) {
  switch (st.refusal) {
    case StatisticsRefusal::none:
      return;
    case StatisticsRefusal::no_assignments:
      put_line(text, 0, "%s", NO_ASSIGNMENTS);
      return;
    case StatisticsRefusal::no_such_term:
      put_line(text, 2, "%s", TOO_MANY_TERMS_SELECTED);
      return;
    case StatisticsRefusal::zero_points:
      // ZERO_POINTS is itself the format, since it holds the place for the assignment number.
      put_line(text, 2, ZERO_POINTS, st.zero_points_assignment);
      return;
    case StatisticsRefusal::letter_under_points:
      put_line(text, 2, "%s", LETTER_WITH_POINTS);
      return;
  }
}

}  // namespace

StatisticsText statistics_text(const StatisticsInputs& inputs, const StatisticsView& view) {
  StatisticsText text;
  const storage::ClassRecord& record = inputs.class_inputs.record;
  const int assignments = storage::number_of_assignments(record);
  // With 5 assignments in use the bounds are 1 and 5; with none both are 0, and figures_of turns
  // an a of 0 into no_assignments.
  const int a = std::clamp<int>(view.assignment, std::min(assignments, 1), assignments);
  const Statistics st = figures_of(inputs, view, a);

  if (view.averages) {
    const int term = inputs.selected_term;
    if (term == 0) put_line(text, 0, "%s", "AVERAGES, ALL GRADES");
    if (term != 0) put_line(text, 0, "AVERAGES, TERM %d", term);
    put_line(text, 1, "%s AVERAGING",
             inputs.class_inputs.scale.mode == MODE_POINTS ? "POINTS" : "PERCENTAGE");
  } else if (a != 0) {
    put_line(text, 0, "#%d OUT OF %d POINTS", a, possible_points(record, a));
    put_line(text, 1, "%.20s", record.headers[a].title);
  }
  // Returning here leaves has_histogram false and the letter counts zero.
  if (st.refusal != StatisticsRefusal::none) {
    put_refusal(text, st);
    return text;
  }

  if (view.averages) {
    put_line(text, 2, "%-8s%2d   %-8s%2d", "COUNTED", st.counted, "EXCUSED", st.excused);
    put_line(text, 3, "%-8s%2d", "ERRORS", st.errors);
  } else {
    put_line(text, 2, "%-8s%2d   %-8s%2d", "COUNTED", st.counted, "BLANK", st.blank);
    put_line(text, 3, "%-8s%2d   %-8s%2d", "EXCUSED", st.excused, "MAKEUP", st.makeup);
    if (inputs.class_inputs.options.marks_missing()) {
      put_line(text, 4, "%-8s%2d   %-8s%2d", "ERRORS", st.errors, "MISSING", st.missing);
    } else {
      put_line(text, 4, "%-8s%2d", "ERRORS", st.errors);
    }
  }
  if (st.counted == 0) {
    put_line(text, 5, "%s", NO_GRADES);
  } else {
    put_percent(text, 5, "MEAN", st.mean, 0);
    put_percent(text, 6, "MEDIAN", st.median, 0);
    put_percent(text, 7, "STD DEV", st.deviation, 0);
    put_percent(text, 8, "HIGHEST", st.highest, st.highest_ties);
    put_name(text, 9, record, st.highest_student);
    put_percent(text, 10, "LOWEST", st.lowest, st.lowest_ties);
    put_name(text, 11, record, st.lowest_student);
  }
  // Also set when nothing was counted: largest is then 0, for which bar_length gives 0 steps.
  text.has_histogram = true;
  std::copy(std::begin(st.letters), std::end(st.letters), text.letters);
  text.largest = *std::max_element(std::begin(st.letters), std::end(st.letters));
  return text;
}

const char* letter_name(int index) {
  return letter_label_of_index(index) + LABEL_OFFSET;
}

}  // namespace averaging
