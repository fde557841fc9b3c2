#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer_destination.h"

namespace platform {

// What the command line asks the program to do.
struct CommandLine {
  enum class Action { run, help, version, list_backups, subcommand };
  Action action = Action::run;
  std::string data_directory = ".";
  // A file or device path, or "|command"; empty for the default printer.
  std::string printer;
  // --printer-charset and --paper.
  PrinterStyle printer_style;
  // False after --no-backup: no backup at start-up.
  bool back_up = true;
  // For Action::subcommand: its word and the arguments after it.
  std::string subcommand;
  std::vector<std::string> subcommand_arguments;
  // Set when the command line cannot be used; the program says it and exits 2.
  std::string error;
};

// argv[0] is the program's name and is skipped.
CommandLine parse_command_line(int argc, const char* const* argv);

// Sets --paper or --printer-charset (name) from its value; answers why the
// value cannot be used, or nothing.
std::string apply_printer_style_option(std::string_view name, std::string_view value,
                                       PrinterStyle& style);

// Whether the files of a data directory are only read or also written.
enum class DirectoryUse { read, write };

// Empty when the program can use the directory for its files; otherwise why
// it cannot, with the system's reason.
std::string data_directory_problem(const std::string& directory,
                                   DirectoryUse use = DirectoryUse::write);

extern const char* const HELP_TEXT;
extern const char* const VERSION_TEXT;

}  // namespace platform
