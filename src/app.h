#pragma once
#include <memory>

namespace averaging {
struct AveragingState;
struct ClassOptionsState;
}  // namespace averaging
namespace grid {
struct GridState;
}
namespace platform {
class Clock;
}
namespace print {
class Printer;
struct PrintState;
}  // namespace print
namespace screen {
class Terminal;
struct ScreenState;
}  // namespace screen
namespace shell {
struct ShellState;
}
namespace storage {
class ChangeDetector;
struct ClassFiles;
class DataDirectory;
class EditJournal;
class SaveListener;
struct StorageState;
}  // namespace storage
namespace syncing {
struct SyncState;
}
namespace undo {
struct UndoState;
}
namespace utilities {
struct ClassStudents;
struct UtilitiesState;
}  // namespace utilities

// The whole program: every piece of state, grouped by the subsystem that
// owns it, and the platform it runs on. A fresh App is a fresh program.
// Each subsystem's state is named here by declaration only, so that changing
// one state's header rebuilds only the sources that include it.
struct App {
  App(screen::Terminal& terminal_in, storage::DataDirectory& data_in, print::Printer& printer_in,
      platform::Clock& clock_in);
  ~App();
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

 private:
  // Owns the subsystems' states that the references below name; declared
  // before them, so that it is built first.
  struct States;
  std::unique_ptr<States> states_;

 public:
  screen::ScreenState& screen;
  shell::ShellState& shell;
  grid::GridState& grid;
  storage::StorageState& storage;
  // Where the followed state changed, for undo and the journal.
  storage::ChangeDetector& changes;
  averaging::AveragingState& averaging;
  averaging::ClassOptionsState& class_options;
  print::PrintState& print;
  utilities::UtilitiesState& utilities;
  undo::UndoState& undo;     // undo and redo steps, the history file and its window
  syncing::SyncState& sync;  // the sync conflicts to decide

  // What storage's loading and saving work on.
  storage::ClassFiles class_files();
  // What moving and clearing the current class's students change.
  utilities::ClassStudents class_students();
};
