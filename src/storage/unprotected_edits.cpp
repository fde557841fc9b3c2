#include "storage/unprotected_edits.h"

#include "app.h"
#include "history/history_file.h"
#include "screen/message_line.h"
#include "storage/edit_journal.h"

namespace storage {

namespace {

// Less room than one reservation of the journal's appends: the disk is as
// good as full for it.
constexpr std::uint64_t JOURNAL_ROOM = std::uint64_t{64} << 10;

}  // namespace

void show_unprotected_edits(App& app) {
  if (app.journal == nullptr || app.shell.quit_confirmed || app.journal->protecting()) return;
  const std::string shown = screen::shown_message(app);
  if (!shown.empty() && shown != history::HISTORY_NOT_WRITTEN) return;
  DataDirectory::FreeSpace space;
  const bool full = app.data.free_space("", space) == 0 && space.available < JOURNAL_ROOM;
  screen::show_note(app, full ? EDITS_NOT_PROTECTED_DISK_FULL : EDITS_NOT_PROTECTED);
}

bool edits_would_be_lost(App& app) {
  return app.journal != nullptr && !app.journal->unsaved_edits_kept();
}

}  // namespace storage
