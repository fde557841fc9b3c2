#include "shell/edit_recovery.h"

#include <ctime>
#include <initializer_list>
#include <optional>
#include <string>

#include "app.h"
#include "history/history_file.h"
#include "shell/quit_dialogue.h"
#include "shell/shell_state.h"
#include "storage/backups.h"
#include "storage/data_directory.h"
#include "storage/edit_journal.h"
#include "storage/journal_recovery.h"
#include "undo/class_change_history.h"

namespace shell {

using storage::BackupTime;
using storage::JournalCheck;
using storage::JournalState;

namespace {

constexpr const char* RESTORE_QUESTION = "UNSAVED EDITS FOUND. RESTORE THEM? (Y/N)";
constexpr const char* NOT_MATCHING = "EDITS DID NOT MATCH FILES, KEPT IN BACKUPS";
constexpr const char* NOT_MATCHING_LEFT = "EDITS DID NOT MATCH FILES, LEFT IN PLACE";
constexpr const char* KEPT_IN_BACKUPS = "EDITS KEPT IN BACKUPS";
constexpr const char* NOT_RESTORED_LEFT = "EDITS NOT RESTORED, LEFT IN THE JOURNAL";
constexpr const char* DAMAGED_LEFT = "JOURNAL DAMAGED, NOT COPIED, LEFT IN PLACE";
constexpr const char* RETRY_RESTORE = "NOT RESTORED, DISK MAY BE FULL. RETRY? (Y/N)";

// The message line's room.
constexpr std::size_t MESSAGE_ROOM = 44;

// The first of the texts that fits the message line.
std::string fitting(std::initializer_list<std::string> texts) {
  for (const std::string& text : texts) {
    if (text.size() <= MESSAGE_ROOM) return text;
  }
  return {};
}

std::string edits_text(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " EDIT" : " EDITS");
}

// The journal goes into backups/ (moved, or removed when a copy is there
// already); what the message line says of where the edits are.
std::string put_in_backups(App& app, const std::optional<std::string>& copy,
                           const BackupTime& now) {
  std::optional<std::string> kept_as = copy;
  if (copy) {
    storage::remove_journal(app.data);
  } else {
    kept_as = storage::set_journal_aside(app.data, now);
  }
  if (!kept_as) return {};
  history::record_recovery(app, false, *kept_as);
  return KEPT_IN_BACKUPS;
}

// Write the replayed images, asking again while they cannot be written.
// False when the teacher gives up.
bool write_restored(App& app, const JournalCheck& check) {
  while (!storage::restore_journal(app.data, check.images) ||
         !storage::files_hold(app.data, check.images)) {
    if (!ask_yes_no(app, RETRY_RESTORE)) return false;
  }
  return true;
}

}  // namespace

bool recover_edits(App& app) {
  if (app.journal == nullptr) return true;
  const JournalCheck check = storage::check_journal(app.data);
  const BackupTime now = storage::backup_time_of(std::time(nullptr));
  std::string& note = app.shell.recovery_message;
  switch (check.state) {
    case JournalState::none:
    case JournalState::in_files:
      break;
    case JournalState::mismatched: {
      // Where it cannot be moved it stays, and this run keeps no journal.
      const std::optional<std::string> kept_as = storage::set_journal_aside(app.data, now);
      if (!kept_as) {
        note = NOT_MATCHING_LEFT;
        return true;
      }
      note = NOT_MATCHING;
      history::record_recovery(app, false, *kept_as);
      break;
    }
    case JournalState::unsaved: {
      const std::size_t total = check.edits + check.damaged_edits;
      // The classes as the files hold them and as the edits make them, for
      // the history of the answer.
      const std::vector<undo::RecoveredClass> classes =
          undo::recovered_classes(app.data, check.images);
      // A damaged journal is kept whole before anything is replayed or
      // replaced; where it cannot be copied it stays as it is.
      std::optional<std::string> copy;
      if (check.damaged_edits > 0) {
        copy = storage::copy_journal_aside(app.data, now);
        if (!copy) {
          note = DAMAGED_LEFT;
          return true;
        }
      }
      if (check.edits == 0) {
        storage::remove_journal(app.data);
        history::record_recovery(app, false, *copy);
        note = fitting({"JOURNAL DAMAGED, " + edits_text(total) + " KEPT IN BACKUPS",
                        "JOURNAL DAMAGED, KEPT IN BACKUPS"});
        break;
      }
      const std::string question = copy ? fitting({"RESTORE " + std::to_string(check.edits) +
                                                       " OF " + edits_text(total) + "? (Y/N)",
                                                   "RESTORE SOME OF THE EDITS? (Y/N)"})
                                        : RESTORE_QUESTION;
      if (!ask_yes_no(app, question.c_str())) {
        note = put_in_backups(app, copy, now);
        if (note.empty()) {
          note = NOT_RESTORED_LEFT;
          return true;
        }
        undo::record_recovered_classes(app, classes, false);
        break;
      }
      // Until every edit is in the files the journal stays for the next
      // start.
      if (!write_restored(app, check)) return false;
      history::record_recovery(app, true, "");
      undo::record_recovered_classes(app, classes, true);
      note = copy ? fitting({"RESTORED " + std::to_string(check.edits) + " OF " +
                                 edits_text(total) + ", ALL IN BACKUPS",
                             "RESTORED " + edits_text(check.edits)})
                  : "RESTORED " + edits_text(check.edits);
      break;
    }
  }
  app.journal->begin();
  return true;
}

}  // namespace shell
