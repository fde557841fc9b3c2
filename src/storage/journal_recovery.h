#pragma once
#include <optional>
#include <string>

#include "storage/backups.h"
#include "storage/data_directory.h"
#include "storage/journal_format.h"

namespace storage {

enum class JournalState {
  none,        // no journal
  in_files,    // every entry is already in the files: nothing to restore
  unsaved,     // entries not yet in the files, over the files it was begun on
  mismatched,  // not a journal, or the files changed since it was begun
};

struct JournalCheck {
  JournalState state = JournalState::none;
  JournalImages images;  // when unsaved: each changed file's replayed image
  // When unsaved: the entries (one a key) that change those files, and the
  // entries from the first damaged one on, which cannot be replayed. A
  // damaged journal is unsaved even when its good entries are in the files.
  std::size_t edits = 0;
  std::size_t damaged_edits = 0;
};

// What the data directory's journal holds, against the files as they are.
// A file holds its entries when it holds its replayed image: a run that
// stopped between a save and its checkpoint left nothing to restore there.
JournalCheck check_journal(DataDirectory& data);
// Write each replayed image into its file the usual safe way. False when a
// file could not be written (those already written hold their image).
bool restore_journal(DataDirectory& data, const JournalImages& images);
// Move the journal into backups/ as journal-YYYYMMDD-HHMMSS; where it went
// ("backups/journal-..."), or nothing when it stays where it was.
std::optional<std::string> set_journal_aside(DataDirectory& data, const BackupTime& now);
// Copy the journal, byte for byte and flushed, into backups/ as
// set_journal_aside names it; where the copy is, or nothing when none was
// made. The journal stays.
std::optional<std::string> copy_journal_aside(DataDirectory& data, const BackupTime& now);
// Remove the journal durably (a missing one is already gone).
void remove_journal(DataDirectory& data);

// What a command that writes says, and refuses, over unsaved edits.
std::string unsaved_edits_refusal(const std::string& directory);
// What export warns of over unsaved edits.
std::string unsaved_edits_warning(const std::string& directory);

// Every image is what its file now holds.
bool files_hold(DataDirectory& data, const JournalImages& images);

}  // namespace storage
