/*
 * Makes report cards: for a student of the current class, the average and letter earned in each
 * class where the same name key turns up. Gathering saves and keys the current class, then opens
 * the class files in turn and fills a table of averages by class and student. Printing reads that
 * table together with the record in memory, so it must follow a gathering that ended with the
 * starting class loaded again. The class number serves as file number, table row and directory
 * entry alike, while the student index belongs to the starting class.
 */
#include "print/report_cards.h"

#include <cstring>

#include "app.h"
#include "averaging/averaging_state.h"
#include "averaging/current_class_averages.h"
#include "averaging/settings_in_force.h"
#include "grid/class_opening.h"
#include "grid/grid_drawing.h"
#include "grid/grid_state.h"
#include "print/class_sweep.h"
#include "print/print_control.h"
#include "print/print_line.h"
#include "print/print_state.h"
#include "print/report_blocks.h"
#include "print/report_prompts.h"
#include "screen/message_line.h"
#include "shell/handler_stack.h"
#include "storage/class_files.h"
#include "storage/class_record.h"
#include "storage/storage_state.h"
#include "utilities/name_matching.h"
#include "utilities/student_sort.h"
#include "utilities/utilities_state.h"

namespace print {

namespace {

constexpr const char* FIND_NEXT_CLASS_FILE = "FIND NEXT CLASS FILE";
constexpr const char* SORTING_GRADES = "SORTING GRADES";
constexpr const char* GRADE_REPORT_FOR = "GRADE REPORT FOR:";
constexpr const char* COLUMN_TITLES = "SUBJECT            GRADE AVERAGE        GRADE ";

constexpr int CURRENT_KEYS = 0;
constexpr int VISITED_KEYS = 1;
constexpr int NAME_KEY_SIZE = 20;
constexpr int UNUSED_KEY_BLANKS = 18;
constexpr int AVERAGE_COL = 31;

using NameKeys = char[49][NAME_KEY_SIZE];

// Entries of the visited class's table that no student fills hold blanks,
// which never equal a key.
void blank_visited_keys(App& app) {
  for (auto& key : app.utilities.name_keys[VISITED_KEYS]) {
    // A key of 20 bytes becomes 18 blanks followed by zeros in bytes 18 and 19.
    std::memset(key, ' ', UNUSED_KEY_BLANKS);
    std::memset(key + UNUSED_KEY_BLANKS, 0, NAME_KEY_SIZE - UNUSED_KEY_BLANKS);
  }
}

// Row n := for every student i of the current class, the average of the
// last student of class n with i's name key.
void match_students(App& app, int n, int current_students, int visited_students) {
  // Class n must still be the loaded one: is_withdrawn(j) and averages[j] go by its student
  // numbers, whereas i counts in the class keyed before the sweep.
  screen::show_message(app, SORTING_GRADES);
  PrintState& p = app.print;
  const NameKeys& current = app.utilities.name_keys[CURRENT_KEYS];
  const NameKeys& visited = app.utilities.name_keys[VISITED_KEYS];
  // Runs to MAX_STUDENTS, not current_students, so entries past the last student are reset too and
  // keep nothing from an earlier gathering.
  for (int i = 1; i <= storage::MAX_STUDENTS; ++i) {
    p.report_card_found[n][i] = false;
    p.report_card_averages[n][i] = 0;
    if (i > current_students) continue;
    for (int j = 1; j <= visited_students; ++j) {
      // A class the student has left is not on the card.
      if (averaging::grading_options(app).is_withdrawn(j)) continue;
      if (!utilities::same_name_key(current[i], visited[j])) continue;
      // The search goes on after a match. If visited students 3 and 7 both have the key, the
      // average of 7 replaces that of 3.
      p.report_card_found[n][i] = true;
      p.report_card_averages[n][i] = app.averaging.averages[j];
    }
  }
  screen::clear_message(app);
}

void print_card_line(App& app, PrintLine& line, int n, int s) {
  const char* class_name = app.storage.directory.entry(n);
  line.place_field(4, class_name, NAME_LENGTH);
  const std::int16_t average = app.print.report_card_averages[n][s];
  if (line.put_average_cut(AVERAGE_COL, average)) {
    line.place(36, "%");
    line.place(46, averaging::letter_in_force(app, average));
  }
  send_line(app, line, 2);
}

// The students of the class who get a card: those who have not left it.
bool still_in_class(App& app, int s) {
  return !averaging::grading_options(app).is_withdrawn(s);
}

// One card of the print of all cards, with the boxes that show its progress.
void print_card_in_turn(App& app) {
  draw_wait_box(app);
  draw_name_box(app);
  print_report_card(app);
}

}  // namespace

GatherResult gather_report_card_data(App& app) {
  PrintState& p = app.print;
  const int remembered = app.storage.current_class;
  // Opening other classes replaces the record in memory, so the current one must be saved before
  // the sweep.
  if (grid::save_class(app) != 0) return GatherResult::not_saved;
  utilities::build_name_keys(app, CURRENT_KEYS);
  const int current_students = storage::number_of_students(app.storage.record);
  if (averaging::compute_current_averages(app) == averaging::AveragesOutcome::refused) {
    return GatherResult::refused;
  }
  forget_missing_term(app);
  for (int n = 1; n <= REPORT_CARD_CLASSES; ++n) {
    // Becomes true only once the averages are computed, so a class without a file, students or the
    // selected term stays off the cards.
    p.report_card_class_gathered[n] = false;
    blank_visited_keys(app);
    screen::show_message(app, FIND_NEXT_CLASS_FILE);
    if (!class_file_exists(app, n)) continue;
    if (!grid::open_class(app, n)) {
      load_keeping_message(app, remembered);
      shell::return_to_grid(app);
      return GatherResult::not_read;
    }
    const int students = storage::number_of_students(app.storage.record);
    if (students == 0) continue;
    // The range is set anew for each class opened; one that lacks the term is noted and skipped,
    // and the sweep goes on.
    if (!set_report_range(app)) {
      p.term_missing_in_class[n] = true;
      continue;
    }
    utilities::build_name_keys(app, VISITED_KEYS);
    // Returns with class n still loaded, so no card may be printed after it: the student index
    // would point into the wrong class.
    if (averaging::fill_averages_table(app) != 0) return GatherResult::refused;
    p.report_card_class_gathered[n] = true;
    match_students(app, n, current_students, students);
  }
  // No card is printed for the students of another class.
  if (!grid::open_class(app, remembered)) {
    shell::return_to_grid(app);
    return GatherResult::not_read;
  }
  // Comes after the sweep because match_students shows and clears messages of its own on the same
  // line.
  show_missing_term(app);
  return GatherResult::gathered;
}

void print_report_card(App& app) {
  const int s = app.grid.current_student;
  PrintLine line;
  line_ends(app, 2);
  send_line(app, line, 1);

  line.place(0, GRADE_REPORT_FOR);
  // The name fills columns 18 to 37, ahead of the print date at 40; the term text starts at 57 + 3
  // = 60.
  line.place_field(18, app.storage.record.names[s], NAME_LENGTH);
  place_print_date(app, line);
  place_term_line(app, line, 57);
  send_line(app, line, 4);

  line.place(5, COLUMN_TITLES);
  send_line(app, line, 1);
  line.fill(3, 14, '-');
  line.fill(25, 37, '-');
  line.fill(46, 50, '-');
  send_line(app, line, 1);

  for (int n = 1; n <= REPORT_CARD_CLASSES; ++n) {
    // Both flags are needed: a class skipped by the last gathering keeps the found flags and
    // averages of an earlier one in its row.
    if (app.print.report_card_class_gathered[n] && app.print.report_card_found[n][s]) {
      print_card_line(app, line, n, s);
    }
  }
  form_feed(app);
}

void print_all_report_cards(App& app) {
  const std::int16_t remembered = app.grid.current_student;
  if (!print_each_student(app, still_in_class, print_card_in_turn)) return;
  grid::redraw_grid_screen(app);
  // The printing has overwritten what the gathering said.
  show_missing_term(app);
  shell::drop_to_grid(app);
  app.grid.current_student = remembered;
}

}  // namespace print
