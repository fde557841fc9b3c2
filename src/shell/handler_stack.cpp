#include "shell/handler_stack.h"

#include "app.h"
#include "screen/window.h"

namespace shell {

namespace {
// A push from above this level drops every screen instead of overflowing.
constexpr int HIGHEST_LEVEL_FOR_PUSH = 13;
}  // namespace

Handler active_handler(const App& app) {
  const int level = app.shell.handler_level;
  return level >= 0 && level < HANDLER_SLOTS ? app.shell.slots[level] : nullptr;
}

void dispatch(App& app, KeyCode key) {
  // A level outside the slots can only come from a faulty screen; falling
  // back to the grid keeps the program usable.
  if (active_handler(app) == nullptr) app.shell.handler_level = 0;
  if (Handler h = active_handler(app)) h(app, key);
}

void push_handler_pair(App& app, Handler handler, Handler opener) {
  ShellState& s = app.shell;
  if (s.handler_level > HIGHEST_LEVEL_FOR_PUSH) {
    s.handler_level = 0;
    return;
  }
  if (s.handler_level > 0) ++s.handler_level;
  s.slots[++s.handler_level] = handler;
  s.slots[++s.handler_level] = opener;
}

void open_window(App& app, KeyCode, int top, int left, int bottom, int right, int title) {
  screen::draw_window(app, top, left, bottom, right, title);
  if (app.shell.handler_level > 0) --app.shell.handler_level;
  dispatch(app, KEY_NONE);
}

void return_to_previous(App& app) {
  if (app.shell.handler_level > 0) --app.shell.handler_level;
  dispatch(app, KEY_REFRESH);
}

void reopen_current(App& app) {
  ++app.shell.handler_level;
  dispatch(app, KEY_REFRESH);
}

void return_to_grid(App& app) {
  app.shell.handler_level = 0;
  dispatch(app, KEY_REFRESH);
}

}  // namespace shell
