#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "cli/command_call.h"
#include "platform/clock.h"

namespace cli {

struct SyncCommandOptions {
  std::string dir;
  bool init = false;       // korva sync init [REMOTE]
  std::string remote;      // with init
  bool conflicts = false;  // korva sync --conflicts
  bool back_up = true;     // a start-up backup before a sync changes a file
};

// korva sync, korva sync init [REMOTE], korva sync --conflicts (see
// syncing::run_sync and its neighbours). The two that write are writing
// commands (run_writing_command: the lock, the journal's refusal, the
// backup). Exit code 0, or EXIT_FAILED with git's reason on err.
int run_sync_command(const SyncCommandOptions& options, platform::Clock& clock, std::ostream& out,
                     std::ostream& err);
// korva sync, from the command line.
int sync_command(CommandCall& call);

// korva merge-file [--dir DIR] BASE OURS THEIRS PATH, as git runs the merge
// driver: the four paths as git gives them; the conflicts go to DIR (the
// current directory, the top of the work tree, when none is named). It
// takes no lock (it runs inside the git of a korva sync that holds it).
int merge_file_command(CommandCall& call);

}  // namespace cli
