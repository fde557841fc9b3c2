/*
 * Pairs the class record as it stood before an import with the record now current in the app, and
 * has the undo code word the difference.
 */
#include "cli/roster_change_lines.h"

#include "app.h"
#include "history/history_text.h"
#include "storage/storage_state.h"
#include "undo/class_change_history.h"

namespace cli {

std::string roster_change_lines(App& app, int class_number, const storage::ClassRecord& before,
                                const undo::StudentSources& sources, const std::string& what,
                                const std::string& when) {
  undo::ClassChange change;
  change.class_number = class_number;
  change.class_name = app.storage.directory.entry(class_number);
  change.before = &before;
  // Points at the live record, so the call must come while the imported class is still current.
  change.after = &app.storage.record;
  change.sources = &sources;
  change.what = history::cp437_of_utf8(what);
  return undo::class_change_lines(change, when);
}

}  // namespace cli
