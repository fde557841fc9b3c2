// Placeholder utilities menu until the utilities land.
#include "app.h"
#include "shell/handler_stack.h"
#include "utilities/utilities_menu.h"

namespace utilities {

void utilities_menu_opener(App& app, KeyCode key) { shell::open_window(app, key, 5, 27, 22, 78, 1); }
void utilities_menu_handler(App&, KeyCode) {}

}  // namespace utilities
