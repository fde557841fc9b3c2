#pragma once
#include <ostream>
#include <string>

#include "history/history_filter.h"

namespace cli {

struct CommandCall;

// korva history: the lines of the data directory's history file that match
// the filter, oldest first, as they stand in the file. No file is no line.
// Exit code 0.
// Without raw, each line as terminal_safe makes it.
int run_history(const std::string& dir, const history::Filter& filter, bool raw, std::ostream& out);

// korva history, from the command line.
int history_command(CommandCall& call);

}  // namespace cli
