#include "storage/class_files.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app.h"
#include "averaging/averaging_settings.h"
#include "grid/grid_drawing.h"
#include "grid/grid_navigation.h"
#include "screen/message_line.h"
#include "screen/number_text.h"
#include "screen/screen_services.h"
#include "storage/change_detector.h"
#include "storage/edit_journal.h"
#include "storage/identities_file.h"
#include "storage/options_file.h"
#include "storage/read_problems.h"
#include "storage/save_listener.h"

namespace storage {

namespace {

constexpr const char* GETTING_FILE = "GETTING FILE ";
constexpr const char* SAVING_FILE = "SAVING FILE ";
constexpr const char* NEW_FILE = "NEW FILE";
constexpr const char* DISK_ERROR = "DISK ERROR, TRY AGAIN";
constexpr const char* READ_ONLY = "CLASS FILE IS READ-ONLY";

// A progress note that is seen while the file is read or written (a flushed
// save can take a moment), not only when the next key is awaited.
void show_progress(App& app, const char* text) {
  screen::show_message(app, text);
  screen::present(app);
}

// "GETTING FILE " or "SAVING FILE " followed by the class's name.
void show_file_message(App& app, const char* what, int class_number) {
  char text[64];
  std::snprintf(text, sizeof text, "%s%.20s", what, app.storage.directory.entry(class_number));
  show_progress(app, text);
}

// Reads a file the program keeps; one that is there but could not be read
// is named as unreadable.
DataDirectory::ReadResult read_data_file(App& app, const std::string& name, void* buffer,
                                         std::size_t size) {
  const DataDirectory::ReadResult read = app.data.read(name, buffer, size);
  if (read.status == DataDirectory::ReadStatus::failed) {
    app.storage.unreadable_file = name;
    app.storage.unreadable_error = read.error;
  }
  return read;
}

bool is_class_file(int file) {
  return file >= journal_file_of_class(1);
}

}  // namespace

void class_file_name(int class_number, char* out) {
  char digits[8];
  screen::format_number(static_cast<std::int16_t>(class_number), digits, 2, 0);
  if (digits[0] == ' ') {
    digits[0] = digits[1];
    digits[1] = '\0';
  }
  std::memcpy(out, "class.", 6);
  std::memcpy(out + 6, digits, 3);
}

bool read_disk_files(App& app, bool create_missing) {
  StorageState& st = app.storage;
  const auto read = [&](const char* name, void* buffer, std::size_t size) {
    const DataDirectory::ReadStatus status = read_data_file(app, name, buffer, size).status;
    if (create_missing && status == DataDirectory::ReadStatus::cannot_open) {
      app.data.create_empty(name);
    }
    return status != DataDirectory::ReadStatus::failed;
  };
  if (!read(CLASS_DIRECTORY_FILE, &st.directory, sizeof st.directory) ||
      !read(DISK_EQUIVALENTS_FILE, &st.equivalents, sizeof st.equivalents)) {
    return false;
  }
  app.averaging.mode = st.equivalents.saved_averaging_mode().get();
  app.changes.mark(st.directory);
  app.changes.mark(st.equivalents);
  app.changes.mark_whole(StatePart::averaging_settings);
  return true;
}

bool start_data(App& app) {
  return read_disk_files(app, true) && load_class(app, 1);
}

bool load_class(App& app, int class_number) {
  StorageState& st = app.storage;
  char name[16];
  class_file_name(class_number, name);
  show_file_message(app, GETTING_FILE, class_number);
  // A short file fills the start of a fresh new record, never bytes of the
  // class that was loaded before. The record is replaced only once the file
  // is read, so a failed read leaves the current class as it was.
  const auto loaded = std::make_unique<ClassRecord>();
  clear_to_new_record(*loaded, st.equivalents.standard_letter_to_percent.values);
  const DataDirectory::ReadResult read = read_data_file(app, name, loaded.get(), sizeof *loaded);
  if (read.status == DataDirectory::ReadStatus::failed) {
    show_read_failure(app);
    return false;
  }
  if (read.status == DataDirectory::ReadStatus::cannot_open) {
    show_progress(app, NEW_FILE);
    app.data.create_empty(name);
  }
  st.current_class = class_number;
  st.record = *loaded;
  std::memcpy(st.record.names[0], st.directory.entry(st.current_class), sizeof st.record.names[0]);
  app.changes.mark(st.record);
  st.class_read_only = read.read_only;
  st.loaded_record = st.record;
  st.save_failed = false;
  grid::draw_frame(app);
  grid::make_visible(app, true);
  grid::place_grade_cursor(app);
  screen::show_cursor(app);
  for (int i = 0; i < EQUIVALENTS_COUNT; ++i) {
    st.equivalents.class_letter_to_percent.values[i] = st.record.class_letter_to_percent[i];
    st.equivalents.class_percent_to_letter.values[i] = st.record.class_percent_to_letter[i];
  }
  app.changes.mark(st.equivalents.class_letter_to_percent);
  app.changes.mark(st.equivalents.class_percent_to_letter);
  averaging::show_averaging_status(app);
  if (st.class_read_only) screen::show_message(app, READ_ONLY);
  load_class_options(app);
  load_class_identities(app);
  if (app.journal != nullptr) app.journal->class_loaded(st);
  return true;
}

DataDirectory::WriteResult write_file_image(DataDirectory& data, int file, const void* image,
                                            bool create_missing) {
  const std::string name = journal_file_name(file);
  const std::size_t size = journal_image_size(file);
  if (is_class_file(file) && !(create_missing && !data.exists(name))) {
    return data.overwrite_start(name, image, size);
  }
  return data.write_whole(name, image, size);
}

void journal_changes(App& app) {
  if (app.journal == nullptr) return;
  app.journal->record_changes(app.storage, app.changes.take(app, ChangeTaker::journal));
}

DataDirectory::WriteResult save_data_file(App& app, int file, const void* image) {
  if (app.journal != nullptr) {
    app.journal->before_save(app.storage, app.changes.take(app, ChangeTaker::journal));
  }
  const DataDirectory::WriteResult result = write_file_image(app.data, file, image, false);
  if (app.journal != nullptr && result == DataDirectory::WriteResult::ok) {
    app.journal->saved(file, image);
  }
  return result;
}

int save_current_class(App& app) {
  StorageState& st = app.storage;
  // A read-only class that was only looked at has nothing to write, so it
  // can be left and the program quit without a failed save.
  if (st.class_read_only && std::memcmp(&st.record, &st.loaded_record, sizeof st.record) == 0) {
    screen::clear_message(app);
    return 0;
  }
  show_file_message(app, SAVING_FILE, st.current_class);
  const DataDirectory::WriteResult result =
      save_data_file(app, journal_file_of_class(st.current_class), &st.record);
  // The identities follow the class file they belong to.
  const DataDirectory::WriteResult identities =
      result == DataDirectory::WriteResult::ok ? save_class_identities(app) : result;
  st.save_failed = identities != DataDirectory::WriteResult::ok;
  if (st.save_failed) {
    show_write_failure(app, identities);
    return 1;
  }
  screen::clear_message(app);
  if (app.save_listener != nullptr) {
    char name[16];
    class_file_name(st.current_class, name);
    app.save_listener->saved(
        {name, identities_file_name(st.current_class), options_file_name(st.current_class)});
  }
  return 0;
}

void show_write_failure(App& app, DataDirectory::WriteResult result) {
  screen::show_message(
      app, result == DataDirectory::WriteResult::cannot_open ? DISK_ERROR : FILE_NOT_WRITTEN);
}

void show_read_failure(App& app) {
  screen::show_message(app, unreadable_message(app).c_str());
}

bool save_at_quit(App& app) {
  StorageState& st = app.storage;
  const bool directory_ok =
      save_data_file(app, JOURNAL_CLASS_DIRECTORY, &st.directory) == DataDirectory::WriteResult::ok;
  const bool equivalents_ok = save_data_file(app, JOURNAL_DISK_EQUIVALENTS, &st.equivalents) ==
                              DataDirectory::WriteResult::ok;
  const bool class_ok = save_current_class(app) == 0;
  return directory_ok && equivalents_ok && class_ok;
}

}  // namespace storage
