#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "storage/class_record.h"
#include "storage/data_directory.h"
#include "storage/journal_format.h"
#include "undo/student_rows.h"

struct App;

// A change of a class's record that no step of undo holds: another class's
// file written by a command (the roster copied into it, the automatic
// posting's sort), a command without the screen, a journal recovery. Its
// history lines are a step's: the command's own line, then one per changed
// field, so that every change of a grade or a name is found.
namespace undo {

struct ClassChange {
  int class_number = 0;
  const char* class_name = "";  // as the class directory holds it (code page 437)
  const storage::ClassRecord* before = nullptr;
  const storage::ClassRecord* after = nullptr;
  const StudentSources* sources = nullptr;  // where the students came from; nullptr: found
  std::string what;                         // the command's own line (code page 437), or empty
  std::string_view prefix;                  // before every line's what ("restored ")
  bool with_moves = true;                   // false: the lines of students changing rows left out
};

// The lines at the time given ("2026-12-22 14:05:09").
std::string class_change_lines(const ClassChange& change, const std::string& when);
// Adds them to the history of the running program, at the clock's time.
void record_class_change(App& app, const ClassChange& change);

// A class that a journal recovery changes: its record in its file and as
// the journal's edits make it.
struct RecoveredClass {
  int class_number = 0;
  storage::ClassRecord in_file{};
  storage::ClassRecord replayed{};
};
std::vector<RecoveredClass> recovered_classes(storage::DataDirectory& data,
                                              const storage::JournalImages& images);
// Their lines once the question is answered: restored (the file's record
// to the replayed one, without moves, which the interrupted run wrote when
// it made them) or discarded (back to the file's).
void record_recovered_classes(App& app, const std::vector<RecoveredClass>& classes, bool restored);

}  // namespace undo
