#include "shell/global_keys.h"

#include "app.h"
#include "averaging/averages_display.h"
#include "averaging/averaging_settings.h"
#include "averaging/class_options_window.h"
#include "averaging/statistics_window.h"
#include "grid/class_selection.h"
#include "grid/curve_window.h"
#include "grid/fill_down.h"
#include "grid/find_student.h"
#include "grid/grid_drawing.h"
#include "grid/grid_layout.h"
#include "grid/grid_navigation.h"
#include "grid/grid_search.h"
#include "grid/grid_state.h"
#include "history/history_window.h"
#include "print/print_menu.h"
#include "screen/screen_state.h"
#include "shell/handler_stack.h"
#include "shell/help.h"
#include "shell/quit_dialogue.h"
#include "storage/class_files.h"
#include "storage/storage_state.h"
#include "sync/conflicts_window.h"
#include "undo/undo_redo.h"
#include "utilities/utilities_menu.h"
#include "utilities/withdraw_student.h"

namespace shell {

namespace {

// An action after which the key goes on to the active screen.
template <void (*Action)(App&)>
std::optional<KeyCode> then_dispatch(App& app, KeyCode key) {
  Action(app);
  return key;
}

void go_to_last_assignment(App& app) {
  const int assignments = storage::number_of_assignments(app.storage.record);
  if (assignments != 0) app.grid.current_assignment = static_cast<std::int16_t>(assignments);
  grid::make_visible(app, false);
}

void go_to_first_assignment(App& app) {
  app.grid.current_assignment = 1;
  grid::make_visible(app, false);
}

void find_bottom_grade(App& app) {
  grid::find_top_bottom(app, 0);
}

void find_top_grade(App& app) {
  grid::find_top_bottom(app, 1);
}

// Esc leaves the active screen; at the grid it asks whether to quit.
std::optional<KeyCode> escape(App& app, KeyCode) {
  if (is_active(app, grid::grid_handler)) {
    quit_dialogue(app);
    return std::nullopt;
  }
  if (is_active(app, averaging::averages_display_handler)) {
    close_top(app);
    grid::redraw_grid_screen(app);
    return KEY_ESC;
  }
  // Esc in the conflicts window keeps this machine's value.
  if (is_active(app, syncing::conflicts_window_handler)) return KEY_ESC;
  close_top(app);
  if (is_active(app, grid::grid_handler)) {
    grid::draw_quit_note(app);
    grid::repaint_covered_cells(app);
  } else {
    // The screen below redraws itself over what lies below it.
    repaint_screens_below(app);
  }
  return KEY_REFRESH;
}

// The grading options window opens over the grid only.
void open_class_options(App& app) {
  if (is_active(app, grid::grid_handler)) averaging::open_class_options(app);
}

void open_help(App& app) {
  push_handler_pair(app, help_handler, help_opener);
}

// F2 and F4 open their menu from the grid, whatever was open.
void open_menu_from_grid(App& app, Handler handler, Handler opener) {
  // The averages display draws beyond the window area. It always opens from
  // the grid, so it may still be open below a window opened over it (the
  // help, popped by F2 and F4 just before).
  if (is_open(app, averaging::averages_display_handler)) grid::redraw_grid_screen(app);
  drop_to_grid(app);
  push_handler_pair(app, handler, opener);
}

void open_utilities_menu(App& app) {
  open_menu_from_grid(app, utilities::utilities_menu_handler, utilities::utilities_menu_opener);
}

void open_print_menu(App& app) {
  open_menu_from_grid(app, print::print_menu_handler, print::print_menu_opener);
}

void toggle_class_selection(App& app) {
  if (is_active(app, grid::class_selection_handler)) {
    close_top(app);
    // The list's area is repainted at once, as after Esc.
    if (is_active(app, grid::grid_handler)) {
      grid::repaint_covered_cells(app);
    } else {
      repaint_screens_below(app);
    }
    return;
  }
  app.grid.current_assignment = 1;
  app.grid.current_student = 1;
  grid::make_visible(app, false);
  push_handler_pair(app, grid::class_selection_handler, grid::class_selection_opener);
}

void switch_layout(App& app) {
  grid::GridState& g = app.grid;
  g.layout = g.layout == grid::LayoutKind::normal ? grid::LayoutKind::compressed
                                                  : grid::LayoutKind::normal;
  if (g.current_student == 0) g.current_student = 1;
  app.screen.edit_position = 0;
  if (g.current_assignment == 0) g.current_assignment = 1;
  drop_to_grid(app);
  grid::draw_frame(app);
  grid::make_visible(app, true);
}

void open_averaging_menu(App& app) {
  push_handler_pair(app, averaging::averaging_menu_handler, averaging::averaging_menu_opener);
}

void show_averages(App& app) {
  // Normal cells drawn over the compressed frame would stand under the
  // wrong labels: coming from the compressed layout, draw the normal one.
  if (app.grid.layout == grid::LayoutKind::compressed) {
    app.grid.layout = grid::LayoutKind::normal;
    grid::redraw_grid_screen(app);
  }
  drop_to_grid(app);
  grid::draw_cells(app);
  averaging::show_averaging_status(app);
  push_handler_pair(app, averaging::averages_display_handler, averaging::averages_display_opener);
}

void toggle_names_and_codes(App& app) {
  grid::GridState& g = app.grid;
  g.codes_shown = g.codes_shown == 0 ? 1 : 0;
  g.current_student = 1;
  g.current_assignment = 1;
  drop_to_grid(app);
  grid::redraw_grid_screen(app);
}

// An action taken only while the grid is active; elsewhere the key goes on
// to the active screen unchanged.
template <void (*Action)(App&)>
void at_grid(App& app) {
  if (is_active(app, grid::grid_handler)) Action(app);
}

constexpr GlobalKey GLOBAL_KEYS[] = {
    {KEY_CTRL_L, "last-assignment", then_dispatch<go_to_last_assignment>, nullptr},
    {KEY_CTRL_F, "first-assignment", then_dispatch<go_to_first_assignment>, nullptr},
    {KEY_CTRL_B, "bottom-grade", then_dispatch<find_bottom_grade>, nullptr},
    {KEY_CTRL_T, "top-grade", then_dispatch<find_top_grade>, nullptr},
    {KEY_CTRL_E, "grade-error", then_dispatch<grid::find_error>, nullptr},
    {KEY_CTRL_Z, "undo", undo::undo_key, "Ctrl Z: Undo"},
    {KEY_CTRL_Y, "redo", undo::redo_key, "Ctrl Y: Redo"},
    {KEY_CTRL_R, "changes", syncing::conflicts_or_history_key, "Ctrl R: Change history"},
    {KEY_ESC, "back-or-quit", escape, nullptr},
    {KEY_F1, "help", then_dispatch<open_help>, nullptr},
    {KEY_F2, "utilities", then_dispatch<open_utilities_menu>, nullptr},
    {KEY_F3, "select-class", then_dispatch<toggle_class_selection>, nullptr},
    {KEY_F4, "print", then_dispatch<open_print_menu>, nullptr},
    {KEY_F5, "switch-layout", then_dispatch<switch_layout>, nullptr},
    {KEY_F6, "set-averages", then_dispatch<open_averaging_menu>, nullptr},
    {KEY_F7, "show-averages", then_dispatch<show_averages>, nullptr},
    {KEY_F8, "names-or-codes", then_dispatch<toggle_names_and_codes>, nullptr},
    {KEY_CTRL_G, "statistics", then_dispatch<at_grid<averaging::open_statistics>>,
     "Ctrl G: Statistics"},
    {KEY_CTRL_D, "fill-down", then_dispatch<at_grid<grid::ask_fill_down>>,
     "Ctrl D: Fill blank cells"},
    {KEY_CTRL_N, "find-student", then_dispatch<at_grid<grid::ask_find_student>>,
     "Ctrl N: Find a student"},
    {KEY_CTRL_O, "class-options", then_dispatch<open_class_options>, "Ctrl O: Class options"},
    {KEY_CTRL_W, "withdraw", then_dispatch<at_grid<utilities::withdraw_or_reinstate>>,
     "Ctrl W: Withdraw/return"},
    {KEY_CTRL_K, "curve", then_dispatch<at_grid<grid::open_curve>>, "Ctrl K: Curve assignment"},
};

}  // namespace

std::span<const GlobalKey> global_keys() {
  return GLOBAL_KEYS;
}

std::optional<KeyCode> act_on_global_key(App& app, KeyCode key) {
  for (const GlobalKey& row : GLOBAL_KEYS) {
    if (row.key == key) return row.act(app, key);
  }
  return key;
}

}  // namespace shell
