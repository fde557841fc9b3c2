// Placeholder averaging screens until the averaging subsystem lands.
#include "app.h"
#include "averaging/averages_display.h"
#include "averaging/averaging_settings.h"
#include "shell/handler_stack.h"

namespace averaging {

// Takes the handler level back down by one, so no display stays open.
void averages_display_opener(App& app, KeyCode) { --app.shell.handler_level; }
void averages_display_handler(App&, KeyCode) {}
void averaging_menu_opener(App& app, KeyCode key) { shell::open_window(app, key, 5, 27, 18, 78, 5); }
void averaging_menu_handler(App&, KeyCode) {}
void show_averaging_status(App&) {}
// Level 0 is the grid, so everything stacked above it is left in one step.
void leave_to_grid(App& app) { app.shell.handler_level = 0; }

}  // namespace averaging
