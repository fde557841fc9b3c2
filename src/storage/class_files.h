#pragma once
#include "storage/data_directory.h"
#include "storage/journal_format.h"

struct App;

namespace storage {

inline constexpr const char* FILE_NOT_WRITTEN = "FILE NOT WRITTEN, DISK MAY BE FULL";

// Read clsdir and diskeq (creating them empty when missing), take the
// averaging mode from diskeq and load class 1.
void start_data(App& app);
// Read the current class's file into the record (or start a new record),
// then draw the grid screen and the averaging status line.
void load_current_class(App& app);
// Write the record into the current class's file. 1 when the file cannot
// be opened or the content could not be written whole (old file kept).
int save_current_class(App& app);
// The message of a failed write: "DISK ERROR, TRY AGAIN" when the file
// could not be opened, "FILE NOT WRITTEN, DISK MAY BE FULL" otherwise.
void show_write_failure(App& app, DataDirectory::WriteResult result);
// Write a data file's image (file numbered as in journal_format.h) as the
// program saves it: a class file's start is overwritten, keeping any bytes
// after the record; clsdir and diskeq are written whole. A missing class
// file is cannot_open unless create_missing.
DataDirectory::WriteResult write_file_image(DataDirectory& data, int file, const void* image,
                                            bool create_missing);
// Save a data file from memory. Every save goes through here, so that the
// edit journal is brought up to date before it and checkpointed after it.
DataDirectory::WriteResult save_data_file(App& app, int file, const void* image);
// Write clsdir, diskeq and the current class. False if any write failed.
bool save_at_quit(App& app);
// "class.1" .. "class.20"; out needs 9 characters.
void class_file_name(int class_number, char* out);

}  // namespace storage
