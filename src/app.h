#pragma once
#include "averaging/averaging_state.h"
#include "averaging/class_options_state.h"
#include "grid/grid_state.h"
#include "platform/clock.h"
#include "print/print_state.h"
#include "print/printer.h"
#include "screen/screen_state.h"
#include "screen/terminal.h"
#include "shell/shell_state.h"
#include "storage/change_detector.h"
#include "storage/class_files.h"
#include "storage/data_directory.h"
#include "storage/storage_state.h"
#include "sync/sync_state.h"
#include "undo/undo_state.h"
#include "utilities/student_move.h"
#include "utilities/utilities_state.h"

namespace storage {
class EditJournal;
class SaveListener;
}  // namespace storage

// The whole program: every piece of state, grouped by the subsystem that
// owns it, and the platform it runs on. A fresh App is a fresh program.
struct App {
  App(screen::Terminal& terminal_in, storage::DataDirectory& data_in, print::Printer& printer_in,
      platform::Clock& clock_in)
      : terminal(terminal_in), data(data_in), printer(printer_in), clock(clock_in) {}
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  screen::Terminal& terminal;
  storage::DataDirectory& data;
  print::Printer& printer;
  platform::Clock& clock;
  // The edit journal of this run, when it keeps one.
  storage::EditJournal* journal = nullptr;
  // Told of each save, when the data folder is kept in git.
  storage::SaveListener* save_listener = nullptr;

  screen::ScreenState screen;
  shell::ShellState shell;
  grid::GridState grid;
  storage::StorageState storage;
  // Where the followed state changed, for undo and the journal.
  storage::ChangeDetector changes;
  averaging::AveragingState averaging;
  averaging::ClassOptionsState class_options;
  print::PrintState print;
  utilities::UtilitiesState utilities;
  undo::UndoState undo;     // undo and redo steps, the history file and its window
  syncing::SyncState sync;  // the sync conflicts to decide

  // What storage's loading and saving work on.
  storage::ClassFiles class_files() { return {storage, data, changes, journal, save_listener}; }
  // What moving and clearing the current class's students change.
  utilities::ClassStudents class_students() {
    return {storage.record, storage.identities, class_options.options, changes};
  }
};
