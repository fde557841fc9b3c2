/*
 * Prints the class averages page from the averages table, where entry 0 is the class and entries
 * from 1 are its students. Both entry points, for the current class and for the sweep of all
 * classes, first set the report range, then fill the table, then print, and differ in how they
 * report a failure. The page is built row by row in a single line object that is sent after each
 * row.
 */
#include "print/class_averages_report.h"

#include "app.h"
#include "averaging/averaging_state.h"
#include "averaging/current_class_averages.h"
#include "averaging/settings_in_force.h"
#include "grid/grid_state.h"
#include "print/class_sweep.h"
#include "print/print_control.h"
#include "print/print_line.h"
#include "print/report_blocks.h"
#include "storage/class_record.h"
#include "storage/storage_state.h"

namespace print {

namespace {

constexpr const char* CLASS_NAME_LABEL = "CLASS NAME:";
constexpr const char* CLASS_AVERAGE_IS = "CLASS AVERAGE IS    %";
constexpr const char* AVERAGE_GRADE_IS = "AVERAGE GRADE IS      ";
constexpr const char* COLUMN_TITLES = "STUDENT             AVERAGE        GRADE ";
constexpr const char* POINTS_TITLES = "POSSIBLE PTS  SCORE PTS";

constexpr int CLASS_AVERAGE_COL = 18;
constexpr int STUDENT_AVERAGE_COL = 26;
constexpr int OPTIONS_MARK_COL = 26;
constexpr int WITHDRAWN_COL = 24;

// One student's line; true when it marks the student as one who has left.
bool print_student_line(App& app, PrintLine& line, int s, bool points) {
  const storage::ClassRecord& record = app.storage.record;
  // With codes shown, neither the number nor the name reaches the page.
  if (app.grid.codes_shown) {
    line.place_field(4, record.secret_codes[s], CODE_LENGTH);
  } else {
    line.place_field(0, record.student_numbers[s], NUMBER_LENGTH);
    line.place(2, ")");
    line.place_field(4, record.names[s], NAME_LENGTH);
  }
  const bool withdrawn = averaging::grading_options(app).is_withdrawn(s);
  if (withdrawn) line.place(WITHDRAWN_COL, WITHDRAWN_MARK);
  const std::int16_t average = app.averaging.averages[s];
  // A student without an average to show gets no percent sign, letter or points totals, but the
  // line is still sent.
  if (line.put_average_cut(STUDENT_AVERAGE_COL, average)) {
    line.place(31, "%");
    line.place(40, averaging::letter_in_force(app, average));
    if (points) {
      line.place_points_total(52, app.averaging.possible_points_totals[s]);
      line.place_points_total(64, app.averaging.score_points_totals[s]);
    }
  }
  send_line(app, line, 1);
  return withdrawn;
}

// Work of the all-classes sweep for one class.
SweepStep class_averages_of_visited_class(App& app) {
  draw_wait_box(app);
  // The sweep notes this class and goes on to the next.
  if (!set_report_range(app)) return SweepStep::term_missing;
  // A failure here ends the whole sweep, unlike a missing term.
  if (averaging::fill_averages_table(app) != 0) return SweepStep::restore;
  print_class_averages(app);
  return SweepStep::next_class;
}

}  // namespace

void print_class_averages(App& app) {
  const bool points = points_averaging(app);
  const std::int16_t class_average = app.averaging.averages[0];
  // Each row places only its own columns, so reusing this object relies on send_line leaving it
  // blank.
  PrintLine line;
  line_ends(app, 2);
  place_term_line(app, line, 0);
  place_options_mark(app, line, OPTIONS_MARK_COL);
  send_line(app, line, 1);

  line.place(0, CLASS_NAME_LABEL);
  place_class_name(app, line, 12);
  place_print_date(app, line);
  send_line(app, line, 2);

  line.place(0, CLASS_AVERAGE_IS);
  // The percent sign follows a real class average directly.
  if (line.put_average_cut(CLASS_AVERAGE_COL, class_average))
    line.place(CLASS_AVERAGE_COL + 5, "%");
  send_line(app, line, 1);

  line.place(0, AVERAGE_GRADE_IS);
  line.place(18, averaging::letter_in_force(app, class_average));
  send_line(app, line, 2);

  // Titles, dashes and student values share columns and must move together: from 5, AVERAGE starts
  // at 5 + 20 = 25 and GRADE at 5 + 35 = 40, where the letter is placed.
  line.place(5, COLUMN_TITLES);
  if (points) line.place(50, POINTS_TITLES);
  send_line(app, line, 1);

  line.fill(3, 21, '-');
  line.fill(25, 32, '-');
  line.fill(40, 44, '-');
  if (points) {
    line.fill(50, 61, '-');
    line.fill(65, 72, '-');
  }
  send_line(app, line, 1);

  const int students = storage::number_of_students(app.storage.record);
  PageMarks marks;
  for (int s = 1; s <= students; ++s) {
    // One student who has left is enough to set the mark, which the legends below the list are
    // printed from.
    if (print_student_line(app, line, s, points)) marks.withdrawn = true;
  }
  print_legends(app, marks);
  form_feed(app);
}

ReportEnd print_current_class_averages(App& app) {
  draw_wait_box(app);
  if (!set_report_range(app)) return ReportEnd::out_of_range;
  if (averaging::fill_averages_table(app) != 0) return ReportEnd::refused;
  print_class_averages(app);
  return ReportEnd::printed;
}

void print_all_class_averages(App& app) {
  // A false result needs nothing more here: no class was visited, and the failed save has left its
  // message on the message line.
  sweep_classes(app, class_averages_of_visited_class);
}

}  // namespace print
