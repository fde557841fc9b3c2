#pragma once

struct App;

namespace shell {

// At start-up, after the title screen's key and before the files are read:
// offer to restore the unsaved edits of an interrupted run, or set aside a
// journal that does not match the files, then begin this run's journal.
// What was done goes to app.shell.recovery_message. False when the edits
// could not be written and the teacher chose not to try again: the program
// then stops before reading the files, and the journal stays for the next
// start.
bool recover_edits(App& app);

}  // namespace shell
