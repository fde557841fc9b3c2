#include "shell/main_loop.h"

#include <optional>

#include "app.h"
#include "averaging/averages_display.h"
#include "averaging/averaging_settings.h"
#include "grid/grid_drawing.h"
#include "grid/grid_layout.h"
#include "grid/grid_navigation.h"
#include "grid/grid_search.h"
#include "print/print_menu.h"
#include "screen/message_line.h"
#include "screen/screen_services.h"
#include "shell/handler_stack.h"
#include "shell/help.h"
#include "shell/key_reader.h"
#include "shell/quit_dialogue.h"
#include "shell/title_screen.h"
#include "storage/class_files.h"
#include "storage/class_selection.h"
#include "storage/edit_journal.h"
#include "storage/journal_recovery.h"
#include "utilities/utilities_menu.h"

namespace shell {

namespace {

bool is_active(const App& app, Handler handler) {
  return active_handler(app) == handler;
}

// The averages display draws beyond the window area. It always opens from
// the grid, so while it is active, or below a window opened over it (the
// help, popped by F2 and F4 just before), it holds slot 1.
bool averages_display_open(const App& app) {
  return app.shell.handler_level >= 1 && app.shell.slots[1] == averaging::averages_display_handler;
}

// F1..F7 on the class name or a header line first move to the first grade.
void reset_from_header(App& app, KeyCode key) {
  if (app.grid.current_student != 0 || key < KEY_F1 || key > KEY_F7) return;
  app.shell.handler_level = 0;
  app.shell.slots[0] = grid::grid_handler;
  app.grid.current_student = 1;
  app.grid.current_assignment = 1;
  grid::make_visible(app, false);
  grid::place_grade_cursor(app);
}

// Esc leaves the active screen; at the grid it asks whether to quit.
// Returns the key to dispatch, or nothing when the key has been used up.
std::optional<KeyCode> escape(App& app) {
  ShellState& s = app.shell;
  if (s.handler_level == 0) {
    quit_dialogue(app);
    return std::nullopt;
  }
  if (is_active(app, averaging::averages_display_handler)) {
    --s.handler_level;
    grid::redraw_grid_screen(app);
    return KEY_ESC;
  }
  --s.handler_level;
  if (is_active(app, grid::grid_handler)) {
    grid::draw_quit_note(app);
    grid::repaint_covered_cells(app);
  }
  return KEY_REFRESH;
}

// The global command keys act before the key is dispatched. Returns the key
// to dispatch, or nothing when the key has been used up.
std::optional<KeyCode> act_on_global_key(App& app, KeyCode key) {
  ShellState& s = app.shell;
  grid::GridState& g = app.grid;
  switch (key) {
    case KEY_CTRL_L: {
      const int assignments = storage::number_of_assignments(app.storage.record);
      if (assignments != 0) g.current_assignment = static_cast<std::int16_t>(assignments);
      grid::make_visible(app, false);
      break;
    }
    case KEY_CTRL_F:
      g.current_assignment = 1;
      grid::make_visible(app, false);
      break;
    case KEY_CTRL_B:
      grid::find_top_bottom(app, 0);
      break;
    case KEY_CTRL_T:
      grid::find_top_bottom(app, 1);
      break;
    case KEY_CTRL_E:
      grid::find_error(app);
      break;
    case KEY_ESC:
      return escape(app);
    case KEY_F1:
      push_handler_pair(app, help_handler, help_opener);
      break;
    case KEY_F2:
    case KEY_F4:
      if (averages_display_open(app)) grid::redraw_grid_screen(app);
      s.handler_level = 0;
      if (key == KEY_F2) {
        push_handler_pair(app, utilities::utilities_menu_handler, utilities::utilities_menu_opener);
      } else {
        push_handler_pair(app, print::print_menu_handler, print::print_menu_opener);
      }
      break;
    case KEY_F3:
      if (is_active(app, storage::class_selection_handler)) {
        --s.handler_level;
        // Back at the grid the list's area is repainted at once, as after Esc.
        if (is_active(app, grid::grid_handler)) grid::repaint_covered_cells(app);
      } else {
        g.current_assignment = 1;
        g.current_student = 1;
        grid::make_visible(app, false);
        push_handler_pair(app, storage::class_selection_handler, storage::class_selection_opener);
      }
      break;
    case KEY_F5:
      g.layout = g.layout == grid::LayoutKind::normal ? grid::LayoutKind::compressed
                                                      : grid::LayoutKind::normal;
      if (g.current_student == 0) g.current_student = 1;
      app.screen.edit_position = 0;
      if (g.current_assignment == 0) g.current_assignment = 1;
      s.handler_level = 0;
      grid::draw_frame(app);
      grid::make_visible(app, true);
      break;
    case KEY_F6:
      push_handler_pair(app, averaging::averaging_menu_handler, averaging::averaging_menu_opener);
      break;
    case KEY_F7:
      // Normal cells drawn over the compressed frame would stand under the
      // wrong labels: coming from the compressed layout, draw the normal one.
      if (g.layout == grid::LayoutKind::compressed) {
        g.layout = grid::LayoutKind::normal;
        grid::redraw_grid_screen(app);
      }
      s.handler_level = 0;
      grid::draw_cells(app);
      averaging::show_averaging_status(app);
      push_handler_pair(app, averaging::averages_display_handler,
                        averaging::averages_display_opener);
      break;
    case KEY_F8:
      g.codes_shown = g.codes_shown == 0 ? 1 : 0;
      g.current_student = 1;
      g.current_assignment = 1;
      s.handler_level = 0;
      grid::redraw_grid_screen(app);
      break;
    default:
      break;
  }
  return key;
}

}  // namespace

void start(App& app) {
  screen::read_video_state(app);
  screen::hide_cursor(app);
  app.shell.slots[0] = grid::grid_handler;
  app.shell.slots[1] = grid::grid_handler;
  app.shell.handler_level = 0;
  show_title(app);
  storage::recover_edits(app);
  app.grid.layout = grid::LayoutKind::normal;
  storage::start_data(app);
  app.shell.data_started = true;
  if (app.shell.start_message != nullptr) screen::show_message(app, app.shell.start_message);
}

void handle_key(App& app, KeyCode key) {
  screen::hide_cursor(app);
  screen::clear_message(app);
  reset_from_header(app, key);
  if (is_active(app, help_handler) && key >= KEY_F1 && key <= KEY_F4) --app.shell.handler_level;
  if (const std::optional<KeyCode> to_dispatch = act_on_global_key(app, key)) {
    dispatch(app, *to_dispatch);
  }
  if (app.journal != nullptr) app.journal->record_changes(app.storage);
}

int run(App& app) {
  try {
    start(app);
    while (!app.shell.quit_confirmed) handle_key(app, read_key(app));
  } catch (const screen::InputClosed& closed) {
    // The terminal went away: keep everything, as a confirmed quit would.
    // Before the files are read there is nothing to keep, and saving the
    // empty tables would overwrite the user's files.
    if (closed.hangup && app.shell.data_started) return storage::save_at_quit(app) ? 0 : 1;
  }
  return 0;
}

}  // namespace shell
