/*
 * Lets the user pick a student's line, then opens a blank slot there or removes the student. The
 * opener writes the prompts and puts the cursor on the line; the handler moves it until Enter,
 * then leaves for the grid and edits the record, with the menu selection choosing the operation.
 * Both edits shift students one slot at a time with move_student, clear the slot left over, and
 * let keep_moved_marks settle the withdrawal marks that moved along.
 */
#include "utilities/insert_delete.h"

#include "app.h"
#include "averaging/class_options_state.h"
#include "grid/grid_drawing.h"
#include "grid/grid_layout.h"
#include "grid/grid_navigation.h"
#include "grid/grid_regions.h"
#include "grid/grid_state.h"
#include "screen/message_line.h"
#include "screen/screen_services.h"
#include "screen/screen_state.h"
#include "shell/handler_stack.h"
#include "storage/storage_state.h"
#include "undo/field_text.h"
#include "undo/step_recorder.h"
#include "utilities/student_move.h"
#include "utilities/utilities_menu.h"
#include "utilities/utilities_state.h"

namespace utilities {

namespace {

constexpr const char* POSITION_PROMPT = " MOVE CURSOR TO NAME POSITION ";
constexpr const char* RETURN_PROMPT = " THEN PRESS <RETURN> ";
constexpr int POSITION_PROMPT_ROW = 16;
constexpr int RETURN_PROMPT_ROW = 18;
constexpr int PROMPT_COLUMN = 30;
constexpr const char* LIST_FULL = "STUDENT LIST IS FULL";
constexpr const char* INSERTED_NUMBER = "99";
constexpr const char* FREED_NUMBER = "  ";
// Where the compressed layout shows the class name.
constexpr int COMPRESSED_CLASS_NAME_ROW = 1;
constexpr int COMPRESSED_CLASS_NAME_COLUMN = 8;

void write_prompt(App& app) {
  screen::set_cursor(app, POSITION_PROMPT_ROW, PROMPT_COLUMN);
  screen::put_text_attr(app, screen::ATTR_REVERSE, POSITION_PROMPT);
  screen::set_cursor(app, RETURN_PROMPT_ROW, PROMPT_COLUMN);
  screen::put_text_attr(app, screen::ATTR_REVERSE, RETURN_PROMPT);
}

// The cursor at the start of the current student's line, which is also where
// the grid goes on from (its student number field). In the compressed
// layout the line is that layout's student row, and the class name line is
// where that layout shows the class name.
void put_name_line_cursor(App& app) {
  const int student = app.grid.current_student;
  int row = grid::student_row(app, student);
  int column = app.screen.edit_position;
  if (grid::is_compressed(app) && student == 0) {
    row = COMPRESSED_CLASS_NAME_ROW;
    column = COMPRESSED_CLASS_NAME_COLUMN;
  }
  screen::set_origin(app, row, column);
  screen::move_to_origin(app);
  screen::show_cursor(app);
}

// "deleted student SMITH, ANN with 12 grades", before the student goes.
void name_deletion(App& app, int student) {
  const storage::ClassRecord& record = app.storage.record;
  int grades = 0;
  for (int a = 1; a <= storage::MAX_ASSIGNMENTS; ++a) {
    const char* cell = record.cells[a][student];
    for (std::size_t i = 0; i < sizeof(storage::GradeCell) && cell[i] != '\0'; ++i) {
      // A cell counts once, at its first character that is not blank: " 85" is one grade, "   " is
      // none.
      if (cell[i] != ' ') {
        ++grades;
        break;
      }
    }
  }
  const std::string name = undo::slot_text(record.names[student], sizeof record.names[0]);
  undo::name_step(app,
                  "deleted student " + name + " with " + std::to_string(grades) +
                      (grades == 1 ? " grade" : " grades"),
                  name, "DELETED " + name, student);
}

}  // namespace

int insert_student(App& app) {
  const int n = storage::number_of_students(app.storage.record);
  if (n >= storage::MAX_STUDENTS) return 1;
  const int r = app.grid.current_student;
  // Row 0 is the class name's line: nothing is inserted, and the result is still 0 because the
  // list is not full.
  if (r == 0) return 0;
  // Taken before the first move, since move_student alters the withdrawal marks in these same
  // options and keep_moved_marks needs the old state to compare with.
  const averaging::GradingOptions before = app.class_options.options;
  // Works from the bottom up so that no student is overwritten before being copied: with n = 5 and
  // r = 3 it copies 5 to 6, 4 to 5 and 3 to 4, leaving slot 3 to be cleared.
  for (int s = n; s >= r; --s) move_student(app.class_students(), s, s + 1);
  clear_student(app.class_students(), r, INSERTED_NUMBER);
  keep_moved_marks(app, before);
  undo::name_step(app, "inserted a student at row " + std::to_string(r));
  return 0;
}

void delete_student(App& app) {
  const int n = storage::number_of_students(app.storage.record);
  const int r = app.grid.current_student;
  if (r == 0 || r > n) return;
  // The undo text needs the name and the grades, so it is made before the slots move.
  name_deletion(app, r);
  remove_student(app, r);
}

void remove_student(App& app, int student) {
  const int n = storage::number_of_students(app.storage.record);
  // A student the count no longer reaches has only its own slot.
  const int last = student > n ? student : n;
  const averaging::GradingOptions before = app.class_options.options;
  // Top down here, the reverse of inserting: with n = 5 and student 3, slot 4 goes to 3 and 5 to
  // 4, and slot 5 is cleared. When last equals student the loop does not run.
  for (int s = student; s <= last - 1; ++s) move_student(app.class_students(), s + 1, s);
  clear_student(app.class_students(), last, FREED_NUMBER);
  keep_moved_marks(app, before);
}

void insert_delete_opener(App& app, KeyCode) {
  write_prompt(app);
  app.screen.edit_position = 0;
  app.grid.current_assignment = 0;
  put_name_line_cursor(app);
  shell::finish_opening(app);
}

void insert_delete_handler(App& app, KeyCode key) {
  put_name_line_cursor(app);
  if (key != KEY_ENTER) {
    grid::move_vertical(app, key, grid::Region::number);
    write_prompt(app);
    // write_prompt leaves the cursor at the prompts, so it is put back on the student's line last.
    put_name_line_cursor(app);
    return;
  }
  shell::drop_to_grid(app);
  if (app.utilities.menu_selection == MENU_INSERT_STUDENT) {
    if (insert_student(app) == 1) {
      app.grid.current_student = 1;
      app.grid.current_assignment = 1;
      grid::redraw_grid_screen(app);
      screen::show_message(app, LIST_FULL);
      grid::place_grade_cursor(app);
      return;
    }
  } else {
    delete_student(app);
  }
  grid::redraw_grid_screen(app);
  put_name_line_cursor(app);
}

}  // namespace utilities
