// Placeholder grid until the grade grid lands: the frame only.
#include "app.h"
#include "grid/grid_drawing.h"
#include "grid/grid_navigation.h"
#include "grid/grid_search.h"
#include "screen/screen_services.h"

namespace grid {

// Clears the whole screen first, so anything else that is to be seen must be drawn after it.
void draw_frame(App& app) {
  screen::clear_screen(app);
  screen::set_cursor(app, 0, 60);
  screen::put_text_attr(app, screen::ATTR_REVERSE, " USE ESCAPE TO QUIT ");
}
void draw_cells(App&) {}
void repaint_covered_cells(App& app) { screen::clear_rect(app, 5, 24, 21, 78); }
void make_visible(App&, bool) {}
void redraw_grid_screen(App& app) {
  screen::clear_screen(app);
  draw_frame(app);
  make_visible(app, true);
}
// The key is ignored and the grid position stays as it is: whatever is pressed, the cursor goes
// back to row 5, column 20.
void grid_handler(App& app, KeyCode) { place_grade_cursor(app); }
void place_grade_cursor(App& app) {
  screen::set_cursor(app, 5, 20);
  screen::show_cursor(app);
}
void find_top_bottom(App&, int) {}
void find_error(App&) {}
void find_makeup(App&) {}

}  // namespace grid
