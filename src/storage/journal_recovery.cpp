#include "storage/journal_recovery.h"

#include <ctime>

#include "app.h"
#include "shell/quit_dialogue.h"
#include "storage/class_files.h"
#include "storage/edit_journal.h"

namespace storage {

namespace {

constexpr const char* RESTORE_QUESTION = "UNSAVED EDITS FOUND. RESTORE THEM? (Y/N)";
constexpr const char* NOT_MATCHING = "EDITS DID NOT MATCH FILES, KEPT IN BACKUPS";
constexpr const char* ASIDE_PREFIX = "journal-";
// More than any run writes between two saves; a larger file is read up to
// here, as if torn there.
constexpr std::size_t JOURNAL_READ_LIMIT = std::size_t{64} << 20;

}  // namespace

JournalCheck check_journal(DataDirectory& data) {
  JournalCheck check;
  if (!data.has_entry(JOURNAL_FILE)) return check;
  // A folder, a link or a FIFO in the journal's place is no journal.
  const std::optional<std::string> bytes = data.read_all(JOURNAL_FILE, JOURNAL_READ_LIMIT);
  check.state = JournalState::mismatched;
  if (!bytes) return check;
  // An empty file is a journal whose first write never reached the disk.
  check.state = JournalState::in_files;
  if (bytes->empty()) return check;
  const ReadJournal journal = read_journal(*bytes);
  if (!journal.header_good) {
    check.state = JournalState::mismatched;
    return check;
  }
  JournalImages images = replayed_images(journal);
  std::string now(RECORD_SIZE, '\0');
  for (int f = 0; f < JOURNAL_FILES; ++f) {
    if (!images[f]) continue;
    const std::optional<std::size_t> n =
        data.read(journal_file_name(f), now.data(), journal_image_size(f));
    const Fingerprint found = fingerprint_of(now.data(), n.value_or(0));
    if (found == fingerprint_of(images[f]->data(), images[f]->size())) {
      images[f].reset();
    } else if (found == journal.begun_on[f]) {
      check.state = JournalState::unsaved;
    } else {
      check.state = JournalState::mismatched;
      return check;
    }
  }
  if (check.state == JournalState::unsaved) check.images = std::move(images);
  return check;
}

bool restore_journal(DataDirectory& data, const JournalImages& images) {
  bool all = true;
  for (int f = 0; f < JOURNAL_FILES; ++f) {
    if (!images[f]) continue;
    all =
        write_file_image(data, f, images[f]->data(), true) == DataDirectory::WriteResult::ok && all;
  }
  return all;
}

bool set_journal_aside(DataDirectory& data, const BackupTime& now) {
  return data.move_to_backups(JOURNAL_FILE, ASIDE_PREFIX + backup_stamp(now));
}

std::string unsaved_edits_refusal(const std::string& directory) {
  return directory +
         " holds unsaved edits of an interrupted run; start korva there to restore them";
}

std::string unsaved_edits_warning(const std::string& directory) {
  return directory + " holds edits not yet saved; exported as last saved";
}

void recover_edits(App& app) {
  if (app.journal == nullptr) return;
  const JournalCheck check = check_journal(app.data);
  const BackupTime now = backup_time_of(std::time(nullptr));
  switch (check.state) {
    case JournalState::none:
    case JournalState::in_files:
      break;
    case JournalState::mismatched:
      app.shell.start_message = NOT_MATCHING;
      // Where it cannot be moved it stays, and this run keeps no journal.
      if (!set_journal_aside(app.data, now)) return;
      break;
    case JournalState::unsaved:
      if (!shell::ask_yes_no(app, RESTORE_QUESTION)) {
        if (!set_journal_aside(app.data, now)) return;
        break;
      }
      // Files not written keep the journal for the next start.
      if (!restore_journal(app.data, check.images)) {
        app.shell.start_message = FILE_NOT_WRITTEN;
        return;
      }
      break;
  }
  app.journal->begin();
}

}  // namespace storage
