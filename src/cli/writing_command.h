#pragma once
#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include "cli/headless_session.h"
#include "platform/clock.h"

namespace cli {

// Where a command that writes files of the data directory runs.
struct WritingPlace {
  std::string directory;
  bool back_up = false;  // take the start-up backup before the first write
  platform::Clock& clock;
  // What the session prints to (korva report); none: nothing printed is kept.
  print::Printer* printer = nullptr;
};

// The program over the files of the data directory, held for a writing
// command, with the steps its preparation takes most often.
class WritingSession {
 public:
  WritingSession(const WritingPlace& place, std::ostream& err);
  App& app() { return session_.app; }
  storage::DataDirectory& data() { return session_.data; }
  const std::string& directory() const { return directory_; }
  platform::Clock& clock() { return clock_; }
  std::ostream& err() { return err_; }

  // Reads clsdir and diskeq; false after saying on err which could not be read.
  bool read_disk_files();
  // Makes class n current (a class without a file starts as a new record);
  // false after saying on err which file could not be read.
  bool load_class(int class_number);
  // Reads clsdir and diskeq and makes class n current, for a command on a
  // class that must exist; false after saying on err which file could not be
  // read or that the class has none.
  bool load_existing_class(int class_number);
  // Saves the current class the safe way; false after saying why on err.
  bool save_class();
  // Once the backup before `write` is made: the snapshot that holds the
  // files as they were (the newest one).
  const std::string& backup_snapshot() const { return backup_snapshot_; }
  void set_backup_snapshot(std::string name) { backup_snapshot_ = std::move(name); }

 private:
  DiscardingPrinter discarded_;
  std::string directory_;
  platform::Clock& clock_;
  std::ostream& err_;
  HeadlessSession session_;
  std::string backup_snapshot_;
};

// What a writing command decided once it had read what it needs, before
// anything is written.
struct WritePlan {
  // Not 0: the command refuses with this exit code (EXIT_FAILED when the
  // data or a file says no, EXIT_USAGE for a value that cannot be used),
  // having said why on err; nothing is written, not even a backup.
  int refused = 0;
  // Writes the change: the only step that writes, run after the backup.
  // Returns 0, or the exit code after saying why on err. Empty: nothing to
  // write (no backup, no save), and the message is still printed.
  std::function<int()> write;
  // After `write`, save the session's current class the safe way.
  bool save_class = false;
  // The backup before `write` is made whatever --no-backup says, and where
  // it cannot be made the command refuses (EXIT_FAILED, the reason on err)
  // and writes nothing: for a command that replaces whole files.
  bool backup_required = false;
  // Called once everything is written, for words that depend on it (the
  // backup's snapshot): may set message and history.
  std::function<void(WritePlan&)> describe;
  // Printed on out once everything is written ("" for none).
  std::string message;
  // Lines for the history file (history::format_line), added after the
  // message; a history that cannot be written is a warning on err and the
  // command still succeeds.
  std::string history;
  // When set, the history lines instead, made once everything is written
  // (from what `write` changed).
  std::function<std::string()> history_of_write;
};

// A plan that refuses: says "korva: WHY" on err.
WritePlan refusal(std::ostream& err, const std::string& why, int code);
// A plan that refuses after its reason was said on err already.
WritePlan refusal(int code);

// Runs a command that writes files of the data directory, in the order
// every such command keeps:
//  1. takes the writer lock of the directory for the whole run, and refuses
//     over the unsaved edits of an interrupted run's journal: "korva: WHY"
//     on err, EXIT_FAILED, nothing read or written (a journal whose edits
//     are all in the files goes, so that the files written now are never
//     taken for changed behind it);
//  2. prepare(session) reads what the command needs and decides, writing
//     nothing: a refusal, or what to write and what to say;
//  3. when the plan writes: the backup (if place.back_up or the plan
//     requires it), then `write`, then the safe save of the current class
//     (if save_class), then `describe`;
//  4. the message on out, then the history lines.
// Exit code 0, or that of the step that stopped. The session lives for the
// whole run, so `write` may keep references into it.
int run_writing_command(const WritingPlace& place, std::ostream& out, std::ostream& err,
                        const std::function<WritePlan(WritingSession&)>& prepare);

}  // namespace cli
