#pragma once
#include "storage/data_directory.h"
#include "storage/journal_format.h"

struct App;

namespace storage {

inline constexpr const char* FILE_NOT_WRITTEN = "FILE NOT WRITTEN, DISK MAY BE FULL";

// Read clsdir and diskeq and take the averaging mode from diskeq; with
// create_missing, a missing one is created empty. False when one is there
// but could not be read (named in app.storage.unreadable_file).
bool read_disk_files(App& app, bool create_missing);
// Read clsdir and diskeq (creating them empty when missing) and load class
// 1. False when a file is there but could not be read: the program must not
// go on, since a save would write over the unread file. Nothing is written
// after the failed read.
bool start_data(App& app);
// Make class n current: read its file into the record (a class without a
// file starts as a new record and gets an empty file), then draw the grid
// screen and the averaging status line; a file that cannot be written is
// loaded with "CLASS FILE IS READ-ONLY" on the message line. False when the
// file is there but could not be read: the message line says which and why,
// the file is named in app.storage.unreadable_file, and the current class
// and its record stay as they were.
bool load_class(App& app, int class_number);
// Write the record into the current class's file. 1 when the file cannot
// be opened or the content could not be written whole (old file kept). A
// read-only class that was not changed is not written and gives 0.
int save_current_class(App& app);
// The message of a failed write: "DISK ERROR, TRY AGAIN" when the file
// could not be opened, "FILE NOT WRITTEN, DISK MAY BE FULL" otherwise.
void show_write_failure(App& app, DataDirectory::WriteResult result);
// The message of a read that failed: the file and the reason.
void show_read_failure(App& app);
// Write a data file's image (file numbered as in journal_format.h) as the
// program saves it: a class file's start is overwritten, keeping any bytes
// after the record; clsdir and diskeq are written whole. A missing class
// file is cannot_open unless create_missing.
DataDirectory::WriteResult write_file_image(DataDirectory& data, int file, const void* image,
                                            bool create_missing);
// Hand the edit journal what changed since it last took (a no-op without
// a journal): after a batch of keys and before the program waits for one.
void journal_changes(App& app);
// Save a data file from memory. Every save goes through here, so that the
// edit journal is brought up to date before it and checkpointed after it.
DataDirectory::WriteResult save_data_file(App& app, int file, const void* image);
// Write clsdir, diskeq and the current class. False if any write failed.
bool save_at_quit(App& app);
// "class.1" .. "class.20"; out needs 9 characters.
void class_file_name(int class_number, char* out);

}  // namespace storage
