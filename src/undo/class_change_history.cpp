/*
 * Turns the difference between two class records into history lines and writes them.
 * class_change_lines finds and words the changes, and record_class_change stamps them with the
 * clock's time. A journal recovery takes two calls: recovered_classes must run while the files
 * still hold their records from before the replay, since it copies whatever is on disk, and
 * record_recovered_classes then sends the chosen direction down the same path.
 */
#include "undo/class_change_history.h"

#include <algorithm>
#include <cstring>

#include "app.h"
#include "history/history_file.h"
#include "platform/clock.h"
#include "undo/step_text.h"
#include "undo/tracked_state.h"

namespace undo {

std::string class_change_lines(const ClassChange& change, const std::string& when) {
  std::vector<Change> changes;
  describe_class_change(*change.before, *change.after, change.sources, changes);
  // Equal records give no lines at all, even when the command has a line of its own in what.
  if (changes.empty()) return {};
  const std::string text = change.what.empty()
                               ? text_of_changes(changes)
                               : with_changes(text_of_named_step(change.what, "", "", 0), changes);
  return lines_of_text(when, change.class_number, change.class_name, text, change.prefix, false,
                       change.with_moves);
}

void record_class_change(App& app, const ClassChange& change) {
  history::write_history(app, class_change_lines(change, history::time_text(app.clock.now())));
}

std::vector<RecoveredClass> recovered_classes(storage::DataDirectory& data,
                                              const storage::JournalImages& images) {
  std::vector<RecoveredClass> classes;
  for (int n = 1; n <= storage::MAX_CLASSES; ++n) {
    const int file = storage::journal_file_of_class(n);
    const std::optional<std::string>& image = images[static_cast<std::size_t>(file)];
    if (!image) continue;
    RecoveredClass& recovered = classes.emplace_back();
    recovered.class_number = n;
    // A file that is missing or shorter holds zeros after its end, as a
    // load reads it.
    static_cast<void>(
        data.read(storage::journal_file_name(file), &recovered.in_file, sizeof recovered.in_file));
    // A shorter image leaves zeros in the rest of the record, and a longer one is cut at the
    // record's size.
    std::memcpy(&recovered.replayed, image->data(),
                std::min(image->size(), sizeof recovered.replayed));
  }
  return classes;
}

void record_recovered_classes(App& app, const std::vector<RecoveredClass>& classes, bool restored) {
  for (const RecoveredClass& recovered : classes) {
    ClassChange change;
    change.class_number = recovered.class_number;
    const storage::ClassRecord& now = restored ? recovered.replayed : recovered.in_file;
    // The name and both record pointers borrow from the vector's element, so classes must stay
    // unchanged until the lines are written.
    change.class_name = now.names[0];
    change.before = restored ? &recovered.in_file : &recovered.replayed;
    change.after = &now;
    change.prefix = restored ? history::RESTORED_PREFIX : history::DISCARDED_PREFIX;
    change.with_moves = !restored;
    record_class_change(app, change);
  }
}

}  // namespace undo
