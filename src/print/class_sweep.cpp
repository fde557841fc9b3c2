#include "print/class_sweep.h"

#include "app.h"
#include "grid/grid_drawing.h"
#include "print/print_control.h"
#include "shell/handler_stack.h"
#include "storage/class_files.h"

namespace print {

namespace {

constexpr int FILE_NAME_SIZE = 16;

void load_remembered(App& app, int remembered, SweepEnding ending) {
  if (ending) ending(app);
  app.storage.current_class = remembered;
  storage::load_current_class(app);
}

}  // namespace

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
    app.storage.current_class = n;
    storage::load_current_class(app);
    step = work(app);
  }
  if (step == SweepStep::stop_here) return true;
  load_remembered(app, remembered, ending);
  if (step != SweepStep::restore) grid::redraw_grid_screen(app);
  shell::return_to_grid(app);
  return true;
}

}  // namespace print
