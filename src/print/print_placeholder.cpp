// Placeholder print menu until printing lands.
#include "app.h"
#include "print/print_menu.h"
#include "shell/handler_stack.h"

namespace print {

void print_menu_opener(App& app, KeyCode key) { shell::open_window(app, key, 5, 27, 22, 60, 2); }
void print_menu_handler(App&, KeyCode) {}

}  // namespace print
