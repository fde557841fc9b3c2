/*
 * Runs the averaging menu: the opener repaints what lies below and opens the window, and the
 * handler draws the list, moves the selection and acts on Enter. A choice goes to the equivalents
 * code, pushes the term prompt or sets the averaging mode; then the grid and its status line are
 * redrawn.
 */
#include "app.h"
#include "averaging/averaging_settings.h"
#include "averaging/averaging_state.h"
#include "averaging/equivalents_choice.h"
#include "averaging/term_prompt.h"
#include "grid/grid_drawing.h"
#include "screen/menu_list.h"
#include "screen/message_line.h"
#include "screen/window.h"
#include "shell/handler_stack.h"
#include "storage/change_detector.h"
#include "storage/storage_state.h"

namespace averaging {

namespace {

// The order is fixed by the index tests in the handler: 0..3 go to choose_equivalents, 4 sets the
// term, 5 and 6 set the mode.
constexpr const char* MENU_ITEMS[] = {
    " SELECT STANDARD EQUIVALENTS FOR DISK ",
    " SET/SELECT CUSTOMIZED EQUIVALENTS FOR DISK ",
    " RETURN TO DISK EQUIVALENTS FOR THIS CLASS ",
    " SET/SELECT CUSTOMIZED EQUIVALENTS FOR THIS CLASS ",
    " SET TERM ",
    " SELECT PERCENT AVERAGING ",
    " SELECT POINTS AVERAGING ",
};
constexpr int MENU_ITEM_COUNT = 7;
constexpr int LAST_EQUIVALENTS_ITEM = 3;
constexpr int SET_TERM = 4;
constexpr int SELECT_POINTS = 6;
constexpr const char* RETURN_TO_DISK_FIRST = "YOU MUST RETURN TO DISK EQUIV. FIRST";

// One mode for every class of the disk; diskeq carries it to the next run.
void set_averaging_mode(App& app, std::int16_t mode) {
  app.averaging.mode = mode;
  app.storage.equivalents.saved_averaging_mode().set(mode);
  app.changes.mark_whole(storage::StatePart::averaging_settings);
  app.changes.mark(app.storage.equivalents.saved_averaging_mode());
  shell::close_top(app);
}

}  // namespace

void averaging_menu_opener(App& app, KeyCode key) {
  // Redrawn after the term prompt or the help closed: nothing of them stays.
  shell::repaint_screens_below(app);
  shell::open_window(app, key, 5, 27, 18, 78, screen::TITLE_AVERAGING);
}

void averaging_menu_handler(App& app, KeyCode key) {
  // A reference into the app state, so the highlighted item outlasts this call.
  std::int16_t& selection = app.averaging.menu_selection;
  if (key == KEY_NONE) {
    screen::draw_menu_list(app, MENU_ITEMS, MENU_ITEM_COUNT, selection);
    return;
  }
  screen::move_menu_selection(app, MENU_ITEMS, MENU_ITEM_COUNT, selection, key);
  if (key != KEY_ENTER) return;

  bool return_to_disk_first = false;
  if (selection <= LAST_EQUIVALENTS_ITEM) {
    return_to_disk_first = choose_equivalents(app, selection);
  } else if (selection == SET_TERM) {
    shell::push_handler_pair(app, term_prompt_handler, term_prompt_opener);
  } else {
    // Only 5 and 6 get here, so anything but SELECT_POINTS means percentage.
    set_averaging_mode(app, selection == SELECT_POINTS ? MODE_POINTS : MODE_PERCENTAGE);
  }
  grid::redraw_grid_screen(app);
  show_averaging_status(app);
  shell::dispatch(app, KEY_REFRESH);
  // Shown last, so that the redrawing above cannot cover the message.
  if (return_to_disk_first) screen::show_message(app, RETURN_TO_DISK_FIRST);
}

}  // namespace averaging
