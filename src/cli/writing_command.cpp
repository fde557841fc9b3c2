/*
 * Runs the commands that write to the data directory through one fixed sequence.
 * run_writing_command builds a WritingSession, claims the directory, lets the caller's prepare
 * return a WritePlan, and then carries that plan out. The session is the state shared along the
 * way: prepare loads records into it, and save_class works on the same App. A refusal or a failed
 * write or save ends the run with its exit code, while a failed history append only warns.
 */
#include "cli/writing_command.h"

#include <ctime>

#include "cli/exit_codes.h"
#include "grid/class_opening.h"
#include "history/history_file.h"
#include "print/class_sweep.h"
#include "storage/backups.h"
#include "storage/class_files.h"
#include "storage/data_lock.h"
#include "storage/disk_files.h"
#include "storage/journal_recovery.h"

namespace cli {

namespace {

constexpr const char* LEAD = "korva: ";

// Why a writer may not write now: another holds the lock, or an
// interrupted run left edits the files do not hold. Nothing when it may.
std::string claim_refusal(storage::DataDirectory& data, const std::string& directory,
                          storage::DataLock& lock) {
  // The lock goes out through the caller's variable, so it is still held when this function
  // returns. It is taken before the journal is looked at, because the in_files case below deletes
  // the journal.
  lock = storage::lock_data_directory(data, directory);
  if (!lock.refusal.empty()) return lock.refusal;
  switch (storage::check_journal(data).state) {
    case storage::JournalState::none:
      break;
    case storage::JournalState::in_files:
      storage::remove_journal(data);
      break;
    case storage::JournalState::unsaved:
    case storage::JournalState::mismatched:
      return storage::unsaved_edits_refusal(directory);
  }
  return {};
}

}  // namespace

// discarded_ is declared before session_, so it already exists when session_ is given it as the
// printer of a place that names none.
WritingSession::WritingSession(const WritingPlace& place, std::ostream& err)
    : directory_(place.directory),
      clock_(place.clock),
      err_(err),
      session_(place.directory, place.printer != nullptr ? *place.printer : discarded_,
               place.clock) {}

bool WritingSession::read_disk_files() {
  if (grid::open_disk_files(app(), false)) return true;
  unreadable_file(app(), LEAD, directory_, err_);
  return false;
}

bool WritingSession::load_class(int class_number) {
  if (grid::open_class(app(), class_number)) return true;
  unreadable_file(app(), LEAD, directory_, err_);
  return false;
}

bool WritingSession::load_existing_class(int class_number) {
  if (!read_disk_files()) return false;
  if (!print::class_file_exists(app(), class_number)) {
    err_ << LEAD << "class " << class_number << " has no file in '" << directory_ << "'\n";
    return false;
  }
  return load_class(class_number);
}

bool WritingSession::save_class() {
  return cli::save_class(app(), LEAD, directory_, err_);
}

WritePlan refusal(std::ostream& err, const std::string& why, int code) {
  err << LEAD << why << "\n";
  return refusal(code);
}

WritePlan refusal(int code) {
  WritePlan plan;
  plan.refused = code;
  return plan;
}

int run_writing_command(const WritingPlace& place, std::ostream& out, std::ostream& err,
                        const std::function<WritePlan(WritingSession&)>& prepare) {
  WritingSession session(place, err);
  storage::DataLock lock;
  if (const std::string refused = claim_refusal(session.data(), place.directory, lock);
      !refused.empty()) {
    err << LEAD << refused << "\n";
    return EXIT_FAILED;
  }
  WritePlan plan = prepare(session);
  if (plan.refused != 0) return plan.refused;
  if (plan.write) {
    if (plan.backup_required) {
      if (const auto problem =
              storage::back_up_data(session.data(), storage::backup_time_of(std::time(nullptr)))) {
        err << LEAD << "the files this would replace could not be backed up first (" << *problem
            << "); nothing was written\n";
        return EXIT_FAILED;
      }
      // `write` and `describe` can ask for this name, so it is set before either runs.
      session.set_backup_snapshot(storage::list_backups(session.data()).back().name);
    } else if (place.back_up) {
      // No result is looked at here: unlike the required backup, this one does not stop the write.
      back_up_first(session.data(), err);
    }
    if (const int code = plan.write(); code != 0) return code;
    // What `write` has done stays done when this save fails; nothing is rolled back.
    if (plan.save_class && !session.save_class()) return EXIT_FAILED;
    if (plan.describe) plan.describe(plan);
  }
  out << plan.message;
  const std::string lines = plan.history_of_write ? plan.history_of_write() : plan.history;
  if (!lines.empty() && !history::append_history(session.data(), lines)) {
    err << LEAD << "warning: the history file could not be written\n";
  }
  return 0;
}

}  // namespace cli
