/*
 * Turns the program's arguments into a CommandLine and checks that a data directory can be used.
 * parse_command_line walks the arguments and gives each option to parse_argument, which finds it
 * in OPTIONS and lets its apply function store the value. Problems travel back as text, with an
 * empty string for success, and the first one ends the walk. A command's word ends it too: what
 * follows is handed on unread.
 */
#include "platform/command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/printable_text.h"

namespace platform {

// KORVA_VERSION must expand to a string literal, because the compiler joins it to its neighbours.
const char* const VERSION_TEXT = "korva (The Korva Gradebook) " KORVA_VERSION "\n";

// This text is separate from OPTIONS and is_subcommand, so a new option or command has to be added
// here as well.
const char* const HELP_TEXT =
    "Usage: korva [--dir DIR] [--printer DEST] [--paper P] [--no-backup]\n"
    "       korva COMMAND [--dir DIR] [--no-backup] ARGUMENTS\n"
    "The Korva Gradebook: a full-screen gradebook for an 80x25 terminal.\n"
    "  --dir DIR        keep the class files in DIR (default: the current directory)\n"
    "  --printer DEST   send reports to a file or device, FILE.pdf or '|COMMAND'\n"
    "                   (default: printout.txt in the data directory)\n"
    "  --paper P        a4 or letter (PDF)   --printer-charset CS  utf-8 or cp437\n"
    "  --no-backup      no backup before writing   --backups  list the backups\n"
    "  -h, --help       show this help       -V, --version   show the version\n"
    "  --               end of the options (for a FILE such as -roster.csv)\n"
    "Commands:\n"
    "  export --class N|all [--term T] [--values] [--raw: no ' before =+-@]\n"
    "  import-roster --class N [--replace] FILE\n"
    "  import-grades --class N --assignment A [--replace] FILE\n"
    "  report ENTRY [--class N] [--term T] [--student S] [--from A] [--low PCT]\n"
    "  options --class N [--blank zero|skip] [--drop N] [--category NAME=WEIGHT]\n"
    "          [--assign A[-B]=NAME]\n"
    "  history [--class N] [--student NAME] [--since YYYY-MM-DD]\n"
    "  stats --class N [--assignment A | --averages] [--term T]\n"
    "  N      a class, 1 to 20   A  an assignment, 1 to 64   T  all or a term, 1-9\n"
    "  ENTRY  0 to 12 or its name: class-averages, grade-sheet, ... (man korva)\n"
    "  S      the student's row, 1 to 48, or '#NUMBER' for its student number\n"
    "Keys, files, backups and every command in full: man korva\n";

namespace {

// One option: --name VALUE, --name=VALUE, or a flag without a value (which
// may also have a one-letter name). apply answers why the value cannot be
// used, or nothing.
struct Option {
  // Spelled with its dashes, since it is compared with the argument as typed.
  std::string_view name;
  // Empty when there is no short form.
  std::string_view letter;
  bool takes_value;
  // A plain function pointer: the table's lambdas capture nothing and reach the result only
  // through the command line passed in.
  std::string (*apply)(CommandLine& command_line, std::string_view value);
};

constexpr Option OPTIONS[] = {
    {"--dir", "", true,
     [](CommandLine& c, std::string_view value) {
       c.data_directory = value;
       return std::string();
     }},
    {"--printer", "", true,
     [](CommandLine& c, std::string_view value) {
       // The first character can be read because parse_argument refuses an empty value beforehand.
       // A bar followed by nothing but blanks is refused; otherwise the value is stored with its
       // bar.
       if (value[0] == '|' && value.find_first_not_of(" \t", 1) == std::string_view::npos) {
         return std::string("option '--printer' needs a command after '|'");
       }
       c.printer = value;
       return std::string();
     }},
    {"--printer-charset", "", true,
     [](CommandLine& c, std::string_view value) {
       return apply_printer_style_option("--printer-charset", value, c.printer_style);
     }},
    {"--paper", "", true,
     [](CommandLine& c, std::string_view value) {
       return apply_printer_style_option("--paper", value, c.printer_style);
     }},
    {"--no-backup", "", false,
     [](CommandLine& c, std::string_view) {
       c.back_up = false;
       return std::string();
     }},
    {"--backups", "", false,
     [](CommandLine& c, std::string_view) {
       // Options that choose an action overwrite each other, so the last one wins: "--backups
       // --help" shows the help.
       c.action = CommandLine::Action::list_backups;
       return std::string();
     }},
    {"--help", "-h", false,
     [](CommandLine& c, std::string_view) {
       c.action = CommandLine::Action::help;
       return std::string();
     }},
    {"--version", "-V", false,
     [](CommandLine& c, std::string_view) {
       c.action = CommandLine::Action::version;
       return std::string();
     }},
};

// The words that start a command without the screen; its own options follow.
bool is_subcommand(std::string_view argument) {
  return argument == "export" || argument == "import-roster" || argument == "import-grades" ||
         argument == "report" || argument == "options" || argument == "history" ||
         argument == "stats";
}

// The result points into the constant table and stays valid; nullptr means that no option has this
// name.
const Option* find_option(std::string_view name) {
  for (const Option& option : OPTIONS) {
    if (option.name == name || (!option.letter.empty() && option.letter == name)) return &option;
  }
  return nullptr;
}

// Why one argument (and the value after it, if it takes one) cannot be used.
std::string parse_argument(CommandLine& result, int argc, const char* const* argv, int& i) {
  const std::string_view argument = argv[i];
  const std::size_t equals = argument.find('=');
  // Without '=' the position is npos and the name is the whole argument. Only the first '='
  // splits: "--dir=a=b" gives the value "a=b".
  const std::string_view name = argument.substr(0, equals);
  const Option* option = argument.starts_with("-") ? find_option(name) : nullptr;
  if (option == nullptr) {
    return (argument.starts_with("-") ? "unknown option " : "unexpected argument ") +
           quoted(argument) + " (try 'korva --help')";
  }
  const bool inline_value = equals != std::string_view::npos;
  if (!option->takes_value) {
    // Even an empty value is refused here, as in "--no-backup=".
    if (inline_value) return "option " + quoted(name) + " takes no value";
    return option->apply(result, {});
  }
  std::string_view value;
  if (inline_value) {
    value = argument.substr(equals + 1);
  } else if (i + 1 < argc) {
    // This advances the caller's loop counter, so the value is not read again as an argument. It
    // is taken even when it begins with a dash: "--dir --paper" names a directory "--paper".
    value = argv[++i];
  }
  // Catches both a missing value at the end of the line and an empty one, as in "--dir=".
  if (value.empty()) return "option " + quoted(name) + " needs a value";
  return option->apply(result, value);
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv) {
  CommandLine result;
  bool options_ended = false;
  for (int i = 1; i < argc && result.error.empty(); ++i) {
    // Only the first "--" ends the options; a second one is an unexpected argument. A command's
    // word is still recognised after it.
    if (!options_ended && std::string_view(argv[i]) == "--") {
      options_ended = true;
      continue;
    }
    if (is_subcommand(argv[i])) {
      // An action chosen earlier stays: "--help export" shows the help, whereas "export --help"
      // leaves --help to the command.
      if (result.action == CommandLine::Action::run)
        result.action = CommandLine::Action::subcommand;
      result.subcommand = argv[i];
      result.subcommand_arguments.assign(argv + i + 1, argv + argc);
      break;
    }
    if (options_ended) {
      result.error = "unexpected argument " + quoted(argv[i]) + " (try 'korva --help')";
    } else {
      result.error = parse_argument(result, argc, argv, i);
    }
  }
  return result;
}

std::string apply_printer_style_option(std::string_view name, std::string_view value,
                                       PrinterStyle& style) {
  // Any name but --paper is treated as --printer-charset, so callers must pass one of the two. A
  // refused value leaves the style as it was.
  if (name == "--paper") {
    const std::optional<Paper> paper = paper_named(value);
    if (!paper) return "option '--paper' must be a4 or letter, not " + quoted(value);
    style.paper = paper;
    return {};
  }
  const std::optional<PrinterCharset> charset = printer_charset_named(value);
  if (!charset) return "option '--printer-charset' must be utf-8 or cp437, not " + quoted(value);
  style.charset = *charset;
  return {};
}

std::string data_directory_problem(const std::string& directory, DirectoryUse use) {
  struct stat status {};
  // Existence, kind and permission are tested in this order, and the first failure gives the
  // reason. errno is copied at once, before building the message can change it.
  int reason = 0;
  if (::stat(directory.c_str(), &status) != 0) {
    reason = errno;
  } else if (!S_ISDIR(status.st_mode)) {
    // stat succeeded here, so errno holds no reason and one is supplied.
    reason = ENOTDIR;
  } else if (::access(directory.c_str(), use == DirectoryUse::write ? W_OK | X_OK : R_OK | X_OK) !=
             0) {
    reason = errno;
  }
  if (reason == 0) return {};
  return "cannot use data directory " + quoted(directory) + ": " + std::strerror(reason);
}

}  // namespace platform
