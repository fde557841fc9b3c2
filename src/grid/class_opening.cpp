/*
 * Joins the storage calls that read and write class files to the screen. Opening goes from the
 * disk files to a class, then to the drawn grid and the class's options; saving reports its
 * outcome on the message line. A failed read stops the sequence before anything is drawn, while a
 * failed write at quitting does not stop the remaining writes.
 */
#include "grid/class_opening.h"

#include <string>

#include "app.h"
#include "averaging/averaging_settings.h"
#include "averaging/averaging_state.h"
#include "averaging/class_options_state.h"
#include "grid/grid_drawing.h"
#include "grid/grid_navigation.h"
#include "screen/message_line.h"
#include "screen/screen_services.h"
#include "storage/change_detector.h"
#include "storage/class_files.h"
#include "storage/options_file.h"
#include "storage/read_problems.h"
#include "storage/storage_state.h"

namespace grid {

namespace {

// A progress note that is seen while the file is read or written (a flushed
// save can take a moment), not only when the next key is awaited.
class MessageLineProgress : public storage::ProgressNotes {
 public:
  explicit MessageLineProgress(App& app) : app_(app) {}
  void note(const char* text) override {
    screen::show_message(app_, text);
    // Without this the note would stay unseen until the file work is over, since no key is awaited
    // meanwhile.
    screen::present(app_);
  }

 private:
  App& app_;
};

}  // namespace

bool open_disk_files(App& app, bool create_missing) {
  if (!storage::read_disk_files(app.class_files(), create_missing)) return false;
  // Taken only after a successful read, so a failed one leaves the mode in force as it was.
  app.averaging.mode = app.storage.equivalents.saved_averaging_mode().get();
  app.changes.mark_whole(storage::StatePart::averaging_settings);
  return true;
}

bool start_data(App& app) {
  // The && keeps class 1 from being opened when the disk files could not be read.
  return open_disk_files(app, true) && open_class(app, 1);
}

bool open_class(App& app, int class_number) {
  MessageLineProgress progress(app);
  // Only an unreadable file ends the opening; other outcomes, a read-only file among them, go on
  // to the drawing.
  if (storage::read_class(app.class_files(), class_number, progress) ==
      storage::ClassRead::unreadable) {
    show_read_failure(app);
    return false;
  }
  draw_frame(app);
  make_visible(app, true);
  place_grade_cursor(app);
  screen::show_cursor(app);
  averaging::show_averaging_status(app);
  if (app.storage.class_read_only) screen::show_message(app, storage::READ_ONLY);
  // The grid is drawn before the class's options are read.
  const std::string damage = storage::load_class_sidecars(app.class_files(), app.class_options);
  // Comes after the read-only note, so when both apply the damage is the later message.
  if (!damage.empty()) screen::show_message(app, damage.c_str());
  return true;
}

int save_class(App& app) {
  MessageLineProgress progress(app);
  const storage::DataDirectory::WriteResult result =
      storage::save_current_class(app.class_files(), progress);
  if (result != storage::DataDirectory::WriteResult::ok) {
    show_write_failure(app, result);
    return 1;
  }
  // Takes the progress note away; after a failure the failure's message is left standing instead.
  screen::clear_message(app);
  return 0;
}

bool save_at_quit(App& app) {
  storage::StorageState& st = app.storage;
  // The three results are kept apart and joined only at the end: a direct && between the calls
  // would skip the later saves after the first failure.
  const bool directory_ok =
      storage::save_data_file(app.class_files(), storage::JOURNAL_CLASS_DIRECTORY, &st.directory) ==
      storage::DataDirectory::WriteResult::ok;
  const bool equivalents_ok =
      storage::save_data_file(app.class_files(), storage::JOURNAL_DISK_EQUIVALENTS,
                              &st.equivalents) == storage::DataDirectory::WriteResult::ok;
  const bool class_ok = save_class(app) == 0;
  return directory_ok && equivalents_ok && class_ok;
}

void show_write_failure(App& app, storage::DataDirectory::WriteResult result) {
  screen::show_message(app, storage::write_failure_text(result));
}

void show_read_failure(App& app) {
  screen::show_message(app, storage::unreadable_message(app.storage).c_str());
}

bool set_class_options(App& app, const averaging::GradingOptions& options) {
  // An empty result means the options were written; otherwise it holds the text to show.
  const std::optional<std::string> refusal =
      storage::set_class_options(app.class_files(), app.class_options, options);
  if (refusal) screen::show_message(app, refusal->c_str());
  return !refusal;
}

}  // namespace grid
