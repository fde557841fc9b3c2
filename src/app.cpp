/*
 * Builds the program's state as one heap block and binds App's public references to its members,
 * so other sources reach each subsystem's state through App without including the other headers.
 * Two helpers bundle parts of that state for storage and student operations.
 */
#include "app.h"

#include "averaging/averaging_state.h"
#include "averaging/class_options_state.h"
#include "grid/grid_state.h"
#include "print/print_state.h"
#include "screen/screen_state.h"
#include "shell/shell_state.h"
#include "storage/change_detector.h"
#include "storage/class_files.h"
#include "storage/storage_state.h"
#include "sync/sync_state.h"
#include "undo/undo_state.h"
#include "utilities/student_move.h"
#include "utilities/utilities_state.h"

// Members are built in this order and destroyed in reverse.
struct App::States {
  screen::ScreenState screen;
  shell::ShellState shell;
  grid::GridState grid;
  storage::StorageState storage;
  storage::ChangeDetector changes;
  averaging::AveragingState averaging;
  averaging::ClassOptionsState class_options;
  print::PrintState print;
  utilities::UtilitiesState utilities;
  undo::UndoState undo;
  syncing::SyncState sync;
};

// The references need states_ filled first, which its earlier declaration in the class ensures.
// make_unique value-initializes States, so plain fields without an initializer start at zero.
App::App(screen::Terminal& terminal_in, storage::DataDirectory& data_in, print::Printer& printer_in,
         platform::Clock& clock_in)
    : terminal(terminal_in),
      data(data_in),
      printer(printer_in),
      clock(clock_in),
      states_(std::make_unique<States>()),
      screen(states_->screen),
      shell(states_->shell),
      grid(states_->grid),
      storage(states_->storage),
      changes(states_->changes),
      averaging(states_->averaging),
      class_options(states_->class_options),
      print(states_->print),
      utilities(states_->utilities),
      undo(states_->undo),
      sync(states_->sync) {}

// Defaulted here because unique_ptr can delete States only where the type is complete.
App::~App() = default;

// The journal and save_listener passed on may be null, as they are in a new App.
storage::ClassFiles App::class_files() {
  return {storage, data, changes, journal, save_listener};
}

utilities::ClassStudents App::class_students() {
  return {storage.record, storage.identities, class_options.options, changes};
}
