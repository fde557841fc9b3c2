#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer_destination.h"

namespace cli {

// What the command line asks the program to do.
struct CommandLine {
  enum class Action { run, help, version, list_backups, subcommand, where };
  Action action = Action::run;
  std::string data_directory = ".";
  // --dir was given; otherwise the directory is chosen (data_directory_choice.h).
  bool data_directory_given = false;
  // A file or device path, or "|command"; empty for the default printer.
  std::string printer;
  // --printer-charset and --paper.
  platform::PrinterStyle printer_style;
  // False after --no-backup: no backup at start-up.
  bool back_up = true;
  // For Action::subcommand: its word and the arguments after it.
  std::string subcommand;
  std::vector<std::string> subcommand_arguments;
  // Set when the command line cannot be used; the program says it and exits 2.
  std::string error;
};

// Reads the program's options (program_options()) up to the first command
// word; argv[0] is the program's name and is skipped.
CommandLine parse_command_line(int argc, const char* const* argv);

// The usage summary of --help, from the command table.
std::string help_text();
// The help of a family of commands ("korva oneroster --help").
std::string family_help_text(std::string_view family);

extern const char* const VERSION_TEXT;

}  // namespace cli
