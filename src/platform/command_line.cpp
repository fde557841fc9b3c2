#include "platform/command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

namespace platform {

const char* const VERSION_TEXT = "korva (The Korva Gradebook) 2.42\n";

const char* const HELP_TEXT =
    "korva: the Korva Gradebook, a full-screen gradebook for an 80x25 terminal\n"
    "\n"
    "Usage: korva [--dir DIR] [--printer DEST] [--no-backup]\n"
    "       korva --backups [--dir DIR]\n"
    "       korva export [--dir DIR] --class N|all [--term T]\n"
    "       korva import-roster [--dir DIR] [--no-backup] --class N [--replace] FILE\n"
    "       korva report [--dir DIR] [--printer DEST] [--no-backup] ENTRY\n"
    "                    [--class N] [--term T] [--student S] [--from A] [--low PCT]\n"
    "       korva history [--dir DIR] [--class N] [--student NAME]\n"
    "                     [--since YYYY-MM-DD]\n"
    "       korva --help | --version\n"
    "\n"
    "Options:\n"
    "  --dir DIR        keep the class files in DIR (default: the current directory)\n"
    "  --printer DEST   send printed reports to DEST, one of:\n"
    "      PATH         a file or device, appended to (created if missing)\n"
    "      |COMMAND     a shell command given one report on its standard input\n"
    "                   per print job, e.g. '|lp -d office'\n"
    "                   Default: printout.txt in the data directory, appended to.\n"
    "  --no-backup      skip the backup taken at start-up (see Backups below)\n"
    "  --backups        list the backups of the data directory and exit\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "Keys:\n"
    "  F1 help            F2 utilities          F3 select class     F4 print\n"
    "  F5 normal/compressed grid                F6 set averages\n"
    "  F7 display averages                      F8 names or secret codes\n"
    "  F9 find a makeup grade                   Enter select\n"
    "  Arrows move; Home/End one page left/right; PgUp/PgDn one page up/down\n"
    "  Ctrl-F/Ctrl-L first/last assignment      Ctrl-T/Ctrl-B top/bottom grade\n"
    "  Ctrl-E find a grade entry error          Esc leave a screen, abort printing\n"
    "  Ctrl-Z/Ctrl-Y undo/redo at the grid      Ctrl-R changes of a grade or student\n"
    "  Esc at the grid quits; answering y saves everything\n"
    "\n"
    "Files kept in the data directory:\n"
    "  clsdir               the names of the 20 classes\n"
    "  diskeq               the disk's grade equivalents and averaging mode\n"
    "  class.1 .. class.20  one file per class\n"
    "  history              every change, one line each, only ever added to (0600)\n"
    "  printout.txt         printed reports, unless --printer says otherwise\n"
    "  backups/             snapshots of the files above\n"
    "\n"
    "Backups: at start-up, when clsdir, diskeq or a class file differs from the\n"
    "newest snapshot, they are copied into backups/YYYYMMDD-HHMMSS/; the 10 newest\n"
    "snapshots are kept. To restore one, quit korva and copy its files back into\n"
    "the data directory. import-roster and report take the same backup before\n"
    "they write, unless --no-backup is given.\n"
    "\n"
    "Commands (each also takes --dir DIR; T is all or 1..9):\n"
    "  export          class N, or every class that has a file, as CSV on standard\n"
    "                  output: assignments, grades as typed, averages, letters.\n"
    "                  Changes no file.\n"
    "  import-roster   the names in FILE (one a line, or CSV with a \"name\" column\n"
    "                  and optional \"number\" and \"code\" columns) become the roster\n"
    "                  of class N. Refused if the class has students, unless\n"
    "                  --replace: then a student whose name comes again keeps its\n"
    "                  grades and the others' grades go.\n"
    "  report          what print-menu ENTRY prints, on standard output unless\n"
    "                  --printer: 0 class-averages, 1 all-class-averages,\n"
    "                  2 grade-sheet, 3 grade-posting, 4 auto-grade-posting,\n"
    "                  5 student-grades, 6 all-students, 7 low-students,\n"
    "                  8 low-all-classes, 9 report-card, 10 report-cards,\n"
    "                  11 roster-and-codes, 12 blank-page. --class N (default: the\n"
    "                  first class with a file), --student S (5, 9), --from A\n"
    "                  (2, 3; default 1), --low PCT (7, 8; default 70).\n"
    "                  The files change as on screen: the all-class reports save\n"
    "                  the class first, and auto-grade-posting sorts every class\n"
    "                  it posts by rank, prints it, sorts it back into name order\n"
    "                  and saves it.\n"
    "  history         the lines of the history file that match every option,\n"
    "                  oldest first: --class N, --student NAME (any case),\n"
    "                  --since YYYY-MM-DD.\n";

namespace {

// Built without operator+ on a literal, which GCC 12 misreads under -O2
// as an overlapping copy (-Wrestrict).
std::string quoted(std::string_view text) {
  std::string out(text.size() + 2, '\'');
  text.copy(out.data() + 1, text.size());
  return out;
}

// One option: --name VALUE, --name=VALUE, or a flag without a value. apply
// answers why the value cannot be used, or nothing.
struct Option {
  std::string_view name;
  bool takes_value;
  std::string (*apply)(CommandLine& command_line, std::string_view value);
};

constexpr Option OPTIONS[] = {
    {"--dir", true,
     [](CommandLine& c, std::string_view value) {
       c.data_directory = value;
       return std::string();
     }},
    {"--printer", true,
     [](CommandLine& c, std::string_view value) {
       if (value[0] == '|' && value.find_first_not_of(" \t", 1) == std::string_view::npos) {
         return std::string("option '--printer' needs a command after '|'");
       }
       c.printer = value;
       return std::string();
     }},
    {"--no-backup", false,
     [](CommandLine& c, std::string_view) {
       c.back_up = false;
       return std::string();
     }},
    {"--backups", false,
     [](CommandLine& c, std::string_view) {
       c.action = CommandLine::Action::list_backups;
       return std::string();
     }},
    {"--help", false,
     [](CommandLine& c, std::string_view) {
       c.action = CommandLine::Action::help;
       return std::string();
     }},
    {"--version", false,
     [](CommandLine& c, std::string_view) {
       c.action = CommandLine::Action::version;
       return std::string();
     }},
};

// The words that start a command without the screen; its own options follow.
bool is_subcommand(std::string_view argument) {
  return argument == "export" || argument == "import-roster" || argument == "report" ||
         argument == "history";
}

const Option* find_option(std::string_view name) {
  for (const Option& option : OPTIONS) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// Why one argument (and the value after it, if it takes one) cannot be used.
std::string parse_argument(CommandLine& result, int argc, const char* const* argv, int& i) {
  const std::string_view argument = argv[i];
  const std::size_t equals = argument.find('=');
  const std::string_view name = argument.substr(0, equals);
  const Option* option = argument.starts_with("--") ? find_option(name) : nullptr;
  if (option == nullptr) {
    return (argument.starts_with("-") ? "unknown option " : "unexpected argument ") +
           quoted(argument) + " (try 'korva --help')";
  }
  const bool inline_value = equals != std::string_view::npos;
  if (!option->takes_value) {
    if (inline_value) return "option " + quoted(name) + " takes no value";
    return option->apply(result, {});
  }
  std::string_view value;
  if (inline_value) {
    value = argument.substr(equals + 1);
  } else if (i + 1 < argc) {
    value = argv[++i];
  }
  if (value.empty()) return "option " + quoted(name) + " needs a value";
  return option->apply(result, value);
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv) {
  CommandLine result;
  for (int i = 1; i < argc && result.error.empty(); ++i) {
    if (is_subcommand(argv[i])) {
      if (result.action == CommandLine::Action::run)
        result.action = CommandLine::Action::subcommand;
      result.subcommand = argv[i];
      result.subcommand_arguments.assign(argv + i + 1, argv + argc);
      break;
    }
    result.error = parse_argument(result, argc, argv, i);
  }
  return result;
}

std::string data_directory_problem(const std::string& directory) {
  struct stat status {};
  if (::stat(directory.c_str(), &status) != 0) {
    return "data directory " + quoted(directory) + " does not exist";
  }
  if (!S_ISDIR(status.st_mode)) return quoted(directory) + " is not a directory";
  if (::access(directory.c_str(), W_OK | X_OK) != 0) {
    return "data directory " + quoted(directory) + " is not writable";
  }
  return {};
}

}  // namespace platform
