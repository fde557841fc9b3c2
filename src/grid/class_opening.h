#pragma once
#include "averaging/grading_options.h"
#include "storage/data_directory.h"

struct App;

// Loading and saving as the screens show them: storage reads and writes the
// files and says what happened; these draw what was loaded and put the
// progress and the outcome on the message line.
namespace grid {

// Read clsdir and diskeq and take the averaging mode from diskeq; with
// create_missing, a missing one is created empty. False when one is there
// but could not be read (named in app.storage.unreadable_file).
bool open_disk_files(App& app, bool create_missing);
// Read clsdir and diskeq (creating them empty when missing) and open class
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
bool open_class(App& app, int class_number);
// Write the record into the current class's file, "SAVING FILE" shown
// meanwhile. 1, with the failure on the message line, when the file cannot
// be opened or the content could not be written whole (old file kept).
int save_class(App& app);
// Write clsdir, diskeq and the current class. False if any write failed.
bool save_at_quit(App& app);
// The message of a failed write.
void show_write_failure(App& app, storage::DataDirectory::WriteResult result);
// The message of a read that failed: the file and the reason.
void show_read_failure(App& app);
// Make these the current class's options and write its options file. False,
// with the message shown, when the file cannot be written (the options are
// then in force for this session only) or is damaged (nothing changes).
bool set_class_options(App& app, const averaging::GradingOptions& options);

}  // namespace grid
