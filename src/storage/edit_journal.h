#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "storage/change_detector.h"
#include "storage/data_directory.h"
#include "storage/journal_format.h"
#include "storage/journal_sync.h"
#include "storage/storage_state.h"

namespace storage {

// The journal of one run. After each key, what the key changed in the class
// record, the class directory and the disk equivalents (as the change
// detector found it) is appended as one entry in one write: a file's first
// change since it was loaded or saved as its whole image, later ones as the
// range of bytes that changed. A save of a file checkpoints: the journal is
// replaced by one without that file's entries. While the journal cannot be
// written (a failed start, append or flush) the run goes on, protecting()
// says so, and every key and save tries again to write it whole.
class EditJournal {
 public:
  // sync_delay as for JournalSync: without one, entries are made durable
  // only before saves and by sync_now.
  EditJournal(DataDirectory& data, std::optional<std::chrono::milliseconds> sync_delay);

  // Start a journal over the files as they are now, replacing the file of
  // an earlier run. False when it cannot be written.
  bool begin();
  // A class was loaded: the record as loaded (and the class tables it put
  // into the disk equivalents) are no edit. The next entry compares the
  // files whole with what the journal holds of them.
  void class_loaded(const StorageState& state);
  // After a key: append what it changed within the changed spans.
  void record_changes(const StorageState& state, const PartSpans& changed);
  // Just before a file is saved: everything up to now appended and durable,
  // so that the journal agrees with the saved file even if the checkpoint
  // after it never happens.
  void before_save(const StorageState& state, const PartSpans& changed);
  // A data file now durably holds these image bytes.
  void saved(int file, const void* image);
  // At the end of the run: the journal goes when every edit is saved.
  void finish();

  bool has_unsaved_edits() const;
  // Make the appended entries durable now. False when the flush failed.
  bool sync_now() { return sync_.sync_now(); }
  // The journal this run began is there and every entry went into it
  // (a flush that failed counts as lost).
  bool protecting() { return begun_ && !broken_ && !sync_.failed(); }
  // Every unsaved edit is durably in the journal on disk: read back, it
  // replays to what the program holds.
  bool unsaved_edits_kept();

 private:
  // Add the file's change since its copy, which lies within span, to the
  // key's entry.
  void note(JournalEntryWriter& entry, int file, const void* image, Span span);
  // Replace the journal with a header and the whole image of each file with
  // unsaved edits.
  void checkpoint();

  DataDirectory& data_;
  std::unique_ptr<DataDirectory::AppendFile> file_;
  // Declared after file_, so that it ends (and flushes) before file_ closes.
  JournalSync sync_;
  bool begun_ = false;
  bool broken_ = true;  // no journal file to append to
  std::uint32_t chain_ = 0;
  std::uint32_t sequence_ = 0;
  Fingerprints on_disk_{};    // what each file holds now
  Fingerprints in_header_{};  // what the journal file's header says
  // What replaying the journal gives for each file (or, for a file without
  // entries, what the program last loaded or saved); empty: not known.
  std::array<std::string, JOURNAL_FILES> copies_;
  std::array<bool, JOURNAL_FILES> unsaved_{};  // the journal holds entries
  // Compared whole at the next entry: a class was loaded since.
  std::array<bool, JOURNAL_FILES> compare_whole_{};
  std::string entries_;  // one key's entries, reused
};

}  // namespace storage
