/*
 * Supplies the pieces that reports share: page header, assignment column heads, term line, options
 * mark and legends. The place functions only write into a line the caller owns and later sends,
 * while the print functions build and send their own lines. set_report_range settles the averaging
 * range, and the grade tests read the marks kept in the class options.
 */
#include "print/report_blocks.h"

#include <string>
#include <utility>

#include "app.h"
#include "averaging/averaging_state.h"
#include "averaging/class_options_state.h"
#include "averaging/current_class_averages.h"
#include "averaging/settings_in_force.h"
#include "print/print_date.h"
#include "print/print_line.h"
#include "screen/message_line.h"
#include "storage/storage_state.h"

namespace print {

namespace {

constexpr const char* AVERAGE_FOR_TERM = "AVERAGE FOR TERM";
constexpr const char* AVERAGE_ALL_GRADES = "AVERAGE ALL GRADES";
constexpr const char* CLASS_NAME_LABEL = "CLASS NAME: ";
constexpr const char* PRINTED = "PRINTED ";
constexpr const char* PAGE = "PAGE ";
constexpr const char* WEIGHT_LABEL = "wt";
constexpr const char* POINTS_LABEL = "pts";

constexpr const char* DROPPED_LEGEND = "  # DROPPED";
constexpr const char* MISSING_LEGEND = "M: MISSING WORK, COUNTED AS ZERO";
constexpr const char* WITHDRAWN_LEGEND = "W: WITHDRAWN, NOT IN THE CLASS AVERAGE";

constexpr int TERM_TEXT_OFFSET = 3;
constexpr int TERM_DIGIT_OFFSET = 20;

}  // namespace

void place_term_line(App& app, PrintLine& line, int start_column) {
  const int term = app.averaging.selected_term;
  // One digit is all the layout has room for. With start column 10 the text fills columns 13 to 28
  // and the digit goes to 30; a term outside 1..9 gets the all-grades text.
  if (term >= 1 && term <= 9) {
    line.place(start_column + TERM_TEXT_OFFSET, AVERAGE_FOR_TERM);
    const char digit[] = {static_cast<char>('0' + term), '\0'};
    line.place(start_column + TERM_DIGIT_OFFSET, digit);
  } else {
    line.place(start_column + TERM_TEXT_OFFSET, AVERAGE_ALL_GRADES);
  }
}

void place_class_name(App& app, PrintLine& line, int column) {
  // Slot 0 of the names holds the class name; students count from 1.
  const auto& name = app.storage.record.names[0];
  line.place_field(column, name, NAME_LENGTH);
}

bool points_averaging(const App& app) {
  return app.averaging.mode == averaging::MODE_POINTS;
}

void place_print_date(App& app, PrintLine& line) {
  char date[DATE_TEXT_SIZE];
  date_text(app, date);
  line.place(40, PRINTED);
  line.place(49, date);
}

bool place_options_mark(App& app, PrintLine& line, int column, bool dropped_legend) {
  const averaging::GradingOptions& options = averaging::grading_options(app);
  std::string mark = averaging::options_mark(options);
  // An empty mark leaves the line untouched, and the false result tells the caller so.
  if (mark.empty()) return false;
  if (dropped_legend && options.drop_lowest > 0) mark += DROPPED_LEGEND;
  line.place(column, mark.c_str());
  return true;
}

bool grade_dropped(const App& app, int a, int s) {
  // Assignment a has bit a - 1, so assignment 3 is found by shifting 2 places. The range test runs
  // first because a = 0 would shift by a negative count; such numbers count as not dropped.
  return a >= 1 && a <= storage::MAX_ASSIGNMENTS && (app.class_options.dropped[s] >> (a - 1) & 1);
}

bool grade_missing(const App& app, int a, int s) {
  return a >= 1 && a <= storage::MAX_ASSIGNMENTS && (app.class_options.missing[s] >> (a - 1) & 1);
}

void print_legends(App& app, PageMarks marks) {
  // Without marks not even the separating line end is printed.
  if (!marks.missing && !marks.withdrawn) return;
  line_ends(app, 1);
  PrintLine line;
  for (const auto& [shown, legend] :
       {std::pair{marks.missing, MISSING_LEGEND}, std::pair{marks.withdrawn, WITHDRAWN_LEGEND}}) {
    if (!shown) continue;
    line.place(0, legend);
    // Sending also blanks the line, so the second legend starts clean in the same PrintLine.
    send_line(app, line, 1);
  }
}

bool set_report_range(App& app) {
  if (averaging::set_averaging_range(app) == 0) return true;
  screen::show_message(app, averaging::TOO_MANY_TERMS_SELECTED);
  return false;
}

void print_page_header(App& app, int page) {
  PrintLine line;
  line.place(0, CLASS_NAME_LABEL);
  place_class_name(app, line, 12);
  place_print_date(app, line);
  line.place(65, PAGE);
  // Placed last because its terminating zero ends the line right after the page number, without
  // trailing blanks.
  line.put_number_cut(71, static_cast<std::int16_t>(page), 2, 0);
  send_line(app, line, 2);
}

void print_assignment_headers(App& app, int count, int first, int start_column, int step) {
  PrintLine numbers;
  PrintLine titles;
  PrintLine weights;
  for (int k = 0; k < count; ++k) {
    // Each assignment gets a block of step columns across all three lines: with first 4, start 20
    // and step 20, k = 2 puts assignment 6 at column 60. Within a block texts go left to right,
    // since placing one also blanks the column after it. The caller must keep first + count - 1
    // within the headers.
    const int a = first + k;
    const int x = start_column + step * k;
    const storage::AssignmentHeader& h = app.storage.record.headers[a];
    numbers.place_number(x, static_cast<std::int16_t>(a), 2, 0);
    numbers.place(x + 3, ")");
    numbers.place_field(x + 7, h.date, sizeof h.date - 1);
    titles.place_field(x, h.title, sizeof h.title - 1);
    weights.place(x, WEIGHT_LABEL);
    weights.place_number(x + 3, h.weight.get(), 3, 1);
    weights.place(x + 9, POINTS_LABEL);
    weights.place_field(x + 13, h.points, sizeof h.points - 1);
  }
  send_line(app, numbers, 1);
  send_line(app, titles, 1);
  send_line(app, weights, 1);
}

}  // namespace print
