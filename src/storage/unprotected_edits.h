#pragma once
#include "storage/data_directory.h"

namespace storage {

class EditJournal;

// Shown while the edit journal cannot be written: a crash now would lose
// the edits since the last save.
inline constexpr const char* EDITS_NOT_PROTECTED = "EDITS NOT PROTECTED: JOURNAL NOT WRITTEN";
inline constexpr const char* EDITS_NOT_PROTECTED_DISK_FULL = "EDITS NOT PROTECTED: DISK FULL";

// What the message line keeps in view while the journal does not protect
// the edits: whether the disk is full decides which.
const char* unprotected_edits_note(DataDirectory& data);
// Edits that the files do not hold would be lost by leaving them now (a
// quit, another class): the journal on disk does not hold them either.
bool edits_would_be_lost(EditJournal* journal);

}  // namespace storage
