#include "print/student_report.h"

#include "app.h"
#include "averaging/averaging_settings.h"
#include "averaging/averaging_state.h"
#include "averaging/class_options_state.h"
#include "averaging/current_class_averages.h"
#include "averaging/settings_in_force.h"
#include "grid/grid_state.h"
#include "print/class_sweep.h"
#include "print/print_control.h"
#include "print/print_line.h"
#include "print/print_state.h"
#include "print/report_blocks.h"
#include "print/report_prompts.h"
#include "storage/class_record.h"
#include "storage/storage_state.h"

namespace print {

namespace {

constexpr const char* CLASS_NAME_LABEL = "CLASS NAME:";
constexpr const char* STUDENT_LABEL = "STUDENT:";
constexpr const char* POSSIBLE_PTS = "POSSIBLE PTS:";
constexpr const char* SCORE_PTS = "SCORE PTS:";
constexpr const char* AVERAGE_LABEL = "AVERAGE:";
constexpr const char* GRADE_LABEL = "GRADE:";

constexpr int GROUP = 4;
constexpr int GROUP_STEP = 20;
constexpr int GRADE_COL = 10;
// The page breaks after the group that begins with this assignment.
constexpr int PAGE_BREAK_AFTER = 29;
constexpr int GROUP_RULE = 78;
// A dropped grade is marked right after its three characters, as on the
// grade sheet; the mark fits the line in every column.
constexpr int DROPPED_MARK_OFFSET = static_cast<int>(CELL_LENGTH);
constexpr int OPTIONS_MARK_COL = 4;

// The groups of assignments with the student's grades; true when a grade
// is marked as missing work.
bool print_assignment_groups(App& app, int s) {
  const int first = app.averaging.averaging_range[0];
  const int last = app.averaging.averaging_range[1];
  bool marked_missing = false;
  PrintLine grades;
  for (int k = first; k <= last; k += GROUP) {
    const int count = k + GROUP - 1 <= last ? GROUP : (last - first + 1) % GROUP;
    print_assignment_headers(app, count, k, 0, GROUP_STEP);
    line_ends(app, 1);
    for (int i = 0; i < count; ++i) {
      grades.place_field(GRADE_COL + GROUP_STEP * i, app.storage.record.cells[k + i][s],
                         CELL_LENGTH);
      if (grade_missing(app, k + i, s)) {
        grades.place(GRADE_COL + GROUP_STEP * i, MISSING_GRADE_MARK);
        marked_missing = true;
      }
      if (grade_dropped(app, k + i, s)) {
        grades.place(GRADE_COL + DROPPED_MARK_OFFSET + GROUP_STEP * i, DROPPED_GRADE_MARK);
      }
    }
    send_line(app, grades, 1);
    if (k == PAGE_BREAK_AFTER) {
      form_feed(app);
      line_ends(app, 3);
    }
    repeat(app, '-', GROUP_RULE);
    line_ends(app, 1);
  }
  return marked_missing;
}

void print_result_lines(App& app, int s) {
  PrintLine line;
  // The name goes on whichever line is sent first: the points line under points averaging,
  // otherwise the average line.
  line.place_field(0, app.storage.record.names[s], NAME_LENGTH);
  if (points_averaging(app)) {
    line.place(20, POSSIBLE_PTS);
    line.place_points_total(34, app.averaging.possible_points_totals[s]);
    line.place(45, SCORE_PTS);
    line.place_points_total(56, app.averaging.score_points_totals[s]);
    send_line(app, line, 1);
  }
  const std::int16_t average = app.averaging.averages[s];
  line.place(20, AVERAGE_LABEL);
  line.place_number(29, average, 4, 1);
  line.place(35, "%");
  line.place(45, GRADE_LABEL);
  line.place(53, averaging::letter_in_force(app, average));
  send_line(app, line, 1);
}

// A student with an average at most the low average limit (which lets every
// graded student through when printing all students). An average of 0 is
// one of nothing graded, unless it is of missing work. A student who has
// left is in none of these lists.
bool under_low_limit(App& app, int s) {
  if (averaging::grading_options(app).is_withdrawn(s)) return false;
  const std::int16_t average = app.averaging.averages[s];
  const bool graded = average != 0 || app.class_options.missing[s] != 0;
  return graded && average <= app.print.low_average_limit;
}

void print_page_in_turn(App& app) {
  draw_name_box(app);
  // The averages were computed before the students were visited and
  // nothing has changed since.
  print_student_grades_page(app, false);
}

// Work of the low-grades sweep for one class.
SweepStep low_grades_of_visited_class(App& app) {
  // The range is tested here as well because print_students_grades answers true when it is
  // missing, which the sweep would take as next_class.
  if (!set_report_range(app)) return SweepStep::term_missing;
  return print_students_grades(app) ? SweepStep::next_class : SweepStep::finish;
}

}  // namespace

bool print_student_grades_page(App& app, bool compute_first) {
  if (compute_first && averaging::fill_averages_table(app) != 0) return false;
  const int s = app.grid.current_student;
  PrintLine line;
  place_term_line(app, line, 0);
  place_print_date(app, line);
  send_line(app, line, 2);

  line.place(3, CLASS_NAME_LABEL);
  place_class_name(app, line, 16);
  line.place(40, STUDENT_LABEL);
  line.place_field(50, app.storage.record.names[s], NAME_LENGTH);
  send_line(app, line, 1);

  line.fill(4, 67, '-');
  // A class with grading options shows them, and what marks a dropped
  // grade, on the blank line below.
  PrintLine mark;
  if (place_options_mark(app, mark, OPTIONS_MARK_COL, true)) {
    send_line(app, line, 1);
    send_line(app, mark, 1);
  } else {
    send_line(app, line, 2);
  }

  const bool marked_missing = print_assignment_groups(app, s);
  line_ends(app, 1);
  print_result_lines(app, s);
  print_legends(app, {.missing = marked_missing});
  form_feed(app);
  return true;
}

ReportEnd print_one_student(App& app) {
  if (!set_report_range(app)) return ReportEnd::out_of_range;
  draw_wait_box(app);
  line_ends(app, 3);
  return print_student_grades_page(app, true) ? ReportEnd::printed : ReportEnd::refused;
}

bool print_students_grades(App& app) {
  if (!set_report_range(app)) {
    // Nothing printed; the message stays over the grid.
    averaging::leave_to_grid(app);
    return true;
  }
  if (averaging::fill_averages_table(app) != 0) return false;
  const std::int16_t remembered = app.grid.current_student;
  if (!print_each_student(app, under_low_limit, print_page_in_turn)) return true;
  app.grid.current_student = remembered;
  averaging::leave_to_grid(app);
  return true;
}

void print_low_grades_all_classes(App& app) {
  sweep_classes(app, low_grades_of_visited_class);
}

}  // namespace print
