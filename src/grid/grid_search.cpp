#include "grid/grid_search.h"

#include <algorithm>

#include "app.h"
#include "averaging/averaging_state.h"
#include "averaging/current_class_averages.h"
#include "averaging/grade_values.h"
#include "averaging/settings_in_force.h"
#include "grid/grid_drawing.h"
#include "grid/grid_navigation.h"
#include "grid/grid_state.h"
#include "screen/message_line.h"
#include "screen/screen_state.h"
#include "shell/handler_stack.h"
#include "storage/class_record.h"
#include "storage/storage_state.h"

namespace grid {

namespace {

constexpr const char* CURSOR_AT_SELECTED_GRADE = "Cursor at selected grade";
constexpr const char* ERROR_IN_GRADE_ENTRY = "Error in grade entry";
constexpr const char* FOUND_ERROR = "Found error";
constexpr const char* CANNOT_FIND_AN_ERROR = "Can't find an error";

constexpr std::int16_t NO_BOTTOM_YET = 10000;
constexpr char MAKEUP_MARK = '*';

// A score or points-missed grade in an assignment of 0 possible points has
// no percentage, so its grade value is an error, which the error search
// finds; the top and bottom searches pass over it instead. A text that is
// no grade at all stays an error for them too.
bool has_no_percentage(const averaging::GradeScale& scale, const storage::ClassRecord& record,
                       int a, int s, std::int16_t value) {
  return value == averaging::GRADE_ERROR && averaging::possible_points(record, a) == 0 &&
         averaging::value_of_cell(scale, record.cells[a][s], 1) != averaging::GRADE_ERROR;
}

std::int16_t grade_value(const averaging::GradeScale& scale, const storage::ClassRecord& record,
                         int a, int s) {
  return averaging::value_of_cell(scale, record.cells[a][s], averaging::possible_points(record, a));
}

void show_position(App& app, const char* message) {
  redraw_grid_screen(app);
  screen::show_message(app, message);
}

// A grade the error search stops on: a text that cannot be valued (a score
// without a percentage included) or a letter under points averaging.
bool is_grade_error(App& app, const averaging::GradeScale& scale, int a, int s) {
  const std::int16_t v = grade_value(scale, app.storage.record, a, s);
  // What valuing the letter shows; the search's own message replaces it.
  if (v == averaging::GRADE_LETTER_UNDER_POINTS)
    screen::show_message(app, averaging::LETTER_WITH_POINTS);
  return v == averaging::GRADE_ERROR || v == averaging::GRADE_LETTER_UNDER_POINTS;
}

bool current_cell_is_makeup(const App& app) {
  const GridState& g = app.grid;
  return app.storage.record.cells[g.current_assignment][g.current_student][0] == MAKEUP_MARK;
}

}  // namespace

void find_top_bottom(App& app, int top) {
  if (storage::number_of_assignments(app.storage.record) == 0) return;
  GridState& g = app.grid;
  std::int16_t best = top != 0 ? 0 : NO_BOTTOM_YET;
  int found = 0;
  // Every grade, letters included, is compared as a whole percentage.
  averaging::GradeScale scale = averaging::grade_scale(app);
  scale.mode = averaging::MODE_PERCENTAGE;
  const storage::ClassRecord& record = app.storage.record;
  // A term the class does not have leaves the range as it was; the search
  // goes on over that range, within the assignments in use (the range may
  // have been left by a larger class).
  averaging::set_averaging_range(app);
  shell::drop_to_grid(app);
  const int students = storage::number_of_students(app.storage.record);
  if (g.current_student == 0) g.current_student = 1;
  if (g.current_student > students) g.current_student = static_cast<std::int16_t>(students);
  const int first = std::max<int>(app.averaging.averaging_range[0], 1);
  const int last = std::min<int>(app.averaging.averaging_range[1],
                                 storage::number_of_assignments(app.storage.record));
  for (int a = first; a <= last; ++a) {
    const std::int16_t v = grade_value(scale, record, a, g.current_student);
    if (v == averaging::GRADE_EXCUSED || has_no_percentage(scale, record, a, g.current_student, v))
      continue;
    if (v == averaging::GRADE_ERROR) {
      g.current_assignment = static_cast<std::int16_t>(a);
      show_position(app, ERROR_IN_GRADE_ENTRY);
      return;
    }
    if (top != 0 ? v > best : v < best) {
      best = v;
      found = a;
    }
  }
  if (found != 0) g.current_assignment = static_cast<std::int16_t>(found);
  show_position(app, CURSOR_AT_SELECTED_GRADE);
}

void find_error(App& app) {
  shell::drop_to_grid(app);
  GridState& g = app.grid;
  const int students = storage::number_of_students(app.storage.record);
  const int assignments = storage::number_of_assignments(app.storage.record);
  const averaging::GradeScale scale = averaging::grade_scale(app);
  for (int s = 1; s <= students; ++s) {
    for (int a = 1; a <= assignments; ++a) {
      if (is_grade_error(app, scale, a, s)) {
        g.current_student = static_cast<std::int16_t>(s);
        g.current_assignment = static_cast<std::int16_t>(a);
        show_position(app, FOUND_ERROR);
        return;
      }
    }
  }
  g.current_student = 1;
  g.current_assignment = 1;
  show_position(app, CANNOT_FIND_AN_ERROR);
}

void find_makeup(App& app) {
  place_grade_cursor(app);
  GridState& g = app.grid;
  const int students = storage::number_of_students(app.storage.record);
  const int assignments = storage::number_of_assignments(app.storage.record);
  if (g.current_student == students && g.current_assignment == assignments) return;
  if (current_cell_is_makeup(app)) ++g.current_student;
  for (;;) {
    if (g.current_student > students) {
      g.current_student = 1;
      ++g.current_assignment;
    }
    if (g.current_assignment > assignments) {
      g.current_student = static_cast<std::int16_t>(students);
      g.current_assignment = static_cast<std::int16_t>(assignments);
    }
    if (current_cell_is_makeup(app) ||
        (g.current_assignment >= assignments && g.current_student >= students)) {
      make_visible(app, false);
      app.screen.edit_position = 0;
      place_grade_cursor(app);
      return;
    }
    ++g.current_student;
  }
}

}  // namespace grid
