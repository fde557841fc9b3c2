#include "storage/unprotected_edits.h"

#include "storage/edit_journal.h"

namespace storage {

namespace {

// Less room than one reservation of the journal's appends: the disk is as
// good as full for it.
constexpr std::uint64_t JOURNAL_ROOM = std::uint64_t{64} << 10;

}  // namespace

const char* unprotected_edits_note(DataDirectory& data) {
  DataDirectory::FreeSpace space;
  const bool full = data.free_space("", space) == 0 && space.available < JOURNAL_ROOM;
  return full ? EDITS_NOT_PROTECTED_DISK_FULL : EDITS_NOT_PROTECTED;
}

bool edits_would_be_lost(EditJournal* journal) {
  return journal != nullptr && !journal->unsaved_edits_kept();
}

}  // namespace storage
