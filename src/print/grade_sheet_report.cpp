#include "print/grade_sheet_report.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "app.h"
#include "averaging/averaging_state.h"
#include "averaging/class_options_state.h"
#include "averaging/current_class_averages.h"
#include "averaging/settings_in_force.h"
#include "grid/class_opening.h"
#include "grid/grid_drawing.h"
#include "grid/grid_state.h"
#include "print/class_averages_report.h"
#include "print/class_sweep.h"
#include "print/print_control.h"
#include "print/print_entries.h"
#include "print/print_line.h"
#include "print/print_state.h"
#include "print/printer_channel.h"
#include "print/report_blocks.h"
#include "screen/number_text.h"
#include "storage/class_files.h"
#include "storage/class_record.h"
#include "storage/storage_state.h"
#include "undo/class_change_history.h"
#include "undo/undo_state.h"
#include "utilities/student_sort.h"

namespace print {

namespace {

constexpr const char* STUDENTS = "STUDENTS";
constexpr const char* POSTING_SORT = "sorted by name by the automatic grade posting";
constexpr const char* ASSIGNMENTS = "ASSIGNMENTS";
constexpr const char* AVE = "AVE";
constexpr const char* GRD = "GRD";
constexpr const char* NUMBER_CLOSE = ")  ";

// How the pages of one form are cut.
struct PageForm {
  int students;     // per page
  int assignments;  // per page
  bool posting;
};
constexpr PageForm GRADE_SHEET{24, 3, false};
constexpr PageForm GRADE_POSTING{48, 10, true};

// Legend groups of four assignments; the page breaks after the group that
// begins with this assignment.
constexpr int LEGEND_GROUP = 4;
constexpr int LEGEND_BREAK_AFTER = 45;
// Grade sheet column groups.
constexpr int SHEET_HEADERS_COL = 19;
constexpr int SHEET_HEADERS_STEP = 22;
// Row parts.
constexpr int WIDE_LABEL = 23;
constexpr int NARROW_LABEL = 12;
constexpr int GRADE_FIELD = 4;
constexpr int WIDE_GAP = 15;
constexpr int POSTING_NUMBERS_INDENT = 17;
constexpr int POSTING_NUMBERS_INDENT_CODES = 14;
constexpr int NUMBER_TEXT_SIZE = 8;
constexpr int OPTIONS_MARK_COL = 26;

// The assignments to print: from start to the term's last, and how many of
// them are in use (a class without assignments has the range 1..2, so its
// legend still shows two empty assignments but no page has a column).
struct PrintRange {
  int start;
  int last;
  int count;
};

// Raise the first print assignment to the term's first one.
PrintRange fix_range(App& app) {
  // The reference writes the raised value back to the print state, so it outlasts this call. With
  // first 1, an averaging range of 11..20 and 20 assignments in use, the result is 11, 20 and a
  // count of 10.
  std::int16_t& first = app.print.first_print_assignment;
  if (first < app.averaging.averaging_range[0]) first = app.averaging.averaging_range[0];
  const int last = app.averaging.averaging_range[1];
  const int in_use = std::min(last, storage::number_of_assignments(app.storage.record));
  return {first, last, in_use - first + 1};
}

int groups_of(int count, int size) {
  // Rounds up so that a partly filled last page counts: 25 students at 24 a page give 48 / 24 = 2.
  // Zero or less gives no pages, as for a print start beyond the assignments in use.
  return count <= 0 ? 0 : (count + size - 1) / size;
}

void write_blanks(App& app, int count) {
  if (count > 0) repeat(app, ' ', count);
}

// A field's text padded with blanks (or cut) to exactly `width` characters.
void write_padded(App& app, const char* field, std::size_t size, int width) {
  // strnlen stops at the slot size, since a full slot has no terminating zero. "85" in a field of
  // 4 goes out with two blanks after it.
  const int length = std::min<int>(static_cast<int>(strnlen(field, size)), width);
  print_bytes(app, field, static_cast<std::size_t>(length));
  write_blanks(app, width - length);
}

void write_number(App& app, std::int16_t value, int width, int decimals) {
  char number[NUMBER_TEXT_SIZE];
  screen::format_number(value, number, width, decimals);
  write_text(app, number);
}

void print_legend(App& app, const PrintRange& range) {
  for (int k = range.start; k <= range.last; k += LEGEND_GROUP) {
    // The remainder is taken only for a last group that is short, so it is never 0: a range 1..10
    // has groups at 1, 5 and 9, and the last gets 10 % 4 = 2.
    const int count = k + LEGEND_GROUP - 1 <= range.last
                          ? LEGEND_GROUP
                          : (range.last - range.start + 1) % LEGEND_GROUP;
    print_assignment_headers(app, count, k, 0, 20);
    line_ends(app, 1);
    if (k == LEGEND_BREAK_AFTER) {
      form_feed(app);
      line_ends(app, 3);
    }
    line_ends(app, 1);
  }
  form_feed(app);
}

void print_column_headings(App& app, const PageForm& form, const PrintRange& range, int a0) {
  if (!form.posting) {
    const int count = std::min(form.assignments, range.last - a0 + 1);
    print_assignment_headers(app, count, a0, SHEET_HEADERS_COL, SHEET_HEADERS_STEP);
    line_ends(app, 1);
    return;
  }
  write_blanks(app, app.grid.codes_shown ? POSTING_NUMBERS_INDENT_CODES : POSTING_NUMBERS_INDENT);
  for (int k = a0; k < a0 + form.assignments && k <= range.last; ++k) {
    // Two digits and the three characters of ")  " take five columns, matching a compressed row's
    // four-character grade and one blank.
    write_number(app, static_cast<std::int16_t>(k), 2, 0);
    write_text(app, NUMBER_CLOSE);
  }
  line_ends(app, 1);
}

// The label of a student's row, padded to its width; a student who has
// left is marked after the name (or code), which never fills the label.
void write_row_label(App& app, const char* label, std::size_t size, int width, bool withdrawn) {
  if (!withdrawn) {
    write_padded(app, label, size, width);
    return;
  }
  write_padded(app, label, size, width - 2);
  write_text(app, WITHDRAWN_MARK);
  write_blanks(app, 1);
}

// One student's row, adding the marks it shows.
void print_student_row(App& app, const PageForm& form, const PrintRange& range, int a0, int s,
                       PageMarks& marks) {
  const storage::ClassRecord& record = app.storage.record;
  const bool wide = app.grid.layout == grid::LayoutKind::normal;
  const int label_width = wide ? WIDE_LABEL : NARROW_LABEL;
  const bool withdrawn = averaging::grading_options(app).is_withdrawn(s);
  marks.withdrawn = marks.withdrawn || withdrawn;
  if (app.grid.codes_shown) {
    write_row_label(app, record.secret_codes[s], CODE_LENGTH, label_width, withdrawn);
  } else {
    write_field(app, record.student_numbers[s], NUMBER_LENGTH);
    write_text(app, NUMBER_CLOSE);
    write_row_label(app, record.names[s], NAME_LENGTH, label_width, withdrawn);
  }
  if (!wide) write_blanks(app, 2);
  for (int k = a0; k < a0 + form.assignments && k <= range.last; ++k) {
    const bool missing = grade_missing(app, k, s);
    marks.missing = marks.missing || missing;
    const char* grade = missing ? MISSING_GRADE_MARK : record.cells[k][s];
    if (grade_dropped(app, k, s)) {
      write_padded(app, grade, CELL_LENGTH, GRADE_FIELD - 1);
      write_text(app, DROPPED_GRADE_MARK);
    } else {
      write_padded(app, grade, CELL_LENGTH, GRADE_FIELD);
    }
    write_blanks(app, wide && k + 1 < a0 + form.assignments ? WIDE_GAP : 1);
  }
  if (form.posting && a0 == range.start) {
    if (range.count < form.assignments) write_blanks(app, 5 * (form.assignments - range.count) - 1);
    const std::int16_t average = app.averaging.averages[s];
    write_number(app, average, 4, 1);
    write_blanks(app, 1);
    write_text(app, averaging::letter_in_force(app, average));
  }
  line_ends(app, wide ? 2 : 1);
}

void print_page(App& app, const PageForm& form, const PrintRange& range, int a0, int s0, int page) {
  print_page_header(app, page);
  PrintLine line;
  if (form.posting && page == 1) {
    place_term_line(app, line, 0);
    place_options_mark(app, line, OPTIONS_MARK_COL, true);
    send_line(app, line, 3);
  } else if (page == 1 && place_options_mark(app, line, OPTIONS_MARK_COL, true)) {
    send_line(app, line, 3);
  } else {
    line_ends(app, 3);
  }

  line.place(0, STUDENTS);
  line.place(39, ASSIGNMENTS);
  if (form.posting && a0 == range.start) {
    const bool codes = app.grid.codes_shown != 0;
    line.place(codes ? 65 : 69, AVE);
    line.place(codes ? 71 : 76, GRD);
  }
  send_line(app, line, 1);
  line.fill(0, 5, '-');
  line.fill(8, 67, '-');
  send_line(app, line, 2);

  print_column_headings(app, form, range, a0);
  const bool automatic = app.print.selected_report == ENTRY_AUTO_GRADE_POSTING;
  const int students = storage::number_of_students(app.storage.record);
  PageMarks marks;
  for (int s = s0; s < s0 + form.students; ++s) {
    if (automatic && app.averaging.averages[s] == 0) continue;
    if (s > students) break;
    // A posting is for the students of the class: one who left has no line.
    if (form.posting && averaging::grading_options(app).is_withdrawn(s)) continue;
    print_student_row(app, form, range, a0, s, marks);
  }
  print_legends(app, marks);
  form_feed(app);
}

// All students for the first assignments come first, then all students for
// the next assignments.
void print_pages(App& app, const PageForm& form) {
  draw_wait_box(app);
  const PrintRange range = fix_range(app);
  const int column_groups = groups_of(range.count, form.assignments);
  const int student_groups =
      groups_of(storage::number_of_students(app.storage.record), form.students);
  int page = 1;
  for (int i = 0; i < column_groups; ++i) {
    for (int j = 0; j < student_groups; ++j) {
      // A posting of assignments 1..12 for 50 students has two groups each way: pages 1 to 4 begin
      // at assignment 1 with student 1, assignment 1 with student 49, assignment 11 with student
      // 1, and assignment 11 with student 49.
      print_page(app, form, range, range.start + form.assignments * i, form.students * j + 1, page);
      ++page;
    }
  }
}

// The rows the posting's sorts moved students to, in the history of the
// class it saved. The class that was current when the posting began is
// left to undo, whose step of the key holds the change.
void record_posting_sort(App& app) {
  const int n = app.storage.current_class;
  const undo::Tracker& tracker = app.undo.tracker;
  if (tracker.started && tracker.tracked_class == n) return;
  undo::ClassChange change;
  change.class_number = n;
  change.class_name = app.storage.directory.entry(n);
  change.before = &app.storage.loaded_record;
  change.after = &app.storage.record;
  change.what = POSTING_SORT;
  undo::record_class_change(app, change);
}

// Work of the automatic posting for one class.
SweepStep auto_posting_of_visited_class(App& app) {
  app.print.first_print_assignment = 1;
  if (!set_report_range(app)) return SweepStep::term_missing;
  if (averaging::fill_averages_table(app) != 0) return SweepStep::stop_here;
  if (app.averaging.averages[0] == 0) return SweepStep::next_class;
  utilities::sort_students(app, utilities::SORT_BY_RANK);
  if (!print_grade_posting(app)) return SweepStep::stop_here;
  utilities::sort_students(app, utilities::SORT_ALPHABETICAL);
  if (grid::save_class(app) == 0) record_posting_sort(app);
  return SweepStep::next_class;
}

void show_names(App& app) {
  app.grid.codes_shown = 0;
}

}  // namespace

void print_grade_sheet(App& app) {
  // The sheet prints no averages, but marks the grades they drop.
  const averaging::AverageResult result =
      averaging::compute_averages(averaging::average_inputs(app));
  std::copy(std::begin(result.dropped), std::end(result.dropped), app.class_options.dropped);
  std::copy(std::begin(result.missing), std::end(result.missing), app.class_options.missing);
  app.grid.layout = grid::LayoutKind::normal;
  grid::redraw_grid_screen(app);
  print_pages(app, GRADE_SHEET);
}

bool print_grade_posting(App& app) {
  grid::redraw_grid_screen(app);
  draw_wait_box(app);
  app.grid.layout = grid::LayoutKind::compressed;
  if (averaging::fill_averages_table(app) != 0) return false;
  print_page_header(app, 0);
  print_legend(app, fix_range(app));
  if (points_averaging(app)) print_class_averages(app);
  print_pages(app, GRADE_POSTING);
  app.grid.layout = grid::LayoutKind::normal;
  return true;
}

void print_auto_grade_posting(App& app) {
  app.grid.codes_shown = 1;
  // The sweep runs show_names itself just before it reloads the remembered class. False means the
  // first save failed and the ending never ran, so names are put back here.
  if (!sweep_classes(app, auto_posting_of_visited_class, show_names)) show_names(app);
}

}  // namespace print
