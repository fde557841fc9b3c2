#pragma once

struct App;

namespace storage {

// Shown while the edit journal cannot be written: a crash now would lose
// the edits since the last save.
inline constexpr const char* EDITS_NOT_PROTECTED = "EDITS NOT PROTECTED: JOURNAL NOT WRITTEN";
inline constexpr const char* EDITS_NOT_PROTECTED_DISK_FULL = "EDITS NOT PROTECTED: DISK FULL";

// After a key (and once the first class is on screen): while the journal
// does not protect the edits, says so whenever the message line is free of
// other messages (the history's failure gives way to it), so that it stays
// in view until the journal works again.
void show_unprotected_edits(App& app);
// Edits that the files do not hold would be lost by leaving them now (a
// quit, another class): the journal on disk does not hold them either.
bool edits_would_be_lost(App& app);

}  // namespace storage
