#pragma once
#include <optional>
#include <string>
#include <vector>

#include "sync/class_version.h"
#include "sync/conflict.h"

namespace syncing {

struct ClassMerge {
  ClassVersion merged;
  // The fields both sides changed to different values; merged holds ours.
  std::vector<Conflict> conflicts;
  // Set when the versions cannot be merged without losing a student (more
  // than a class holds); merged is then meaningless.
  std::optional<std::string> problem;
};

// The three-way merge of a class (its record, its identities and its
// grading options) over the version both sides come from, field by field:
// every grade cell, name, number, code, identity and withdrawal of each
// student, matched by identity (or name) wherever the sides moved it; every
// header field, class table entry, setting and grading option of the class. A student deleted on
// one side and changed on the other stays, with its changes, and is a conflict. The order of the
// students follows the side that changed it; where both did, the same one
// on either machine. Pure: the same inputs in either order give the same
// files, but for the conflicts, which hold ours.
ClassMerge merge_class(int class_number, const ClassVersion& base, const ClassVersion& ours,
                       const ClassVersion& theirs);

}  // namespace syncing
