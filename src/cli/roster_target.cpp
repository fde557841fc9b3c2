/*
 * Readies a class for a roster import in steps: read what is on disk, let the caller collect
 * refusals, then load a class that has no file yet. The existing flag set in the first step steers
 * the other two.
 */
#include "cli/roster_target.h"

#include "app.h"
#include "print/class_sweep.h"
#include "storage/storage_state.h"

namespace cli {

std::optional<RosterTarget> read_roster_target(WritingSession& w, int class_number) {
  if (!w.read_disk_files()) return std::nullopt;
  RosterTarget target{class_number, print::class_file_exists(w.app(), class_number)};
  if (target.existing && !w.load_class(class_number)) return std::nullopt;
  return target;
}

std::optional<std::string> occupied(WritingSession& w, const RosterTarget& target, bool replace) {
  if (!target.existing || replace) return std::nullopt;
  const storage::ClassRecord& record = w.app().storage.record;
  for (int s = 1; s <= storage::MAX_STUDENTS; ++s) {
    // A blank first character counts as an empty slot too.
    if (record.names[s][0] != '\0' && record.names[s][0] != ' ') {
      return "class " + std::to_string(target.class_number) +
             " already has students (--replace replaces them)";
    }
  }
  return std::nullopt;
}

bool make_current(WritingSession& w, const RosterTarget& target) {
  // A class with a file was already loaded by read_roster_target.
  return target.existing || w.load_class(target.class_number);
}

}  // namespace cli
