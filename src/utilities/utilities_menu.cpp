#include "utilities/utilities_menu.h"

#include "app.h"
#include "averaging/current_class_averages.h"
#include "grid/class_opening.h"
#include "grid/class_selection.h"
#include "grid/grid_drawing.h"
#include "screen/menu_list.h"
#include "screen/window.h"
#include "shell/handler_stack.h"
#include "storage/class_files.h"
#include "undo/step_recorder.h"
#include "utilities/combine_averages.h"
#include "utilities/copy_roster.h"
#include "utilities/erase_class.h"
#include "utilities/grid_return.h"
#include "utilities/insert_delete.h"
#include "utilities/secret_codes.h"
#include "utilities/student_numbers.h"
#include "utilities/student_sort.h"
#include "utilities/utilities_state.h"

namespace utilities {

namespace {

constexpr const char* MENU_TEXTS[] = {
    " FILL IN STUDENT NUMBERS ",
    " AUTOMATICALLY ASSIGN SECRET CODES ",
    " COPY STUDENT ROSTER TO ANOTHER CLASS ",
    " INSERT NEW STUDENT ",
    " DELETE STUDENT ",
    " SORT STUDENTS IN ALPHABETICAL ORDER ",
    " SORT STUDENTS BY GRADE RANK ORDER ",
    " ERASE ASSIGNMENTS & GRADES, SAVE ROSTER ",
    " COMBINE CLASS AVERAGES IN THIS CLASS FILE ",
};
constexpr int MENU_ENTRIES = 9;
constexpr int WINDOW_TOP = 5;
constexpr int WINDOW_LEFT = 27;
constexpr int WINDOW_BOTTOM = 22;
constexpr int WINDOW_RIGHT = 78;

// The sorts run at once and end at the grid. False when the averages for
// the rank sort could not be had (the grid then shows why).
bool sort_from_menu(App& app, SortKind kind) {
  if (kind == SORT_BY_RANK) {
    switch (averaging::compute_current_averages(app)) {
      case averaging::AveragesOutcome::computed:
        break;
      case averaging::AveragesOutcome::too_many_terms:
        return_to_grid_with_message(app, averaging::TOO_MANY_TERMS_SELECTED);
        return false;
      case averaging::AveragesOutcome::refused:
        return false;
    }
  }
  sort_students(app, kind);
  undo::name_step(app, kind == SORT_ALPHABETICAL ? "sorted by name" : "sorted by grade rank");
  shell::close_top(app);
  return true;
}

// Enter: start the selected command. False when it stopped at a refusal
// that has already returned to the grid.
bool start_command(App& app) {
  switch (app.utilities.menu_selection) {
    case MENU_FILL_NUMBERS:
      shell::push_handler_pair(app, fill_numbers_handler, fill_numbers_opener);
      break;
    case MENU_ASSIGN_CODES:
      assign_secret_codes(app);
      break;
    case MENU_COPY_ROSTER:
      // A failed save is on the message line; the copy itself saves again
      // before it loads another class and stops there if that fails.
      grid::save_class(app);
      shell::push_handler_pair(app, copy_roster_handler, grid::class_selection_opener);
      break;
    case MENU_INSERT_STUDENT:
    case MENU_DELETE_STUDENT:
      grid::redraw_grid_screen(app);
      shell::push_handler_pair(app, insert_delete_handler, insert_delete_opener);
      break;
    case MENU_SORT_ALPHABETICAL:
      return sort_from_menu(app, SORT_ALPHABETICAL);
    case MENU_SORT_BY_RANK:
      return sort_from_menu(app, SORT_BY_RANK);
    case MENU_ERASE_CLASS:
      shell::push_handler_pair(app, erase_step_back_handler, erase_prompt);
      break;
    case MENU_COMBINE_AVERAGES:
      shell::push_handler_pair(app, combine_handler, grid::class_selection_opener);
      break;
  }
  return true;
}

}  // namespace

void utilities_menu_opener(App& app, KeyCode key) {
  // Redrawn after a command's screen or the help closed: nothing of it stays.
  shell::repaint_screens_below(app);
  shell::open_window(app, key, WINDOW_TOP, WINDOW_LEFT, WINDOW_BOTTOM, WINDOW_RIGHT,
                     screen::TITLE_UTILITIES);
  screen::draw_menu_list(app, MENU_TEXTS, MENU_ENTRIES, app.utilities.menu_selection);
}

void utilities_menu_handler(App& app, KeyCode key) {
  screen::move_menu_selection(app, MENU_TEXTS, MENU_ENTRIES, app.utilities.menu_selection, key);
  if (key != KEY_ENTER) return;
  if (!start_command(app)) return;
  shell::dispatch(app, KEY_REFRESH);
}

}  // namespace utilities
