#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "storage/class_record.h"

namespace storage {

// The longest identity kept: a school system's sourcedId, or a UUID korva
// made, in UTF-8.
inline constexpr std::size_t MAX_IDENTITY_LENGTH = 127;
using Identity = char[MAX_IDENTITY_LENGTH + 1];  // zero-terminated; empty: none

// Which record of a school system's bundle the current class, each student
// slot and each assignment stand for. A student's identity moves with the
// student wherever the slot's other fields move (slot 0 is the sorts'
// scratch slot, as in the record). Kept as fixed slots so that undo can
// take it back byte for byte with the record.
struct ClassIdentities {
  Identity class_id;
  Identity students[MAX_STUDENTS + 1];
  Identity assignments[MAX_ASSIGNMENTS + 1];  // 0 unused
};

// The current class's identities file as it was read.
struct IdentitiesFile {
  // What the exchange keeps of the school's records around the class: the
  // file's lines after the assignments, kept as they are.
  std::vector<std::string> context;
  // The file's text as read, or empty when there was none; a save writes
  // only when the text it would write differs.
  std::string loaded_text;
  bool file_exists = false;
  // Why the file was refused ("class.3.ids line 4: ..."); empty when it was
  // read or is missing. A damaged file is never written over, and the class
  // has no identities meanwhile.
  std::string damage;
};

// Copies text into an identity; false, leaving it empty, when it is longer
// than MAX_IDENTITY_LENGTH.
bool set_identity(Identity& identity, const std::string& text);
inline bool has_identity(const Identity& identity) {
  return identity[0] != '\0';
}

}  // namespace storage
