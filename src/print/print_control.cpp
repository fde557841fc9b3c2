#include "print/print_control.h"

#include <optional>

#include "app.h"
#include "grid/grid_drawing.h"
#include "grid/grid_state.h"
#include "print/print_state.h"
#include "print/printer_channel.h"
#include "screen/message_line.h"
#include "screen/screen_services.h"
#include "screen/terminal.h"
#include "shell/handler_stack.h"
#include "shell/key_reader.h"
#include "storage/class_record.h"
#include "storage/storage_state.h"

namespace print {

namespace {

constexpr const char* WAIT_NOTICE = " WAIT, TRANSFERRING FILE TO PRINTER ";
constexpr const char* ABORT_BANNER = "PRESS ESCAPE TO ABORT PRINTING";
constexpr const char* ABORTING = "ABORTING PRINT OPERATION";

constexpr int WAIT_TOP = 12;
constexpr int WAIT_BOTTOM = 18;
constexpr int WAIT_LEFT = 33;
constexpr int WAIT_RIGHT = 72;
constexpr int WAIT_NOTICE_ROW = 15;
constexpr int WAIT_NOTICE_COL = 35;

}  // namespace

void draw_wait_box(App& app) {
  for (int r = WAIT_TOP; r <= WAIT_BOTTOM; ++r) {
    screen::set_cursor(app, r, WAIT_LEFT);
    for (int c = WAIT_LEFT; c <= WAIT_RIGHT; ++c)
      screen::put_char_attr(app, screen::ATTR_REVERSE, ' ');
  }
  screen::set_cursor(app, WAIT_NOTICE_ROW, WAIT_NOTICE_COL);
  screen::put_text_attr(app, screen::ATTR_NORMAL, WAIT_NOTICE);
}

bool abort_requested(App& app) {
  screen::move_home(app);
  screen::put_text_attr(app, screen::ATTR_REVERSE, ABORT_BANNER);
  // Long reports run inside one key; show the banner and the report's
  // progress while they do.
  screen::present(app);
  if (printer_failed(app)) {
    grid::redraw_grid_screen(app);
    return true;
  }
  const std::optional<KeyCode> key = shell::poll_key(app);
  if (!key || *key != KEY_ESC) return false;
  grid::redraw_grid_screen(app);
  screen::show_message(app, ABORTING);
  return true;
}

bool printer_wait_given_up(App& app) {
  // The report may not have reached an abort check yet: show where it is.
  screen::present(app);
  // Keys typed while the printer waits are taken here, so that none of them
  // reaches the screens after the report.
  while (const std::optional<KeyCode> key = shell::poll_key(app)) {
    if (*key == KEY_ESC) app.print.printer_given_up = true;
  }
  return app.print.printer_given_up || app.terminal.closed();
}

bool print_each_student(App& app, StudentFilter wanted, StudentPrint print_student) {
  std::int16_t& current = app.grid.current_student;
  const std::int16_t remembered = current;
  const int students = storage::number_of_students(app.storage.record);
  for (int s = 1; s <= students; ++s) {
    if (abort_requested(app)) {
      current = remembered;
      shell::return_to_grid(app);
      return false;
    }
    if (wanted && !wanted(app, s)) continue;
    current = static_cast<std::int16_t>(s);
    print_student(app);
  }
  return true;
}

}  // namespace print
