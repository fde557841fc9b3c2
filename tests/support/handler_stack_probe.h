#pragma once
#include <cstdint>

#include "app.h"
#include "shell/shell_state.h"

namespace shell {

// The raw slots and level, for the tests of the stack itself: they set up
// states no sequence of verbs reaches and check what a verb left.
struct HandlerStackProbe {
  static int level(const App& app) { return app.shell.handlers.handler_level; }
  static void set_level(App& app, int level) {
    app.shell.handlers.handler_level = static_cast<std::int16_t>(level);
  }
  static Handler slot(const App& app, int i) { return app.shell.handlers.slots[i]; }
  static void set_slot(App& app, int i, Handler handler) { app.shell.handlers.slots[i] = handler; }
};

}  // namespace shell
