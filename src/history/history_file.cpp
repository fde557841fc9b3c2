/*
 * Appends lines to the history file and reports a failure without stopping the program.
 * write_history opens the file on first use and keeps the handle in the undo state until
 * close_history lets it go, while append_history goes straight to the data directory. A failed
 * write only sets a flag, which show_history_failure later turns into a note.
 */
#include "history/history_file.h"

#include "app.h"
#include "platform/clock.h"
#include "screen/message_line.h"
#include "screen/screen_services.h"
#include "shell/shell_state.h"
#include "storage/data_directory.h"
#include "undo/undo_state.h"

namespace history {

bool append_history(storage::DataDirectory& data, std::string_view lines) {
  return data.append(HISTORY_FILE, lines.data(), lines.size());
}

void write_history(App& app, std::string_view lines) {
  if (lines.empty()) return;
  undo::UndoState& u = app.undo;
  // Kept open for the run, so that a completed step costs no call to the
  // system (the file is mapped).
  if (u.history_file == nullptr)
    u.history_file =
        app.data.open_append(HISTORY_FILE, storage::DataDirectory::LogKind::text_lines);
  // A failed open leaves the handle null and counts as a failed append; the lines of this call are
  // not kept for another try.
  if (u.history_file == nullptr || !u.history_file->append(lines.data(), lines.size())) {
    u.history_failed = true;
    u.history_file.reset();  // opened afresh for the next line
  }
}

void close_history(App& app) {
  undo::UndoState& u = app.undo;
  if (u.history_file == nullptr &&
      app.data.kind_of(HISTORY_FILE) == storage::DataDirectory::EntryKind::file) {
    u.history_file =
        app.data.open_append(HISTORY_FILE, storage::DataDirectory::LogKind::text_lines);
  }
  u.history_file.reset();
}

void show_history_failure(App& app) {
  undo::UndoState& u = app.undo;
  // The shown flag is set only when the note goes up, so a busy message line merely puts it off to
  // a later call.
  if (!u.history_failed || u.history_failure_shown || app.shell.quit_confirmed) return;
  if (!screen::shown_message(app).empty()) return;
  u.history_failure_shown = true;
  screen::show_note(app, HISTORY_NOT_WRITTEN);
}

void record_recovery(App& app, bool recovered, std::string_view journal_kept_as) {
  Entry entry;
  entry.when = time_text(app.clock.now());
  entry.what = recovered ? "recovery Y: the journal's edits were applied"
                         : "recovery N: journal kept as " + std::string(journal_kept_as);
  write_history(app, format_line(entry));
}

}  // namespace history
