/*
 * Runs the choosing of a class from the list for a utility: its handler passes keys to
 * class_chosen until that returns true, and return_to_class_list rebuilds the screen without the
 * prompt, which the caller shows again.
 */
#include "utilities/class_list.h"

#include "app.h"
#include "grid/class_selection.h"
#include "grid/grid_drawing.h"
#include "screen/screen_services.h"
#include "shell/handler_stack.h"
#include "storage/storage_state.h"
#include "utilities/utilities_menu.h"

namespace utilities {

namespace {
constexpr int PROMPT_ROW = 6;
}  // namespace

void return_to_class_list(App& app) {
  storage::StorageState& st = app.storage;
  screen::hide_cursor(app);
  // A cursor on 10 starts the window at 1, on 11 at 11.
  st.list_window_start = static_cast<std::int16_t>(st.list_cursor > 10 ? 11 : 1);
  grid::draw_frame(app);
  grid::make_visible(app, true);
  shell::redraw_over_menu(app, utilities_menu_opener, grid::class_selection_opener);
}

void show_list_prompt(App& app, const ListPrompt& prompt) {
  screen::set_cursor(app, PROMPT_ROW, prompt.column);
  screen::put_text_attr(app, screen::ATTR_REVERSE, prompt.text);
}

bool class_chosen(App& app, KeyCode key, const ListPrompt& prompt) {
  show_list_prompt(app, prompt);
  // Enter leaves the cursor where it is, for the caller to read.
  if (key == KEY_ENTER) return true;
  grid::move_list_cursor(app, key);
  show_list_prompt(app, prompt);
  return false;
}

}  // namespace utilities
