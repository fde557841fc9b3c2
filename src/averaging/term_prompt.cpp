#include "averaging/term_prompt.h"

#include "app.h"
#include "averaging/averaging_settings.h"
#include "averaging/averaging_state.h"
#include "grid/grid_drawing.h"
#include "screen/screen_services.h"
#include "screen/window.h"
#include "shell/handler_stack.h"
#include "storage/change_detector.h"

namespace averaging {

namespace {

constexpr int TEXT_COLUMN = 37;
constexpr int TERM_ROW = 13;
constexpr int TERM_COLUMN = 74;
constexpr const char* ENTER_NUMBER = " ENTER NUMBER 1 TO 9 TO SELECT TERM  ";
constexpr const char* BLANK_MEANS_ALL = " BLANK MEANS AVERAGE ALL GRADES ";
constexpr const char* PRESS_RETURN = " PRESS RETURN KEY TO SELECT ";

void place_term_cursor(App& app) {
  screen::set_cursor(app, TERM_ROW, TERM_COLUMN);
  screen::show_cursor(app);
}

}  // namespace

void term_prompt_opener(App& app, KeyCode key) {
  shell::open_window(app, key, 11, 35, 18, 76, screen::TITLE_AVERAGING);
  screen::set_cursor(app, TERM_ROW, TEXT_COLUMN);
  screen::put_text(app, ENTER_NUMBER);
  screen::set_cursor(app, TERM_ROW + 1, TEXT_COLUMN);
  screen::put_text(app, BLANK_MEANS_ALL);
  screen::set_cursor(app, TERM_ROW + 2, TEXT_COLUMN);
  screen::put_text_attr(app, screen::ATTR_REVERSE, PRESS_RETURN);
  place_term_cursor(app);
}

void term_prompt_handler(App& app, KeyCode key) {
  screen::set_cursor(app, TERM_ROW, TERM_COLUMN);
  if (key == KEY_ENTER) {
    grid::redraw_grid_screen(app);
    shell::return_to_grid(app);
    // The status line is drawn after every return to the grid from a menu.
    show_averaging_status(app);
    return;
  }
  if (key >= '1' && key <= '9') {
    app.averaging.selected_term = static_cast<std::int16_t>(key - '0');
    screen::put_char_attr(app, screen::ATTR_NORMAL, key);
  } else {
    // The term falls back to all grades; a digit typed before goes too, so
    // the prompt never shows a term that is not selected.
    app.averaging.selected_term = 0;
    screen::put_char_attr(app, screen::ATTR_NORMAL, KEY_BLANK);
  }
  app.changes.mark_whole(storage::StatePart::averaging_settings);
  place_term_cursor(app);
}

}  // namespace averaging
