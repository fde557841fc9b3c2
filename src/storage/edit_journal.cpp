/*
 * Finds what a key changed by comparing the program's images with copies of what the journal
 * already replays to, and appends just the difference. The copies move forward together with the
 * entries, so they can stand in for the journal when it has to be written whole again. That
 * rewrite, the checkpoint, serves the start of a run, a save and the recovery from a failed write
 * alike. Each checkpoint gives a new chain value and restarts the entry numbers, so an entry built
 * before one cannot be appended after it.
 */
#include "storage/edit_journal.h"

#include <algorithm>
#include <cstddef>

#include "storage/byte_differences.h"
#include "storage/journal_recovery.h"

namespace storage {

namespace {

// The class tables that loading a class copies into the disk equivalents.
constexpr std::size_t CLASS_TABLES_AT = offsetof(DiskEquivalents, class_letter_to_percent);

// The first and one past the last byte of the span where a and b differ;
// equal when they do not.
std::pair<std::size_t, std::size_t> changed_range(const char* a, const char* b, Span span) {
  // Both searches count from span.begin. With a span of 100..200 and differences at bytes 120 and
  // 130, end is 31 and the result is {120, 131}.
  const std::size_t end = end_of_differences(a + span.begin, b + span.begin, span.end - span.begin);
  if (end == 0) return {0, 0};
  return {span.begin + first_difference(a + span.begin, b + span.begin, 0, end), span.begin + end};
}

}  // namespace

EditJournal::EditJournal(DataDirectory& data, std::optional<std::chrono::milliseconds> sync_delay)
    : data_(data), sync_(sync_delay) {}

bool EditJournal::begin() {
  std::string bytes(RECORD_SIZE, '\0');
  for (int f = 0; f < JOURNAL_FILES; ++f) {
    const DataDirectory::ReadResult read =
        data_.read(journal_file_name(f), bytes.data(), journal_image_size(f));
    on_disk_[f] =
        fingerprint_of(bytes.data(), read.status == DataDirectory::ReadStatus::ok ? read.size : 0);
  }
  // Set even if the checkpoint fails, because record_changes only retries a journal that was
  // begun.
  begun_ = true;
  checkpoint();
  return !broken_;
}

void EditJournal::class_loaded(const StorageState& state) {
  const int file = journal_file_of_class(state.current_class);
  compare_whole_[file] = true;
  compare_whole_[JOURNAL_CLASS_DIRECTORY] = true;
  compare_whole_[JOURNAL_DISK_EQUIVALENTS] = true;
  // With unsaved edits the copy must stay what the journal replays to. The whole comparison at the
  // next entry then records how the loaded image differs from it.
  if (!unsaved_[file] || copies_[file].empty()) {
    copies_[file].assign(reinterpret_cast<const char*>(&state.record), sizeof state.record);
  }
  if (copies_[JOURNAL_CLASS_DIRECTORY].empty()) {
    copies_[JOURNAL_CLASS_DIRECTORY].assign(reinterpret_cast<const char*>(&state.directory),
                                            sizeof state.directory);
  }
  std::string& equivalents = copies_[JOURNAL_DISK_EQUIVALENTS];
  const auto* loaded = reinterpret_cast<const char*>(&state.equivalents);
  if (equivalents.empty()) {
    equivalents.assign(loaded, sizeof state.equivalents);
  } else if (!unsaved_[JOURNAL_DISK_EQUIVALENTS]) {
    // Only bytes 112 to 167, the class tables, are taken over as loaded. A change in the first 112
    // bytes still differs from the copy and is recorded as an edit.
    equivalents.replace(CLASS_TABLES_AT, sizeof state.equivalents - CLASS_TABLES_AT,
                        loaded + CLASS_TABLES_AT, sizeof state.equivalents - CLASS_TABLES_AT);
  }
}

void EditJournal::note(JournalEntryWriter& entry, int file, const void* image, Span span) {
  const std::size_t size = journal_image_size(file);
  const auto* bytes = static_cast<const char*>(image);
  std::string& copy = copies_[file];
  // Without a copy there is nothing to compare with, so the image becomes the starting point and
  // no entry is made.
  if (copy.empty()) {
    copy.assign(bytes, size);
    return;
  }
  span = compare_whole_[file] ? Span{0, size} : span.within(size);
  compare_whole_[file] = false;
  if (span.empty()) return;
  auto [first, end] = changed_range(copy.data(), bytes, span);
  if (first == end) return;
  // Replay has no earlier bytes to patch for this file, and the reader rejects a first range that
  // is not the whole image.
  if (!unsaved_[file]) {
    first = 0;
    end = size;
    unsaved_[file] = true;
  }
  entry.add(file, first, bytes + first, end - first);
  // The copy moves on before the append is tried. If the append fails, the next checkpoint writes
  // this copy whole, so the change is not lost.
  copy.replace(first, end - first, bytes + first, end - first);
}

void EditJournal::record_changes(const StorageState& state, const PartSpans& changed) {
  const auto span_of = [&](StatePart part) { return changed[static_cast<std::size_t>(part)]; };
  entries_.clear();
  JournalEntryWriter entry(entries_, chain_, sequence_ + 1);
  note(entry, JOURNAL_CLASS_DIRECTORY, &state.directory, span_of(StatePart::directory));
  note(entry, JOURNAL_DISK_EQUIVALENTS, &state.equivalents, span_of(StatePart::equivalents));
  note(entry, journal_file_of_class(state.current_class), &state.record,
       span_of(StatePart::record));
  // The entry just built is dropped here: note has already put its changes into the copies, which
  // the checkpoint writes.
  if (begun_ && !protecting()) {
    // Written whole again: the new journal holds every unsaved edit.
    checkpoint();
    return;
  }
  if (entry.empty() || broken_) return;
  entry.end();
  ++sequence_;
  if (!file_->append(entries_.data(), entries_.size())) {
    // The file may end in part of an entry: nothing more goes after it
    // until the next save replaces it.
    broken_ = true;
    return;
  }
  sync_.appended();
}

void EditJournal::before_save(const StorageState& state, const PartSpans& changed) {
  record_changes(state, changed);
  if (!broken_) sync_.sync_now();
}

void EditJournal::saved(int file, const void* image) {
  const std::size_t size = journal_image_size(file);
  on_disk_[file] = fingerprint_of(image, size);
  copies_[file].assign(static_cast<const char*>(image), size);
  // A save that leaves the file as the header describes it, with no entries for it, needs no new
  // journal.
  const bool covered = unsaved_[file] || on_disk_[file] != in_header_[file];
  unsaved_[file] = false;
  if (covered || !protecting()) checkpoint();
}

void EditJournal::checkpoint() {
  std::string bytes = journal_header(on_disk_);
  chain_ = journal_chain(bytes);
  sequence_ = 0;
  JournalEntryWriter entry(bytes, chain_, 1);
  for (int f = 0; f < JOURNAL_FILES; ++f) {
    if (unsaved_[f]) entry.add(f, 0, copies_[f].data(), copies_[f].size());
  }
  if (!entry.empty()) sequence_ = 1;
  entry.end();
  // The sync is detached first, as it must not keep a pointer to the file that the next line
  // closes.
  sync_.attach(nullptr);
  file_.reset();
  broken_ = true;
  // Written whole beside the old journal and renamed over it: a crash
  // leaves the old journal or this one.
  if (data_.write_whole(JOURNAL_FILE, bytes.data(), bytes.size()) !=
      DataDirectory::WriteResult::ok) {
    return;
  }
  file_ = data_.open_append(JOURNAL_FILE, DataDirectory::LogKind::binary);
  if (!file_) return;
  broken_ = false;
  // Set only once the new journal is in place, since saved compares against the header that is
  // really on disk.
  in_header_ = on_disk_;
  sync_.attach(file_.get());
}

bool EditJournal::has_unsaved_edits() const {
  return std::any_of(unsaved_.begin(), unsaved_.end(), [](bool u) { return u; });
}

void EditJournal::finish() {
  // A journal of an earlier run that this one did not begin over is kept.
  if (!begun_) return;
  // With unsaved edits the journal stays on disk after the run, after one more try to write it if
  // it was broken.
  if (has_unsaved_edits()) {
    if (!protecting()) checkpoint();
    if (!broken_) sync_.sync_now();
    return;
  }
  sync_.attach(nullptr);
  file_.reset();
  remove_journal(data_);
}

bool EditJournal::unsaved_edits_kept() {
  if (!protecting() || !sync_.sync_now()) return false;
  // A successful flush is not taken as proof: the file is read back, and each unsaved image must
  // equal the program's copy byte for byte.
  const JournalCheck check = check_journal(data_);
  if (check.state != JournalState::unsaved || check.damaged_edits > 0) return false;
  for (int f = 0; f < JOURNAL_FILES; ++f) {
    if (unsaved_[f] && check.images[f] != copies_[f]) return false;
  }
  return true;
}

}  // namespace storage
