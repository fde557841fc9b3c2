#pragma once
#include <string>
#include <string_view>

#include "sync/class_version.h"

// What changed between two versions of a file, counted in the teacher's
// words ("12 grades, 1 name"); empty when nothing the teacher sees changed.
// Commit messages and the report of a sync are made of these.
namespace syncing {

std::string class_changes(const ClassVersion& before, const ClassVersion& after);
std::string directory_changes(std::string_view before, std::string_view after);
std::string equivalents_changes(std::string_view before, std::string_view after);
std::string options_changes(std::string_view before, std::string_view after);

}  // namespace syncing
