#include "storage/journal_recovery.h"

#include "storage/backups.h"
#include "storage/class_files.h"

namespace storage {

namespace {

constexpr const char* ASIDE_PREFIX = "journal-";
// More than any run writes between two saves; a larger file is read up to
// here, as if torn there.
constexpr std::size_t JOURNAL_READ_LIMIT = std::size_t{64} << 20;

// The entries that change a file with an image to restore.
std::size_t entries_changing(const ReadJournal& journal, const JournalImages& images) {
  std::size_t n = 0;
  for (const JournalEntry& entry : journal.entries) {
    for (const JournalRange& range : entry.ranges) {
      if (images[range.file]) {
        ++n;
        break;
      }
    }
  }
  return n;
}

}  // namespace

bool files_hold(DataDirectory& data, const JournalImages& images) {
  std::string now(RECORD_SIZE, '\0');
  for (int f = 0; f < JOURNAL_FILES; ++f) {
    if (!images[f]) continue;
    const DataDirectory::ReadResult read =
        data.read(journal_file_name(f), now.data(), journal_image_size(f));
    if (read.status != DataDirectory::ReadStatus::ok ||
        fingerprint_of(now.data(), read.size) !=
            fingerprint_of(images[f]->data(), images[f]->size())) {
      return false;
    }
  }
  return true;
}

namespace {

// A free name in backups/ for a journal set aside now, the folder made
// when missing; nothing when there is no folder to put it in.
std::optional<std::string> aside_name(DataDirectory& data, const BackupTime& now) {
  const DataDirectory::EntryKind backups = data.kind_of(BACKUPS_FOLDER);
  if (backups == DataDirectory::EntryKind::none) {
    if (data.make_folder(BACKUPS_FOLDER) != 0) return std::nullopt;
    data.sync_folder("");
  } else if (backups != DataDirectory::EntryKind::folder) {
    return std::nullopt;
  }
  // A name taken by an earlier journal set aside in the same second gets a
  // number.
  const std::string base = std::string(BACKUPS_FOLDER) + "/" + ASIDE_PREFIX + backup_stamp(now);
  std::string target = base;
  for (int n = 2; data.kind_of(target) != DataDirectory::EntryKind::none; ++n) {
    target = base + "-" + std::to_string(n);
  }
  return target;
}

}  // namespace

JournalCheck check_journal(DataDirectory& data) {
  JournalCheck check;
  if (data.kind_of(JOURNAL_FILE) == DataDirectory::EntryKind::none) return check;
  // A folder, a link or a FIFO in the journal's place is no journal, and
  // neither is one that cannot be read.
  std::string bytes;
  check.state = JournalState::mismatched;
  if (data.read_whole(JOURNAL_FILE, bytes, JOURNAL_READ_LIMIT).status !=
      DataDirectory::ReadStatus::ok) {
    return check;
  }
  // An empty file is a journal whose first write never reached the disk.
  check.state = JournalState::in_files;
  if (bytes.empty()) return check;
  const ReadJournal journal = read_journal(bytes);
  if (!journal.header_good) {
    check.state = JournalState::mismatched;
    return check;
  }
  JournalImages images = replayed_images(journal);
  if (journal.damaged_entries > 0) check.state = JournalState::unsaved;
  std::string now(RECORD_SIZE, '\0');
  for (int f = 0; f < JOURNAL_FILES; ++f) {
    if (!images[f]) continue;
    const DataDirectory::ReadResult read =
        data.read(journal_file_name(f), now.data(), journal_image_size(f));
    // A file that cannot be read cannot be compared: the journal is kept
    // aside, and the start-up stops on the same file.
    if (read.status == DataDirectory::ReadStatus::failed) {
      check.state = JournalState::mismatched;
      return check;
    }
    const Fingerprint found =
        fingerprint_of(now.data(), read.status == DataDirectory::ReadStatus::ok ? read.size : 0);
    if (found == fingerprint_of(images[f]->data(), images[f]->size())) {
      images[f].reset();
    } else if (found == journal.begun_on[f]) {
      check.state = JournalState::unsaved;
    } else {
      check.state = JournalState::mismatched;
      return check;
    }
  }
  if (check.state == JournalState::unsaved) {
    check.edits = entries_changing(journal, images);
    check.damaged_edits = journal.damaged_entries;
    check.images = std::move(images);
  }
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

std::optional<std::string> set_journal_aside(DataDirectory& data, const BackupTime& now) {
  const std::optional<std::string> target = aside_name(data, now);
  if (!target || data.rename(JOURNAL_FILE, *target) != 0) return std::nullopt;
  data.sync_folder(BACKUPS_FOLDER);
  data.sync_folder("");
  if (data.kind_of(*target) == DataDirectory::EntryKind::none) return std::nullopt;
  return target;
}

std::optional<std::string> copy_journal_aside(DataDirectory& data, const BackupTime& now) {
  std::string bytes;
  if (data.read_whole(JOURNAL_FILE, bytes, DataDirectory::NO_LIMIT).status !=
      DataDirectory::ReadStatus::ok) {
    return std::nullopt;
  }
  const std::optional<std::string> target = aside_name(data, now);
  if (!target) return std::nullopt;
  if (data.write_new(*target, bytes.data(), bytes.size()) != 0) {
    data.remove_file(*target);
    return std::nullopt;
  }
  data.sync_folder(BACKUPS_FOLDER);
  return target;
}

void remove_journal(DataDirectory& data) {
  if (data.remove_file(JOURNAL_FILE) == 0) data.sync_folder("");
}

std::string unsaved_edits_refusal(const std::string& directory) {
  return directory +
         " holds unsaved edits of an interrupted run; start korva there to restore them";
}

std::string unsaved_edits_warning(const std::string& directory) {
  return directory + " holds edits not yet saved; exported as last saved";
}

}  // namespace storage
