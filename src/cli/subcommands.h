#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/printer_destination.h"

namespace cli {

// What the options before the subcommand word set.
struct SubcommandContext {
  std::string data_directory = ".";
  std::string printer;
  bool back_up = true;  // false after --no-backup
  platform::PrinterStyle printer_style;
};

// Runs "export", "import-roster", "import-grades", "report", "options" or
// "history" with the arguments after the word. Options given after the word
// (--dir, --printer, --printer-charset, --paper, --no-backup) win over the
// context. The commands that write (import-roster, import-grades, report,
// options when it sets one) back the data up as the program does at
// start-up, once nothing stops them from running; a failed backup is a
// warning on err. Exit code 0, 1 when the command fails, 2 when the
// arguments cannot be used.
int run_subcommand(const std::string& name, const std::vector<std::string>& arguments,
                   const SubcommandContext& context, platform::Clock& clock, std::ostream& out,
                   std::ostream& err);

}  // namespace cli
