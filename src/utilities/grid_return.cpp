/*
 * Keeps a fixed order: the message follows the redraw so that it stays on screen, and the cursor
 * is placed last.
 */
#include "utilities/grid_return.h"

#include "app.h"
#include "grid/grid_drawing.h"
#include "grid/grid_navigation.h"
#include "screen/message_line.h"
#include "shell/handler_stack.h"

namespace utilities {

void return_to_grid_with_message(App& app, const char* message) {
  shell::return_to_grid(app);
  grid::redraw_grid_screen(app);
  screen::show_message(app, message);
  grid::place_grade_cursor(app);
}

}  // namespace utilities
