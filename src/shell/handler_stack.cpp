#include "shell/handler_stack.h"

#include <algorithm>

#include "app.h"
#include "grid/grid_drawing.h"
#include "screen/screen_state.h"
#include "screen/window.h"
#include "shell/shell_state.h"

namespace shell {

namespace {
// A push from above this level drops every screen instead of overflowing.
constexpr int HIGHEST_LEVEL_FOR_PUSH = 13;
}  // namespace

void start_stack(App& app, Handler bottom) {
  HandlerStack& s = app.shell.handlers;
  s.slots[0] = bottom;
  s.slots[1] = bottom;
  s.handler_level = 0;
}

Handler active_handler(const App& app) {
  const int level = app.shell.handlers.handler_level;
  return level >= 0 && level < HANDLER_SLOTS ? app.shell.handlers.slots[level] : nullptr;
}

bool is_active(const App& app, Handler handler) {
  return active_handler(app) == handler;
}

bool is_open(const App& app, Handler handler) {
  const HandlerStack& s = app.shell.handlers;
  const int top = std::min<int>(s.handler_level, HANDLER_SLOTS - 1);
  for (int i = 0; i <= top; ++i) {
    if (s.slots[i] == handler) return true;
  }
  return false;
}

bool is_opening(const App& app, Handler handler) {
  const HandlerStack& s = app.shell.handlers;
  const int level = s.handler_level;
  return level >= 1 && level <= HANDLER_SLOTS && s.slots[level - 1] == handler;
}

void dispatch(App& app, KeyCode key) {
  // A level outside the slots can only come from a faulty screen; falling
  // back to the grid keeps the program usable.
  if (active_handler(app) == nullptr) drop_to_grid(app);
  if (Handler h = active_handler(app)) h(app, key);
}

void push_handler_pair(App& app, Handler handler, Handler opener) {
  HandlerStack& s = app.shell.handlers;
  if (s.handler_level > HIGHEST_LEVEL_FOR_PUSH) {
    s.handler_level = 0;
    return;
  }
  const std::int16_t from = s.handler_level;
  if (from > 0) {
    for (int r = 0; r < WINDOW_AREA_ROWS; ++r) {
      for (int c = 0; c < WINDOW_AREA_COLUMNS; ++c) {
        s.area_at[from][r][c] = app.screen.buffer.cells[WINDOW_AREA_TOP + r][WINDOW_AREA_LEFT + c];
      }
    }
    ++s.handler_level;
  }
  for (Handler h : {handler, opener}) {
    s.slots[++s.handler_level] = h;
    s.opened_from[s.handler_level] = from;
    s.covered[s.handler_level] = AreaRect{};
  }
}

void repaint_screens_below(App& app) {
  const HandlerStack& s = app.shell.handlers;
  // The screens below the active one, from the nearest down.
  int below[HANDLER_SLOTS];
  int count = 0;
  const int level = s.handler_level;
  for (int from = level > 0 && level < HANDLER_SLOTS ? s.opened_from[level] : 0;
       from > 0 && count < HANDLER_SLOTS; from = s.opened_from[from]) {
    below[count++] = from;
  }
  // The grid as it is now, then each screen's part as it showed when the
  // one above it opened, from the lowest up.
  grid::repaint_covered_cells(app);
  while (count > 0) {
    const int screen_level = below[--count];
    const AreaRect& part = s.covered[screen_level];
    for (int r = part.top; r <= part.bottom; ++r) {
      for (int c = part.left; c <= part.right; ++c) {
        app.screen.buffer.cells[WINDOW_AREA_TOP + r][WINDOW_AREA_LEFT + c] =
            s.area_at[screen_level][r][c];
      }
    }
  }
}

void open_window(App& app, KeyCode, int top, int left, int bottom, int right, int title) {
  screen::draw_window(app, top, left, bottom, right, title);
  HandlerStack& s = app.shell.handlers;
  // What the window covers of the window area: the rows and columns that
  // draw_window clears.
  const AreaRect part{
      static_cast<std::int8_t>(std::max(top - WINDOW_AREA_TOP, 0)),
      static_cast<std::int8_t>(std::max(left - 1 - WINDOW_AREA_LEFT, 0)),
      static_cast<std::int8_t>(std::min(bottom - 1 - WINDOW_AREA_TOP, WINDOW_AREA_ROWS - 1)),
      static_cast<std::int8_t>(std::min(right + 1 - WINDOW_AREA_LEFT, WINDOW_AREA_COLUMNS - 1))};
  if (s.handler_level > 0 && s.handler_level < HANDLER_SLOTS) {
    s.covered[s.handler_level] = part;
    s.covered[s.handler_level - 1] = part;
  }
  if (s.handler_level > 0) --s.handler_level;
  dispatch(app, KEY_NONE);
}

void finish_opening(App& app) {
  close_top(app);
}

void close_top(App& app) {
  --app.shell.handlers.handler_level;
}

void drop_to_grid(App& app) {
  app.shell.handlers.handler_level = 0;
}

void return_to_previous(App& app) {
  if (app.shell.handlers.handler_level > 0) --app.shell.handlers.handler_level;
  if (app.shell.handlers.handler_level > 0) repaint_screens_below(app);
  dispatch(app, KEY_REFRESH);
}

void reopen_current(App& app) {
  ++app.shell.handlers.handler_level;
  dispatch(app, KEY_REFRESH);
}

void return_to_grid(App& app) {
  drop_to_grid(app);
  dispatch(app, KEY_REFRESH);
}

void redraw_over_menu(App& app, Handler menu_opener, Handler window_opener) {
  HandlerStack& s = app.shell.handlers;
  const std::int16_t screen_level = s.handler_level;
  // Run at the screen's level, the menu's opener pops down to the menu's
  // handler, drawing the menu on the way. The window's opener runs from the
  // slot above the screen, so its neutral key goes to the screen (which
  // writes its prompt), not to the menu, whose highlighted entry would be
  // written over the window's frame.
  menu_opener(app, KEY_NONE);
  s.handler_level = static_cast<std::int16_t>(screen_level + 1);
  window_opener(app, KEY_NONE);
  s.handler_level = screen_level;
}

}  // namespace shell
