#include "print/class_sweep.h"

#include <algorithm>

#include "app.h"
#include "averaging/averaging_settings.h"
#include "grid/grid_drawing.h"
#include "print/print_control.h"
#include "screen/screen_services.h"
#include "shell/handler_stack.h"
#include "storage/class_files.h"

namespace print {

namespace {

constexpr int FILE_NAME_SIZE = 16;
// Row 0, columns 0..47.
constexpr int MESSAGE_LINE_WIDTH = 48;

}  // namespace

// Loading redraws the whole screen, the message line with it. A visit that
// ends early keeps the message that says why (the abort notice, the refusal
// of compute averages, a failed read) in view until the next key.
void load_keeping_message(App& app, int class_number) {
  screen::Cell message[MESSAGE_LINE_WIDTH];
  std::copy_n(app.screen.buffer.cells[0], MESSAGE_LINE_WIDTH, message);
  // A class that cannot be read shows its own message instead.
  if (!storage::load_class(app, class_number)) return;
  screen::move_home(app);
  for (const screen::Cell& cell : message) screen::put_char_attr(app, cell.attr, cell.ch);
}

bool class_file_exists(App& app, int class_number) {
  char name[FILE_NAME_SIZE];
  storage::class_file_name(class_number, name);
  return app.data.exists(name);
}

bool sweep_classes(App& app, ClassWork work, SweepEnding ending) {
  const int remembered = app.storage.current_class;
  if (storage::save_current_class(app) != 0) return false;
  SweepStep step = SweepStep::next_class;
  for (int n = 1; n <= storage::MAX_CLASSES && step == SweepStep::next_class; ++n) {
    if (abort_requested(app)) {
      step = SweepStep::restore;
      break;
    }
    if (!class_file_exists(app, n)) continue;
    // A class that cannot be read ends the sweep as an abort does.
    if (!storage::load_class(app, n)) {
      step = SweepStep::restore;
      break;
    }
    step = work(app);
  }
  if (step == SweepStep::stop_here) return true;
  if (ending) ending(app);
  if (step == SweepStep::restore) {
    load_keeping_message(app, remembered);
  } else {
    const bool loaded = storage::load_class(app, remembered);
    grid::redraw_grid_screen(app);
    // Back in the grid from the print menu: the status line is shown again.
    averaging::show_averaging_status(app);
    if (!loaded) storage::show_read_failure(app);
  }
  shell::return_to_grid(app);
  return true;
}

}  // namespace print
