#include "shell/main_loop.h"

#include <optional>

#include "app.h"
#include "grid/class_opening.h"
#include "grid/grid_drawing.h"
#include "grid/grid_layout.h"
#include "grid/grid_navigation.h"
#include "grid/grid_state.h"
#include "history/history_file.h"
#include "screen/message_line.h"
#include "screen/screen_services.h"
#include "screen/terminal.h"
#include "shell/edit_recovery.h"
#include "shell/global_keys.h"
#include "shell/handler_stack.h"
#include "shell/help.h"
#include "shell/key_reader.h"
#include "shell/line_prompt.h"
#include "shell/shell_state.h"
#include "shell/title_screen.h"
#include "storage/change_detector.h"
#include "storage/class_files.h"
#include "storage/data_directory.h"
#include "storage/edit_journal.h"
#include "storage/unprotected_edits.h"
#include "sync/conflict_decisions.h"
#include "undo/step_recorder.h"
#include "undo/tracked_state.h"

namespace shell {

namespace {

// F1..F7 on the class name or a header line first move to the first grade.
void reset_from_header(App& app, KeyCode key) {
  if (app.grid.current_student != 0 || key < KEY_F1 || key > KEY_F7) return;
  start_stack(app, grid::grid_handler);
  app.grid.current_student = 1;
  app.grid.current_assignment = 1;
  grid::make_visible(app, false);
  grid::place_grade_cursor(app);
}

// Once the work beside the keys has ended, its message (if any) stands on
// the message line until the next key; a prompt there keeps it for later.
void show_background_outcome(App& app) {
  if (!app.shell.background_outcome || is_active(app, line_prompt_handler)) return;
  const std::optional<std::string> outcome = app.shell.background_outcome();
  if (!outcome) return;
  app.shell.background_outcome = nullptr;
  if (!outcome->empty()) screen::show_message(app, outcome->c_str());
}

// After a key (and once the first class is on screen): while the journal
// does not protect the edits, says so whenever the message line is free of
// other messages (the history's failure gives way to it), so that it stays
// in view until the journal works again.
void show_unprotected_edits(App& app) {
  if (app.journal == nullptr || app.shell.quit_confirmed || app.journal->protecting()) return;
  const std::string shown = screen::shown_message(app);
  if (!shown.empty() && shown != history::HISTORY_NOT_WRITTEN) return;
  screen::show_note(app, storage::unprotected_edits_note(app.data));
}

// The files could not be read at start-up.
constexpr int EXIT_NOT_STARTED = 1;

}  // namespace

void start(App& app) {
  screen::read_video_state(app);
  screen::hide_cursor(app);
  start_stack(app, grid::grid_handler);
  show_title(app);
  if (!recover_edits(app)) return;
  app.grid.layout = grid::LayoutKind::normal;
  // A file that could not be read is never saved over: the program stops.
  if (!grid::start_data(app)) return;
  app.shell.data_started = true;
  app.changes.start(app, undo::watched_parts());
  undo::start_tracking(app);
  // The recovery's message first; a backup's outcome then waits for the
  // next key.
  if (!app.shell.recovery_message.empty()) {
    screen::show_message(app, app.shell.recovery_message.c_str());
  } else {
    show_background_outcome(app);
  }
  show_unprotected_edits(app);
  syncing::load_conflicts(app);
}

void handle_key(App& app, KeyCode key) {
  screen::hide_cursor(app);
  screen::clear_message(app);
  show_background_outcome(app);
  if (is_active(app, line_prompt_handler)) {
    // A prompt on the message line takes every key itself, global keys too.
    dispatch(app, key);
  } else {
    reset_from_header(app, key);
    // F1..F4 replace the help rather than open over it.
    if (is_active(app, help_handler) && key >= KEY_F1 && key <= KEY_F4) close_top(app);
    if (const std::optional<KeyCode> to_dispatch = act_on_global_key(app, key)) {
      dispatch(app, *to_dispatch);
    }
  }
  // Undo and the journal take what the key changed from the change
  // detector. Keys that came in one read are journaled together, after the
  // last of them (and read_key journals before any wait inside a screen).
  undo::after_key(app);
  if (app.journal != nullptr && !app.terminal.key_waiting())
    storage::journal_changes(app.class_files());
  show_unprotected_edits(app);
}

int run(App& app) {
  try {
    start(app);
    if (!app.shell.data_started) return EXIT_NOT_STARTED;
    while (!app.shell.quit_confirmed) handle_key(app, read_key(app));
  } catch (const screen::InputClosed& closed) {
    // The terminal went away: keep everything, as a confirmed quit would.
    // Before the files are read there is nothing to keep, and saving the
    // empty tables would overwrite the user's files.
    if (closed.hangup && app.shell.data_started) {
      undo::close_step(app);
      return grid::save_at_quit(app) ? 0 : 1;
    }
  }
  return 0;
}

}  // namespace shell
