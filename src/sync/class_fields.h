#pragma once
#include <string>
#include <vector>

#include "sync/field_merge.h"

// The fields of a class as merges and comparisons see them, each with its
// name (Conflict::field) and label.
namespace syncing {

// The record's fields outside the student slots 1..48: the class name,
// every assignment header field, the class tables and the flag, and the
// bytes nobody reads (as opaque fields).
const std::vector<Field>& record_fields();
// The identities of the class and its assignments (ClassIdentities).
const std::vector<Field>& identity_fields();
// A student's fields (StudentSlot): number, name, code, each grade (named
// "grade 5", its label left to the caller), identity, whether it has left.
const std::vector<Field>& student_fields();

// "#5".
std::string number_label(int assignment);

}  // namespace syncing
