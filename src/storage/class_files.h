#pragma once
#include <string>

#include "storage/data_directory.h"
#include "storage/journal_format.h"

namespace averaging {
struct ClassOptionsState;
}

namespace storage {

class ChangeDetector;
class EditJournal;
class SaveListener;
struct StorageState;

inline constexpr const char* FILE_NOT_WRITTEN = "FILE NOT WRITTEN, DISK MAY BE FULL";
inline constexpr const char* READ_ONLY = "CLASS FILE IS READ-ONLY";

// What loading and saving work on: the storage state, the data directory,
// those that follow the state's changes (the detector, and the edit journal
// when this run keeps one), and who is told of each class saved (when
// anyone is).
struct ClassFiles {
  StorageState& state;
  DataDirectory& data;
  ChangeDetector& changes;
  EditJournal* journal;
  SaveListener* save_listener;
};

// Told what a load or a save is doing while it goes on ("GETTING FILE ..."),
// so that a read or a flushed write that takes a moment is seen.
class ProgressNotes {
 public:
  virtual void note(const char* text) = 0;

 protected:
  ~ProgressNotes() = default;
};

// Read clsdir and diskeq; with create_missing, a missing one is created
// empty. False when one is there but could not be read (named in
// state.unreadable_file).
bool read_disk_files(ClassFiles files, bool create_missing);

enum class ClassRead {
  loaded,
  // The class had no file: it starts as a new record and got an empty file.
  created,
  // The file is there but could not be read (named in state.unreadable_file);
  // the current class and its record stay as they were.
  unreadable,
};
// Make class n current: read its file into the record and the class's
// equivalents tables into the disk equivalents. A short file fills the
// start of a new record. Its options and identities follow with
// load_class_sidecars.
ClassRead read_class(ClassFiles files, int class_number, ProgressNotes& progress);

// The rest of a class's load, after read_class: its grading options into
// options, its identities, and the journal told of the load. What the
// message line says of a damaged options or identities file (the options
// first); empty when neither is.
std::string load_class_sidecars(ClassFiles files, averaging::ClassOptionsState& options);

// Write the record into the current class's file, and its identities after
// it; the save listener is told of the class's files once they are written.
// A read-only class that was not changed is not written (ok).
DataDirectory::WriteResult save_current_class(ClassFiles files, ProgressNotes& progress);
// "DISK ERROR, TRY AGAIN" when the file could not be opened, "FILE NOT
// WRITTEN, DISK MAY BE FULL" otherwise.
const char* write_failure_text(DataDirectory::WriteResult result);
// Write a data file's image (file numbered as in journal_format.h) as the
// program saves it: a class file's start is overwritten, keeping any bytes
// after the record; clsdir and diskeq are written whole. A missing class
// file is cannot_open unless create_missing.
DataDirectory::WriteResult write_file_image(DataDirectory& data, int file, const void* image,
                                            bool create_missing);
// Hand the edit journal what changed since it last took (a no-op without
// a journal): after a batch of keys and before the program waits for one.
void journal_changes(ClassFiles files);
// Save a data file from memory. Every save goes through here, so that the
// edit journal is brought up to date before it and checkpointed after it.
DataDirectory::WriteResult save_data_file(ClassFiles files, int file, const void* image);
// "class.1" .. "class.20"; out needs 9 characters.
void class_file_name(int class_number, char* out);

}  // namespace storage
