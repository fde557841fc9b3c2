// Placeholder class selection until it lands.
#include "app.h"
#include "shell/handler_stack.h"
#include "storage/class_selection.h"

namespace storage {

void class_selection_opener(App& app, KeyCode key) { shell::open_window(app, key, 7, 50, 22, 78, 0); }
void class_selection_handler(App&, KeyCode) {}

}  // namespace storage
