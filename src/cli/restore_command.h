#pragma once
#include <ostream>
#include <string>

#include "cli/command_call.h"
#include "platform/clock.h"

namespace cli {

struct RestoreOptions {
  std::string dir = ".";
  std::string snapshot;  // a name that korva --backups lists
  int class_number = 0;  // 0: every file of the snapshot
};

// korva restore: puts the files of a snapshot back into the data directory,
// or only those of one class (its files and its name in the class
// directory). The files it replaces are backed up first; where that backup
// cannot be made nothing is written. Each file is written the safe way
// (temporary file, flush, rename); a file the snapshot does not hold is
// removed, since it did not exist then. One history line says what came
// back. A writing command (run_writing_command): under the writer lock,
// refused over an interrupted run's journal. Returns the exit code.
int run_restore(const RestoreOptions& options, platform::Clock& clock, std::ostream& out,
                std::ostream& err);

// korva restore, from the command line.
int restore_command(CommandCall& call);

}  // namespace cli
