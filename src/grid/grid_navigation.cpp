#include "grid/grid_navigation.h"

#include "app.h"
#include "grid/cursor_placers.h"
#include "grid/grid_drawing.h"
#include "grid/grid_layout.h"
#include "grid/grid_regions.h"
#include "grid/grid_state.h"
#include "grid/points_warning.h"
#include "screen/screen_services.h"
#include "screen/screen_state.h"
#include "storage/class_record.h"

namespace grid {

namespace {

constexpr int LAST_WEIGHT_OFFSET = 11;  // origin columns beyond it are the points
constexpr int LAST_NUMBER_COLUMN = 1;

constexpr RegionHandler REGION_HANDLERS[] = {
    class_name_region, date_region,   title_region, weight_region,
    points_region,     number_region, name_region,  grade_region,
};

// Moved: scroll into view and start the new field from its first character.
Region after_move(App& app, Region answer) {
  make_visible(app, false);
  app.screen.edit_position = 0;
  return answer;
}

}  // namespace

RegionHandler region_handler(Region region) {
  return REGION_HANDLERS[static_cast<int>(region)];
}

int last_editable_index(const App& app, Region region) {
  switch (region) {
    case Region::class_name:
      return LAST_CLASS_NAME_INDEX;
    case Region::date:
      return LAST_DATE_INDEX;
    case Region::title:
      return LAST_TITLE_INDEX;
    case Region::weight:
      return LAST_WEIGHT_INDEX;
    case Region::points:
      return LAST_POINTS_INDEX;
    case Region::number:
      return LAST_NUMBER_INDEX;
    case Region::name:
      return app.grid.codes_shown != 0 ? LAST_CODE_INDEX : LAST_NAME_INDEX;
    case Region::grade:
      return LAST_GRADE_INDEX;
  }
  return 0;
}

Region select_region(const App& app) {
  const GridState& g = app.grid;
  if (g.current_student == 0) {
    if (g.current_assignment == 0) return Region::class_name;
    switch (app.screen.origin_row) {
      case TITLE_ROW:
        return Region::title;
      case WEIGHT_POINTS_ROW:
        return app.screen.origin_col <= header_column(app) + LAST_WEIGHT_OFFSET ? Region::weight
                                                                                : Region::points;
      default:
        return Region::date;
    }
  }
  if (g.current_assignment == 0) {
    return app.screen.origin_col > LAST_NUMBER_COLUMN ? Region::name : Region::number;
  }
  return Region::grade;
}

void grid_handler(App& app, KeyCode key) {
  GridState& g = app.grid;
  if (is_compressed(app) && (g.current_student == 0 || g.current_assignment == 0)) {
    // This layout has no header lines or names column. A position left on a
    // student's row label (insert, delete) keeps its student, so the next
    // key goes to the row the cursor is on, never to another student's grade.
    if (g.current_student == 0 || g.current_assignment != 0) g.current_student = 1;
    g.current_assignment = 1;
    app.screen.edit_position = 0;
  }
  // The edit position belongs to the field the grid last typed in. After the
  // position was moved elsewhere (Ctrl-L, the searches, other screens), or a
  // window's field editor used the edit position, the field starts from its
  // first character, as after the grid's own moves; a character typed past
  // the end of a shorter text would otherwise be stored out of sight.
  if (g.current_student != g.handled_student || g.current_assignment != g.handled_assignment ||
      app.screen.edit_position != g.handled_edit_position) {
    app.screen.edit_position = 0;
  }
  // Screens above the grid may have moved the position without scrolling
  // (the print selection walks the students); the cursor must land on
  // screen. Nothing is drawn when the position is in view already.
  make_visible(app, false);
  // A global key (Ctrl-L, a search) may have moved the cursor off the cell
  // typed into.
  warn_when_typed_cell_left(app);
  const Region chosen = select_region(app);
  // Whatever happened since, the edit position never points past the field
  // it now applies to.
  if (app.screen.edit_position > last_editable_index(app, chosen)) app.screen.edit_position = 0;
  screen::show_cursor(app);
  const Region next = region_handler(chosen)(app, key);
  if (next != chosen) app.screen.edit_position = 0;
  region_handler(next)(app, KEY_REFRESH);
  warn_when_typed_cell_left(app);
  g.handled_student = g.current_student;
  g.handled_assignment = g.current_assignment;
  g.handled_edit_position = app.screen.edit_position;
}

Region move_horizontal(App& app, KeyCode key, Region in_effect) {
  GridState& g = app.grid;
  const int shown = active_layout(app).assignments_shown;
  const Region answer = g.current_student == 0 ? Region::date : in_effect;
  switch (key) {
    case KEY_RIGHT:
      if (g.current_assignment >= storage::MAX_ASSIGNMENTS) return answer;
      ++g.current_assignment;
      break;
    case KEY_LEFT:
      if (is_compressed(app) && g.current_assignment < 2) return answer;
      --g.current_assignment;
      if (g.current_assignment == 0) {
        return g.current_student != 0 ? Region::name : Region::class_name;
      }
      break;
    case KEY_END:
      if (g.current_assignment < storage::MAX_ASSIGNMENTS - shown) {
        g.current_assignment = static_cast<std::int16_t>(g.current_assignment + shown);
      } else {
        g.current_assignment = storage::MAX_ASSIGNMENTS;
      }
      break;
    case KEY_HOME:
      if (g.current_assignment > shown) {
        g.current_assignment = static_cast<std::int16_t>(g.current_assignment - shown);
      } else {
        g.current_assignment = 1;
      }
      break;
    default:
      return answer;
  }
  return after_move(app, answer);
}

Region move_vertical(App& app, KeyCode key, Region in_effect) {
  GridState& g = app.grid;
  const int shown = active_layout(app).students_shown;
  switch (key) {
    case KEY_UP:
      if (g.current_student < 2) {
        // Up from the first student leaves the rows without scrolling.
        g.current_student = 0;
        if (g.current_assignment == 0) return Region::class_name;
        app.screen.origin_row = DATE_ROW;
        return Region::date;
      }
      --g.current_student;
      break;
    case KEY_DOWN:
    case KEY_ENTER:
      if (g.current_student < storage::MAX_STUDENTS) {
        ++g.current_student;
      } else {
        g.current_student = storage::MAX_STUDENTS;
      }
      break;
    case KEY_PGUP:
      if (g.current_student > shown) {
        g.current_student = static_cast<std::int16_t>(g.current_student - shown);
      } else {
        g.current_student = 1;
      }
      break;
    case KEY_PGDN:
      if (g.current_student < storage::MAX_STUDENTS - shown) {
        g.current_student = static_cast<std::int16_t>(g.current_student + shown);
      } else {
        g.current_student = storage::MAX_STUDENTS;
      }
      break;
    default:
      return in_effect;
  }
  return after_move(app, in_effect);
}

Region go_down_to_cells(App& app) {
  app.grid.current_student = 1;
  make_visible(app, false);
  return Region::grade;
}

}  // namespace grid
