#include "app.h"
#include "averaging/averaging_settings.h"
#include "averaging/averaging_state.h"
#include "averaging/equivalents_tables.h"
#include "grid/grid_drawing.h"
#include "grid/grid_layout.h"
#include "screen/screen_services.h"
#include "shell/handler_stack.h"
#include "storage/storage_state.h"

namespace averaging {

namespace {

constexpr int STATUS_ROW = 20;
constexpr int MODE_COLUMN = 5;
constexpr int EQUIVALENTS_COLUMN = 30;
constexpr const char* AVERAGING_POINTS = " Averaging Points ";
constexpr const char* AVERAGING_PERCENTAGE = " Averaging Percentage ";
// By equivalents selector / 2.
constexpr const char* EQUIVALENTS_LABELS[] = {
    " STANDARD EQUIVALENTS                         ",
    " CUSTOMIZED EQUIVALENTS FOR DISK              ",
    " USING CUSTOMIZED GRADE EQUIVALENTS FOR CLASS ",
};

}  // namespace

void show_averaging_status(App& app) {
  // The line belongs to the normal layout, between two student rows; in the
  // compressed layout row 20 is a student's row and keeps its grades.
  if (grid::is_compressed(app)) return;
  screen::set_cursor(app, STATUS_ROW, MODE_COLUMN);
  screen::put_text_attr(
      app, screen::ATTR_REVERSE,
      app.averaging.mode == MODE_POINTS ? AVERAGING_POINTS : AVERAGING_PERCENTAGE);
  screen::set_cursor(app, STATUS_ROW, EQUIVALENTS_COLUMN);
  screen::put_text_attr(app, screen::ATTR_REVERSE,
                        EQUIVALENTS_LABELS[equivalents_selector(app.storage) / 2]);
  screen::move_to_origin(app);
}

void leave_to_grid(App& app) {
  shell::drop_to_grid(app);
  grid::draw_cells(app);
  show_averaging_status(app);
}

}  // namespace averaging
