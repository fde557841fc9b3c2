/*
 * Paints the grid screen in layers: draw_frame clears it and lays down labels, blank templates and
 * the class name, then headers, student column and cells are filled in from the class record.
 * Places come from the active layout and the first visible student and assignment, so these must
 * be set before drawing. Two pieces of screen state are shared along the way: current_attr, put
 * back to normal after coloured slot text, and the origin, which header and student column drawing
 * leave moved. select_region reads that origin, so code that needs a certain field sets it
 * afterwards.
 */
#include "grid/grid_drawing.h"

#include "app.h"
#include "averaging/averaging_settings.h"
#include "averaging/class_options_state.h"
#include "grid/grid_layout.h"
#include "grid/grid_state.h"
#include "grid/slot_text.h"
#include "screen/number_text.h"
#include "screen/screen_services.h"
#include "screen/screen_state.h"
#include "screen/window.h"
#include "storage/storage_state.h"

namespace grid {

namespace {

constexpr const char* CLASS_LABEL = "CLASS: ";
constexpr const char* USE_ESCAPE_TO_QUIT = " USE ESCAPE TO QUIT ";
constexpr const char* CAPTIONS[] = {"F1: HELP ", "F3:SELECT CLASS", "F4:PRINTING", "F6:AVERAGING"};
constexpr const char* NUMBER_LABEL = "  ) ";
constexpr const char* COMPRESSED_ASSIGNMENT_LABEL = "  )";
constexpr const char* DATE_TEMPLATE = "  /  /  ";
constexpr const char* TWENTY_BLANKS = "                    ";
constexpr const char* WEIGHT_POINTS_TEMPLATE = "wt   .  pts     ";
constexpr const char* CODES_CAPTION = "  CODES  ";
// After the name of a student who has left (after the number in the
// compressed layout, which shows no names).
constexpr const char* WITHDRAWN_MARK = "W";
// Names take the 20 columns from 4 to 23, so the mark follows directly. In the compressed layout
// it follows the four-character number label in columns 0 to 3.
constexpr int WITHDRAWN_COLUMN = 24;
constexpr int COMPRESSED_WITHDRAWN_COLUMN = 4;

constexpr int CAPTION_BOX_ROW = 22;
constexpr int CAPTION_ROW = 23;
constexpr int CAPTION_SPACING = 20;
constexpr int CAPTION_BOX_HEIGHT = 3;
constexpr int CAPTION_BOX_WIDTH = 17;
// The note is 20 characters long and so ends in column 79.
constexpr int QUIT_NOTE_COLUMN = 60;
constexpr int COMPRESSED_CLASS_NAME_COLUMN = 8;
constexpr int CODES_CAPTION_ROW = 4;
// Both layouts end here: 5 + 8 * 2 = 21 in the normal one, 3 + 18 = 21 in the compressed one. The
// caption boxes start on the row below.
constexpr int LAST_GRID_ROW = 21;
constexpr int LAST_CELL_COLUMN = 78;

// The window area, where every window is drawn.
constexpr int WINDOW_AREA_TOP = 5;
constexpr int WINDOW_AREA_LEFT = 24;

void put_text_at(App& app, int row, int col, const char* text) {
  screen::set_cursor(app, row, col);
  screen::put_text(app, text);
}

// The origin moves to the place first, so the grid knows afterwards where
// the last text went.
void put_text_at_origin(App& app, int row, int col, const char* text) {
  screen::set_origin(app, row, col);
  screen::move_to_origin(app);
  screen::put_text(app, text);
}

// Does not check that the cell is in view; callers pass visible numbers only. The record is
// indexed by assignment first, then student.
void draw_cell(App& app, int student, int assignment) {
  screen::set_cursor(app, student_row(app, student), cell_column(app, assignment));
  put_slot_text(app, app.storage.record.cells[assignment][student]);
}

// The cells of the visible students and assignments from the given offsets.
void draw_cells_from(App& app, int student_offset, int assignment_offset) {
  // The offsets move only the start, not the end. Offsets 2 and 3 in the compressed layout draw 17
  // students by 9 assignments out of 19 by 12.
  const GridLayout& layout = active_layout(app);
  const int first_student = app.grid.first_visible_student;
  const int first_assignment = app.grid.first_visible_assignment;
  for (int s = first_student + student_offset; s < first_student + layout.students_shown; ++s) {
    for (int a = first_assignment + assignment_offset;
         a < first_assignment + layout.assignments_shown; ++a) {
      draw_cell(app, s, a);
    }
  }
}

}  // namespace

void draw_quit_note(App& app) {
  screen::set_cursor(app, 0, QUIT_NOTE_COLUMN);
  screen::put_text_attr(app, screen::ATTR_REVERSE, USE_ESCAPE_TO_QUIT);
}

// Clears the whole screen, so headers, names and cells have to be drawn again after it.
void draw_frame(App& app) {
  const GridLayout& layout = active_layout(app);
  const bool compressed = is_compressed(app);
  screen::clear_screen(app);
  screen::set_origin(app, 1, 0);
  screen::move_to_origin(app);
  screen::put_text_attr(app, screen::ATTR_BRIGHT, CLASS_LABEL);
  if (compressed) {
    // The label takes columns 0 to 6 of the same row, so the name starts after one blank. The
    // normal layout puts it on its own row instead.
    screen::set_origin(app, 1, COMPRESSED_CLASS_NAME_COLUMN);
  } else {
    screen::set_origin(app, CLASS_NAME_ROW, 0);
  }
  screen::move_to_origin(app);
  // put_slot_text is given no attribute, so it is set here and must be put back, or later text
  // would turn bright too.
  app.screen.current_attr = screen::ATTR_BRIGHT;
  put_slot_text(app, app.storage.record.names[0]);
  app.screen.current_attr = screen::ATTR_NORMAL;
  for (int i = 0; i < 4; ++i) {
    // Boxes start at columns 1, 21, 41 and 61, with each caption one row and one column inside.
    // The longest caption, 15 characters, just fits between the sides.
    screen::draw_box(app, CAPTION_BOX_ROW, CAPTION_SPACING * i + 1, CAPTION_BOX_HEIGHT,
                     CAPTION_BOX_WIDTH);
    put_text_at(app, CAPTION_ROW, CAPTION_SPACING * i + 2, CAPTIONS[i]);
  }
  draw_quit_note(app);
  for (int i = 0; i < layout.students_shown; ++i) {
    put_text_at(app, layout.first_row + i * layout.row_step, 0, NUMBER_LABEL);
  }
  if (compressed) {
    for (int i = 0; i < layout.assignments_shown; ++i) {
      put_text_at(app, COMPRESSED_LABEL_ROW, layout.column_width * (i + 1),
                  COMPRESSED_ASSIGNMENT_LABEL);
    }
    return;
  }
  for (int j = 0; j < layout.assignments_shown; ++j) {
    const int c = layout.column_width * (j + 1);
    put_text_at(app, DATE_ROW, c + DATE_OFFSET, DATE_TEMPLATE);
    put_text_at(app, DATE_ROW, c, NUMBER_LABEL);
    put_text_at(app, TITLE_ROW, c, TWENTY_BLANKS);
    put_text_at(app, WEIGHT_POINTS_ROW, c, WEIGHT_POINTS_TEMPLATE);
  }
}

// Each template is written before its value, wiping what the assignment shown there earlier left
// behind; a shorter title would otherwise keep the tail of the old one.
void draw_headers(App& app) {
  const GridLayout& layout = active_layout(app);
  const bool compressed = is_compressed(app);
  for (int k = 0; k < layout.assignments_shown; ++k) {
    const int a = app.grid.first_visible_assignment + k;
    const int c = layout.column_width * (k + 1);
    put_text_at_origin(app, compressed ? COMPRESSED_LABEL_ROW : DATE_ROW, c, NUMBER_LABEL);
    screen::put_two_digits(app, a, screen::ATTR_NORMAL);
    if (compressed) continue;
    const storage::AssignmentHeader& header = app.storage.record.headers[a];
    put_text_at(app, DATE_ROW, c + DATE_OFFSET, DATE_TEMPLATE);
    screen::set_cursor(app, DATE_ROW, c + DATE_OFFSET);
    put_slot_text(app, header.date);
    put_text_at_origin(app, TITLE_ROW, c, TWENTY_BLANKS);
    screen::move_to_origin(app);
    put_slot_text(app, header.title);
    put_text_at_origin(app, WEIGHT_POINTS_ROW, c, WEIGHT_POINTS_TEMPLATE);
    char weight[8];
    screen::format_number(header.weight.get(), weight, 3, 1);
    put_text_at_origin(app, WEIGHT_POINTS_ROW, c + WEIGHT_OFFSET, weight);
    // In the template "pts" lies at offsets 8 to 10, so the points start at 12 after one blank.
    screen::set_origin(app, WEIGHT_POINTS_ROW, c + POINTS_OFFSET);
    screen::move_to_origin(app);
    put_slot_text(app, header.points);
  }
}

void draw_student_column(App& app) {
  const GridLayout& layout = active_layout(app);
  const bool compressed = is_compressed(app);
  const storage::ClassRecord& record = app.storage.record;
  const averaging::GradingOptions& options = app.class_options.options;
  int row = layout.first_row;
  for (int i = 0; i < layout.students_shown; ++i) {
    const int s = app.grid.first_visible_student + i;
    const bool withdrawn = options.is_withdrawn(s);
    // The label comes before the number because its two leading blanks would wipe the number out.
    put_text_at_origin(app, row, 0, NUMBER_LABEL);
    screen::move_to_origin(app);
    put_slot_text(app, record.student_numbers[s]);
    if (!compressed) {
      put_text_at_origin(app, row, NAME_COLUMN, TWENTY_BLANKS);
      screen::move_to_origin(app);
      if (withdrawn) app.screen.current_attr = screen::ATTR_DIM;
      if (app.grid.codes_shown != 0) {
        put_slot_text(app, record.secret_codes[s]);
        screen::set_cursor(app, CODES_CAPTION_ROW, NAME_COLUMN);
        screen::put_text_attr(app, screen::ATTR_REVERSE, CODES_CAPTION);
      } else {
        put_slot_text(app, record.names[s]);
      }
      // Reset on each row, so one dimmed name does not dim the students below it.
      app.screen.current_attr = screen::ATTR_NORMAL;
    }
    row += layout.row_step;
  }
  draw_withdrawn_marks(app);
  // The row has stepped past the last student by now: 5 + 9 * 2 = 23 in the normal layout, 3 + 19
  // = 22 in the compressed one.
  screen::set_origin(app, row, compressed ? 0 : NAME_COLUMN);
}

void draw_withdrawn_marks(App& app) {
  const averaging::GradingOptions& options = app.class_options.options;
  // A class where nobody has left draws nothing there.
  if (options.withdrawn == 0) return;
  const GridLayout& layout = active_layout(app);
  const int column = is_compressed(app) ? COMPRESSED_WITHDRAWN_COLUMN : WITHDRAWN_COLUMN;
  for (int i = 0; i < layout.students_shown; ++i) {
    const int s = app.grid.first_visible_student + i;
    screen::set_cursor(app, layout.first_row + i * layout.row_step, column);
    // Students still in class get a blank, which removes the mark of a student scrolled away from
    // that row.
    screen::put_text_attr(app, screen::ATTR_DIM, options.is_withdrawn(s) ? WITHDRAWN_MARK : " ");
  }
}

void draw_cells(App& app) {
  const GridLayout& layout = active_layout(app);
  screen::clear_rect(app, layout.first_row, layout.first_column, LAST_GRID_ROW, LAST_CELL_COLUMN);
  draw_cells_from(app, 0, 0);
  // The status line runs through the cell area: what was blanked of it
  // comes back.
  averaging::show_averaging_status(app);
}

void repaint_covered_cells(App& app) {
  const GridLayout& layout = active_layout(app);
  screen::clear_rect(app, WINDOW_AREA_TOP, WINDOW_AREA_LEFT, LAST_GRID_ROW, LAST_CELL_COLUMN);
  // The compressed offsets reach the first cells inside the area: row 3 + 2 = 5 and column 7 + 3 *
  // 6 = 25. The normal layout lies wholly inside it, so its offsets are 0.
  draw_cells_from(app, layout.covered_student_offset, layout.covered_assignment_offset);
  // In the normal layout the marks stand in column 24, the left edge of the area just blanked.
  draw_withdrawn_marks(app);
  averaging::show_averaging_status(app);
}

void redraw_grid_screen(App& app) {
  screen::clear_screen(app);
  draw_frame(app);
  // Forced, because with the position already in view an unforced call draws nothing and would
  // leave only the frame.
  make_visible(app, true);
}

}  // namespace grid
