#include "averaging/averages_display.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "app.h"
#include "averaging/averaging_settings.h"
#include "averaging/averaging_state.h"
#include "averaging/class_options_state.h"
#include "averaging/current_class_averages.h"
#include "averaging/settings_in_force.h"
#include "grid/grid_drawing.h"
#include "grid/grid_state.h"
#include "screen/message_line.h"
#include "screen/number_text.h"
#include "screen/screen_services.h"
#include "screen/screen_state.h"
#include "screen/window.h"
#include "shell/handler_stack.h"
#include "storage/storage_state.h"

namespace averaging {

namespace {

constexpr int STUDENTS_SHOWN = 9;
constexpr int FIRST_STUDENT_ROW = 5;
constexpr int ROW_STEP = 2;
constexpr int CLEAR_TOP = 1;
constexpr int CLEAR_BOTTOM = 23;
constexpr int CLEAR_LEFT = 24;
constexpr int BOX_TOP = 2;
constexpr int BOX_LEFT = 25;
constexpr int BOX_HEIGHT = 23;
constexpr int RIGHT_PERCENTAGE = 50;
constexpr int RIGHT_POINTS = 75;
constexpr int HEADING_ROW = 3;
constexpr int NAME_COLUMN = 4;
constexpr int NAME_WIDTH = 20;
constexpr int AVERAGE_COLUMN = 29;
constexpr int LETTER_COLUMN = 39;
constexpr int POINTS_HEADING_COLUMN = 49;
constexpr int POSSIBLE_COLUMN = 54;
constexpr int SCORE_COLUMN = 64;
constexpr int CLASS_AVERAGE_ROW = 1;
constexpr int CLASS_GRADE_ROW = 2;
constexpr int HINT_COLUMN = 3;
constexpr int HINT_ROW = 21;
// Grid parts that the box covers in part: the three assignment header blocks
// (rows 1..3), the averaging status line (row 20) and the four caption boxes
// (rows 22..24). What would show of them beside the box is a fragment and is
// blanked.
constexpr int HEADER_TOP = 1;
constexpr int HEADER_BOTTOM = 3;
constexpr int HEADER_BLOCKS = 3;
constexpr int HEADER_LEFT = 20;
constexpr int HEADER_WIDTH = 20;
constexpr int STATUS_ROW = 20;
constexpr int STATUS_LEFT = 5;
constexpr int STATUS_WIDTH = 71;
constexpr int CAPTION_TOP = 22;
constexpr int CAPTION_BOTTOM = 24;
constexpr int CAPTION_BOXES = 4;
constexpr int CAPTION_LEFT = 1;
constexpr int CAPTION_WIDTH = 18;
constexpr int BLOCK_SPACING = 20;
// The grid's "  CODES  " caption; the display shows names.
constexpr int CODES_ROW = 4;
constexpr int CODES_LEFT = 4;
constexpr int CODES_RIGHT = 12;
// A class with grading options: their mark under the heading, and the
// grades dropped beside the letters where the points totals would stand.
constexpr int MARK_ROW = 4;
constexpr int MARK_COLUMN = 27;
constexpr int DROPPED_COLUMN = 49;
constexpr int DROPPED_WIDTH = 25;
constexpr std::size_t MARK_WIDTH = 48;  // up to the box's right side
// A student with missing work (blanks past their date counted as zero).
constexpr int MISSING_COLUMN = 44;
constexpr const char* MISSING_MARK = "M";
constexpr int WITHDRAWN_COLUMN = 24;
constexpr const char* WITHDRAWN_MARK = "W";

constexpr const char* AVERAGE_HEADING = "AVERAGE    GRADE";
constexpr const char* POINTS_HEADING = "POSSIBLE PTS  SCORE PTS";
constexpr const char* NUMBER_END = ") ";
constexpr const char* PERCENT_SIGN = " %";
constexpr const char* CLASS_AVERAGE_IS = " CLASS AVERAGE IS ";
constexpr const char* CLASS_PERCENT_SIGN = " % ";
constexpr const char* AVERAGE_GRADE_IS = " AVERAGE GRADE IS ";
constexpr const char* GRADE_END = "  ";
constexpr const char* USE_PGUP_AND_PGDN = " USE PGUP AND PGDN KEYS ";
constexpr const char* TO_SCROLL_AVERAGES = " TO SCROLL AVERAGES     ";
constexpr const char* DROPPED_HEADING = "DROPPED";
constexpr const char* MORE_DROPPED = "..";

// Writes at most `width` characters of a fixed slot that may lack its NUL.
void put_slot(App& app, const char* slot, int width) {
  for (int i = 0; i < width && slot[i] != '\0'; ++i) {
    screen::put_char(app, static_cast<std::uint8_t>(slot[i]));
  }
}

void put_average(App& app, std::int16_t average) {
  char text[8];
  screen::format_number(average, text, 4, 1);
  screen::put_text(app, text);
}

void put_points_total(App& app, int row, int column, std::int32_t total) {
  char text[8];
  screen::format_points_total(total, text);
  screen::set_cursor(app, row, column);
  screen::put_text(app, text);
}

// The numbers of the dropped assignments, "2 7 12", cut with ".." to fit.
std::string dropped_text(std::uint64_t dropped) {
  std::string text;
  for (int a = 1; a <= storage::MAX_ASSIGNMENTS; ++a) {
    if (!(dropped >> (a - 1) & 1)) continue;
    const std::string number = (text.empty() ? "" : " ") + std::to_string(a);
    if (text.size() + number.size() > DROPPED_WIDTH - std::strlen(MORE_DROPPED)) {
      return text + " " + MORE_DROPPED;
    }
    text += number;
  }
  return text;
}

// The dropped grades are listed where the points totals are not.
bool lists_dropped(const App& app) {
  return app.averaging.mode != MODE_POINTS && grading_options(app).drop_lowest > 0;
}

void draw_student(App& app, int s, int row, bool points) {
  const storage::ClassRecord& record = app.storage.record;
  const AveragingState& av = app.averaging;
  screen::set_cursor(app, row, 0);
  for (int i = 0; i < 2; ++i) {
    const char c = record.student_numbers[s][i];
    screen::put_char(app, static_cast<std::uint8_t>(c == '\0' ? ' ' : c));
  }
  screen::put_text(app, NUMBER_END);
  // The name always, whatever the grid shows in its names column.
  screen::set_cursor(app, row, NAME_COLUMN);
  for (int i = 0; i < NAME_WIDTH; ++i) screen::put_char(app, ' ');
  screen::set_cursor(app, row, NAME_COLUMN);
  // A student who has left, dimmed and marked, is in no class figure.
  const bool withdrawn = grading_options(app).is_withdrawn(s);
  if (withdrawn) app.screen.current_attr = screen::ATTR_DIM;
  put_slot(app, record.names[s], NAME_WIDTH);
  app.screen.current_attr = screen::ATTR_NORMAL;
  if (withdrawn) {
    screen::set_cursor(app, row, WITHDRAWN_COLUMN);
    screen::put_text_attr(app, screen::ATTR_DIM, WITHDRAWN_MARK);
  }
  screen::set_cursor(app, row, AVERAGE_COLUMN);
  put_average(app, av.averages[s]);
  screen::put_text(app, PERCENT_SIGN);
  screen::set_cursor(app, row, LETTER_COLUMN);
  screen::put_text(app, letter_in_force(app, av.averages[s]));
  if (app.class_options.missing[s] != 0) {
    screen::set_cursor(app, row, MISSING_COLUMN);
    screen::put_text(app, MISSING_MARK);
  }
  if (points) {
    put_points_total(app, row, POSSIBLE_COLUMN, av.possible_points_totals[s]);
    put_points_total(app, row, SCORE_COLUMN, av.score_points_totals[s]);
  }
  if (lists_dropped(app)) {
    screen::set_cursor(app, row, DROPPED_COLUMN);
    screen::put_text(app, dropped_text(app.class_options.dropped[s]).c_str());
  }
}

void draw_class_lines(App& app) {
  const std::int16_t class_average = app.averaging.averages[0];
  screen::set_cursor(app, CLASS_AVERAGE_ROW, 0);
  screen::put_text_attr(app, screen::ATTR_REVERSE, CLASS_AVERAGE_IS);
  char text[8];
  screen::format_number(class_average, text, 4, 1);
  screen::put_text_attr(app, screen::ATTR_REVERSE, text);
  screen::put_text_attr(app, screen::ATTR_REVERSE, CLASS_PERCENT_SIGN);
  screen::set_cursor(app, CLASS_GRADE_ROW, 0);
  screen::put_text_attr(app, screen::ATTR_REVERSE, AVERAGE_GRADE_IS);
  screen::put_text_attr(app, screen::ATTR_REVERSE, letter_in_force(app, class_average));
  screen::put_text_attr(app, screen::ATTR_REVERSE, GRADE_END);
}

// Blanks every block of a row of equally spaced blocks that the cleared
// columns left..right cut, so that no part of it stays beside the box.
void blank_cut_blocks(App& app, int top, int bottom, int first_left, int width, int count, int left,
                      int right) {
  for (int i = 0; i < count; ++i) {
    const int block_left = first_left + BLOCK_SPACING * i;
    const int block_right = block_left + width - 1;
    const bool cut =
        block_left <= right && block_right >= left && (block_left < left || block_right > right);
    if (cut) screen::clear_rect(app, top, block_left, bottom, block_right);
  }
}

// The right edge of the box: wide for points totals or the grading options.
int box_right(const App& app) {
  const bool wide =
      app.averaging.mode == MODE_POINTS || !options_mark(grading_options(app)).empty();
  return wide ? RIGHT_POINTS : RIGHT_PERCENTAGE;
}

void blank_cut_status_line(App& app) {
  blank_cut_blocks(app, STATUS_ROW, STATUS_ROW, STATUS_LEFT, STATUS_WIDTH, 1, CLEAR_LEFT,
                   box_right(app));
}

// Before the box is first drawn over the grid: nothing of a grid part the box
// cuts stays beside it, nor the "  CODES  " caption over the names.
void blank_cut_grid_parts(App& app) {
  const int right = box_right(app);
  blank_cut_blocks(app, HEADER_TOP, HEADER_BOTTOM, HEADER_LEFT, HEADER_WIDTH, HEADER_BLOCKS,
                   CLEAR_LEFT, right);
  blank_cut_status_line(app);
  blank_cut_blocks(app, CAPTION_TOP, CAPTION_BOTTOM, CAPTION_LEFT, CAPTION_WIDTH, CAPTION_BOXES,
                   CLEAR_LEFT, right);
  screen::clear_rect(app, CODES_ROW, CODES_LEFT, CODES_ROW, CODES_RIGHT);
}

// The box beside the names for the students from the grid's first visible one.
void draw_averages(App& app) {
  const bool points = app.averaging.mode == MODE_POINTS;
  const std::string mark = options_mark(grading_options(app));
  const int right = box_right(app);
  screen::clear_rect(app, CLEAR_TOP, CLEAR_LEFT, CLEAR_BOTTOM, right);
  screen::draw_box(app, BOX_TOP, BOX_LEFT, BOX_HEIGHT, right - BOX_LEFT);
  screen::set_cursor(app, HEADING_ROW, AVERAGE_COLUMN);
  screen::put_text(app, AVERAGE_HEADING);
  if (points) {
    screen::set_cursor(app, HEADING_ROW, POINTS_HEADING_COLUMN);
    screen::put_text(app, POINTS_HEADING);
  }
  if (lists_dropped(app)) {
    screen::set_cursor(app, HEADING_ROW, DROPPED_COLUMN);
    screen::put_text(app, DROPPED_HEADING);
  }
  if (!mark.empty()) {
    screen::set_cursor(app, MARK_ROW, MARK_COLUMN);
    screen::put_text(app, mark.substr(0, MARK_WIDTH).c_str());
  }
  const int first = app.grid.first_visible_student;
  const int last =
      std::min(first + STUDENTS_SHOWN - 1, storage::number_of_students(app.storage.record));
  for (int s = first; s <= last; ++s) {
    draw_student(app, s, FIRST_STUDENT_ROW + (s - first) * ROW_STEP, points);
  }
  draw_class_lines(app);
}

// The two hint lines, written once by the opener: the ninth row is drawn
// over them as soon as the display pages.
void draw_hints(App& app) {
  screen::set_cursor(app, HINT_ROW, HINT_COLUMN);
  screen::put_text_attr(app, screen::ATTR_REVERSE, USE_PGUP_AND_PGDN);
  screen::set_cursor(app, HINT_ROW + 1, HINT_COLUMN);
  screen::put_text_attr(app, screen::ATTR_REVERSE, TO_SCROLL_AVERAGES);
}

}  // namespace

void averages_display_opener(App& app, KeyCode) {
  if (storage::number_of_assignments(app.storage.record) == 0) {
    // F7 has made the normal layout active over what the grid showed, maybe
    // the compressed layout; with nothing to display the grid is drawn whole
    // in the normal layout, which also brings the position back on screen.
    shell::drop_to_grid(app);
    grid::redraw_grid_screen(app);
    show_averaging_status(app);
    return;
  }
  switch (compute_current_averages(app)) {
    case AveragesOutcome::computed:
      break;
    case AveragesOutcome::too_many_terms:
      grid::redraw_grid_screen(app);
      screen::show_message(app, TOO_MANY_TERMS_SELECTED);
      shell::return_to_grid(app);
      return;
    case AveragesOutcome::refused:
      return;
  }
  blank_cut_grid_parts(app);
  draw_averages(app);
  draw_hints(app);
  shell::finish_opening(app);
}

void averages_display_handler(App& app, KeyCode key) {
  if (key != KEY_PGUP && key != KEY_PGDN) return;
  const int students = storage::number_of_students(app.storage.record);
  int first = app.grid.first_visible_student;
  if (key == KEY_PGDN) {
    first += STUDENTS_SHOWN;
    if (first > students - (STUDENTS_SHOWN - 1)) first = students - (STUDENTS_SHOWN - 1);
  } else {
    first = first > STUDENTS_SHOWN ? first - STUDENTS_SHOWN : 1;
  }
  app.grid.first_visible_student = static_cast<std::int16_t>(std::max(first, 1));
  // The grid's cells beside the box follow the names, so that every row is
  // one student; then the box and its rows are drawn again, over the hints.
  grid::repaint_covered_cells(app);
  blank_cut_status_line(app);
  draw_averages(app);
}

}  // namespace averaging
