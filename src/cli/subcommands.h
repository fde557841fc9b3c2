#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "cli/command_call.h"
#include "platform/clock.h"

namespace cli {

// Runs the command of the word (a row of commands()) with the arguments
// after it; the first word of a family takes the next word with it. Options given after the word
// (--dir, --printer,
// --printer-charset, --paper, --no-backup) win over the context. The
// commands that write (import-roster, import-grades, report, options when it
// sets one) back the data up as the program does at start-up, once nothing
// stops them from running; a failed backup is a warning on err. Exit code 0,
// 1 when the command fails, 2 when the arguments cannot be used.
int run_subcommand(const std::string& word, const std::vector<std::string>& words_after,
                   const SubcommandContext& context, platform::Clock& clock, std::ostream& out,
                   std::ostream& err);

}  // namespace cli
