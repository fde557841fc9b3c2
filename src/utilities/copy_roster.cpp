#include "utilities/copy_roster.h"

#include <cstring>
#include <memory>

#include "app.h"
#include "grid/class_opening.h"
#include "screen/message_line.h"
#include "screen/screen_services.h"
#include "shell/quit_dialogue.h"
#include "storage/change_detector.h"
#include "storage/class_files.h"
#include "storage/identities_file.h"
#include "storage/storage_state.h"
#include "undo/class_change_history.h"
#include "undo/step_recorder.h"
#include "utilities/class_list.h"
#include "utilities/student_move.h"
#include "utilities/utilities_state.h"

namespace utilities {

namespace {

constexpr ListPrompt EXPORT_PROMPT = {35, " CHOOSE CLASS TO EXPORT NAMES AND CODES "};
constexpr const char* TRANSFER_QUESTION = "CLASS NOT EMPTY, TRANSFER NAMES?(Y/N)";
constexpr const char* WRITING_ROSTER = "Writing roster";
constexpr const char* ROSTER_FROM = "copied the roster of class ";

void keep_roster(App& app) {
  std::memcpy(app.utilities.roster_names, app.storage.record.names,
              sizeof app.utilities.roster_names);
  std::memcpy(app.utilities.roster_codes, app.storage.record.secret_codes,
              sizeof app.utilities.roster_codes);
}

// The kept names, codes and identities of students 1..48 go into the loaded
// target; its class name (slot 0), numbers and grades stay.
void put_roster_into_record(App& app, const storage::ClassIdentities& home) {
  storage::ClassRecord& record = app.storage.record;
  for (int s = 1; s <= storage::MAX_STUDENTS; ++s) {
    std::memcpy(record.names[s], app.utilities.roster_names[s], sizeof record.names[s]);
    std::memcpy(record.secret_codes[s], app.utilities.roster_codes[s],
                sizeof record.secret_codes[s]);
    std::memcpy(app.storage.identities.students[s], home.students[s], sizeof(storage::Identity));
  }
  app.changes.mark(record.names);
  app.changes.mark(record.secret_codes);
  app.changes.mark(app.storage.identities.students);
}

}  // namespace

void copy_roster_handler(App& app, KeyCode key) {
  if (!class_chosen(app, key, EXPORT_PROMPT)) return;
  const int home = app.storage.current_class;
  // Loading the target replaces the record: nothing goes on unless the home
  // class is safely on disk.
  if (grid::save_class(app) != 0) return;
  keep_roster(app);
  const auto home_identities = std::make_unique<storage::ClassIdentities>(app.storage.identities);
  const int target = app.storage.list_cursor;
  // A target that cannot be read is never written: the list stays, and its
  // message with it.
  if (!grid::open_class(app, target)) return;
  if (storage::number_of_assignments(app.storage.record) >= 1 &&
      !shell::ask_yes_no(app, TRANSFER_QUESTION)) {
    const bool home_loaded = grid::open_class(app, home);
    return_to_class_list(app);
    if (!home_loaded) grid::show_read_failure(app);
    return;
  }
  screen::show_message(app, WRITING_ROSTER);
  screen::present(app);  // seen while the file is written
  put_roster_into_record(app, *home_identities);
  // The whole patched record replaces the target's file in one safe write
  // (a longer file keeps its tail); on failure the file stays as it was.
  // The students' identities go with them.
  storage::DataDirectory::WriteResult written = storage::save_data_file(
      app.class_files(), storage::journal_file_of_class(target), &app.storage.record);
  if (written == storage::DataDirectory::WriteResult::ok) {
    written = storage::save_class_identities(app.class_files());
  }
  if (written == storage::DataDirectory::WriteResult::ok) {
    // The target's own lines: its students' new names and codes.
    undo::ClassChange change;
    change.class_number = target;
    change.class_name = app.storage.directory.entry(target);
    change.before = &app.storage.loaded_record;
    change.after = &app.storage.record;
    change.what = ROSTER_FROM + std::to_string(home);
    undo::record_class_change(app, change);
  }
  const bool home_loaded = grid::open_class(app, home);
  return_to_class_list(app);
  show_list_prompt(app, EXPORT_PROMPT);
  if (written == storage::DataDirectory::WriteResult::ok) {
    undo::record_roster_copy(app, target);
    if (home_loaded) copy_slot_marks(app, target);
  } else {
    grid::show_write_failure(app, written);
  }
  if (!home_loaded) grid::show_read_failure(app);
}

}  // namespace utilities
