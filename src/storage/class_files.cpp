/*
 * Moves the class record, the class directory and the equivalents between the storage state and
 * the data directory, keeping the change detector and the journal in step. Loading a class runs
 * read_class, which replaces the record and the class tables, then load_class_sidecars, which
 * tells the journal once the rest is in. Saving runs through save_data_file, which hands the
 * journal the pending changes, writes the image and reports a success back. A failed read leaves
 * the file's name and error in the state.
 */
#include "storage/class_files.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "averaging/class_options_state.h"
#include "storage/change_detector.h"
#include "storage/edit_journal.h"
#include "storage/identities_file.h"
#include "storage/options_file.h"
#include "storage/save_listener.h"
#include "storage/storage_state.h"

namespace storage {

namespace {

constexpr const char* GETTING_FILE = "GETTING FILE ";
constexpr const char* SAVING_FILE = "SAVING FILE ";
constexpr const char* NEW_FILE = "NEW FILE";
constexpr const char* DISK_ERROR = "DISK ERROR, TRY AGAIN";

// "GETTING FILE " or "SAVING FILE " followed by the class's name.
void note_file(ProgressNotes& progress, const StorageState& st, const char* what,
               int class_number) {
  // The prefix has at most 13 characters and the name is cut at 20: 34 bytes with the NUL, so the
  // text fits.
  char text[64];
  std::snprintf(text, sizeof text, "%s%.20s", what, st.directory.entry(class_number));
  progress.note(text);
}

// Reads a file the program keeps; one that is there but could not be read
// is named as unreadable.
DataDirectory::ReadResult read_data_file(ClassFiles files, const std::string& name, void* buffer,
                                         std::size_t size) {
  const DataDirectory::ReadResult read = files.data.read(name, buffer, size);
  if (read.status == DataDirectory::ReadStatus::failed) {
    files.state.unreadable_file = name;
    files.state.unreadable_error = read.error;
  }
  return read;
}

bool is_class_file(int file) {
  return file >= journal_file_of_class(1);
}

}  // namespace

void class_file_name(int class_number, char* out) {
  // The bound of 9 just holds "class.20" and its NUL; a three-digit number would be cut, 100
  // giving "class.10".
  std::snprintf(out, 9, "class.%d", class_number);
}

bool read_disk_files(ClassFiles files, bool create_missing) {
  StorageState& st = files.state;
  const auto read = [&](const char* name, void* buffer, std::size_t size) {
    const DataDirectory::ReadStatus status = read_data_file(files, name, buffer, size).status;
    if (create_missing && status == DataDirectory::ReadStatus::cannot_open) {
      files.data.create_empty(name);
    }
    return status != DataDirectory::ReadStatus::failed;
  };
  // The second file is not tried after the first fails, so unreadable_file keeps the first name.
  if (!read(CLASS_DIRECTORY_FILE, &st.directory, sizeof st.directory) ||
      !read(DISK_EQUIVALENTS_FILE, &st.equivalents, sizeof st.equivalents)) {
    return false;
  }
  files.changes.mark(st.directory);
  files.changes.mark(st.equivalents);
  return true;
}

ClassRead read_class(ClassFiles files, int class_number, ProgressNotes& progress) {
  StorageState& st = files.state;
  char name[16];
  class_file_name(class_number, name);
  note_file(progress, st, GETTING_FILE, class_number);
  // A short file fills the start of a fresh new record, never bytes of the
  // class that was loaded before. The record is replaced only once the file
  // is read, so a failed read leaves the current class as it was.
  const auto loaded = std::make_unique<ClassRecord>();
  clear_to_new_record(*loaded, st.equivalents.standard_letter_to_percent.values);
  const DataDirectory::ReadResult read = read_data_file(files, name, loaded.get(), sizeof *loaded);
  if (read.status == DataDirectory::ReadStatus::failed) return ClassRead::unreadable;
  // A missing file takes the same path as a loaded one, with the fresh record serving as its
  // content.
  const bool created = read.status == DataDirectory::ReadStatus::cannot_open;
  if (created) {
    progress.note(NEW_FILE);
    files.data.create_empty(name);
  }
  st.current_class = class_number;
  st.record = *loaded;
  // The directory's name wins over the one in the file. It is copied before loaded_record is
  // taken, so a differing name does not count as a change when a read-only class is saved.
  std::memcpy(st.record.names[0], st.directory.entry(st.current_class), sizeof st.record.names[0]);
  files.changes.mark(st.record);
  st.class_read_only = read.read_only;
  st.loaded_record = st.record;
  st.save_failed = false;
  for (int i = 0; i < EQUIVALENTS_COUNT; ++i) {
    st.equivalents.class_letter_to_percent.values[i] = st.record.class_letter_to_percent[i];
    st.equivalents.class_percent_to_letter.values[i] = st.record.class_percent_to_letter[i];
  }
  files.changes.mark(st.equivalents.class_letter_to_percent);
  files.changes.mark(st.equivalents.class_percent_to_letter);
  return created ? ClassRead::created : ClassRead::loaded;
}

std::string load_class_sidecars(ClassFiles files, averaging::ClassOptionsState& options) {
  load_class_options(files, options);
  const std::string identities = load_class_identities(files);
  // Comes after both loads, so the journal hears of the class once its options and identities have
  // been dealt with.
  if (files.journal != nullptr) files.journal->class_loaded(files.state);
  return options.damage.empty() ? identities : options.damage;
}

DataDirectory::WriteResult write_file_image(DataDirectory& data, int file, const void* image,
                                            bool create_missing) {
  const std::string name = journal_file_name(file);
  const std::size_t size = journal_image_size(file);
  // exists is asked only when create_missing is set. A class file that is there has its start
  // overwritten, since write_whole would cut off the bytes after the record: an image of 17,068
  // bytes over a file of 17,100 keeps the last 32.
  if (is_class_file(file) && !(create_missing && !data.exists(name))) {
    return data.overwrite_start(name, image, size);
  }
  return data.write_whole(name, image, size);
}

void journal_changes(ClassFiles files) {
  if (files.journal == nullptr) return;
  files.journal->record_changes(files.state, files.changes.take(ChangeTaker::journal));
}

DataDirectory::WriteResult save_data_file(ClassFiles files, int file, const void* image) {
  if (files.journal != nullptr) {
    files.journal->before_save(files.state, files.changes.take(ChangeTaker::journal));
  }
  const DataDirectory::WriteResult result = write_file_image(files.data, file, image, false);
  // After a failed write the journal is not told, so it is never given as saved an image that the
  // disk lacks.
  if (files.journal != nullptr && result == DataDirectory::WriteResult::ok) {
    files.journal->saved(file, image);
  }
  return result;
}

DataDirectory::WriteResult save_current_class(ClassFiles files, ProgressNotes& progress) {
  StorageState& st = files.state;
  // A read-only class that was only looked at has nothing to write, so it
  // can be left and the program quit without a failed save.
  if (st.class_read_only && std::memcmp(&st.record, &st.loaded_record, sizeof st.record) == 0) {
    return DataDirectory::WriteResult::ok;
  }
  note_file(progress, st, SAVING_FILE, st.current_class);
  const DataDirectory::WriteResult result =
      save_data_file(files, journal_file_of_class(st.current_class), &st.record);
  // The identities follow the class file they belong to.
  const DataDirectory::WriteResult identities =
      result == DataDirectory::WriteResult::ok ? save_class_identities(files) : result;
  // True also when the class file was written but its identities were not; the listener then hears
  // nothing, though the new record is on disk.
  st.save_failed = identities != DataDirectory::WriteResult::ok;
  if (!st.save_failed && files.save_listener != nullptr) {
    char name[16];
    class_file_name(st.current_class, name);
    files.save_listener->saved(
        {name, identities_file_name(st.current_class), options_file_name(st.current_class)});
  }
  return identities;
}

const char* write_failure_text(DataDirectory::WriteResult result) {
  // Meant for a failed result: ok would give FILE_NOT_WRITTEN too.
  return result == DataDirectory::WriteResult::cannot_open ? DISK_ERROR : FILE_NOT_WRITTEN;
}

}  // namespace storage
