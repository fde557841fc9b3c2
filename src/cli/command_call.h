#pragma once
#include <optional>
#include <ostream>
#include <string>

#include "cli/command_arguments.h"
#include "platform/clock.h"
#include "platform/printer_destination.h"

namespace cli {

// What the options before the command word set.
struct SubcommandContext {
  // Empty: none named; the command chooses it as the program does.
  std::string data_directory = ".";
  std::string printer;
  bool back_up = true;  // false after --no-backup
  platform::PrinterStyle printer_style;
};

// What a command's function gets from the table: its arguments read against
// its row's options, what the options before the word set, and the streams.
struct CommandCall {
  CommandArguments args;
  SubcommandContext context;
  platform::Clock& clock;
  std::ostream& out;
  std::ostream& err;

  // The end of every command's reading of its arguments: a mistake is a
  // usage error said on err, the options given after the word (--dir,
  // --printer, --no-backup) win over those before it, the data directory is
  // chosen when none is named (data_directory_choice.h), and it must be there
  // to be read. Nothing when the command can go on; else its
  // exit code.
  std::optional<int> arguments_refused();
};

}  // namespace cli
