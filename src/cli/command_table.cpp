/*
 * Holds the tables of options and commands that drive both parsing and help. A program option's
 * row carries the function that changes the CommandLine, while a command's row carries its usage
 * text, its accepted options and the function that runs it. Command options are looked up by name
 * through CommandArguments, which does not call apply. The lookup functions hand out views of and
 * pointers into these static tables, so callers may keep them.
 */
#include "cli/command_table.h"

#include <vector>

#include "cli/class_export.h"
#include "cli/command_line.h"
#include "cli/curve_command.h"
#include "cli/history_command.h"
#include "cli/import_grades.h"
#include "cli/oneroster_command.h"
#include "cli/options_command.h"
#include "cli/report_command.h"
#include "cli/restore_command.h"
#include "cli/roster_import.h"
#include "cli/stats_command.h"
#include "cli/sync_command.h"
#include "platform/command_line.h"

namespace cli {

namespace {

using Action = CommandLine::Action;

// What the options before the command word set.
std::string set_directory(CommandLine& c, std::string_view value) {
  // CommandLine starts with "." as its directory, so the flag is what tells a typed "--dir ." from
  // no option at all.
  c.data_directory = value;
  c.data_directory_given = true;
  return {};
}

std::string set_printer(CommandLine& c, std::string_view value) {
  // value[0] needs a non-empty value. read_option has refused an empty one by then, because the
  // row of --printer names an argument. "|" and "|  " are refused here, while "|lpr" passes.
  if (value[0] == '|' && value.find_first_not_of(" \t", 1) == std::string_view::npos) {
    return "option '--printer' needs a command after '|'";
  }
  c.printer = value;
  return {};
}

std::string set_paper(CommandLine& c, std::string_view value) {
  // The text that comes back is used as the command line's error, so an empty one means the option
  // was accepted.
  return platform::apply_printer_style_option("--paper", value, c.printer_style);
}

std::string set_printer_charset(CommandLine& c, std::string_view value) {
  return platform::apply_printer_style_option("--printer-charset", value, c.printer_style);
}

std::string skip_backup(CommandLine& c, std::string_view) {
  c.back_up = false;
  return {};
}

// With the action as a template parameter, each action gets a plain function of its own that fits
// a row's apply without captured state. The last one given wins: "--help --version" shows the
// version.
template <Action action>
std::string set_action(CommandLine& c, std::string_view) {
  c.action = action;
  return {};
}

// The options before the command word that commands take too.
constexpr OptionSpec DIR = {"--dir", "DIR", "keep the files in DIR", set_directory};
// The "\n" splits the help into two lines; continued() indents the second to the help column.
constexpr OptionSpec PRINTER = {"--printer", "DEST",
                                "send reports to a file or device, FILE.pdf or '|COMMAND'\n"
                                "(default: printout.txt in the data directory)",
                                set_printer};
constexpr OptionSpec PAPER = {"--paper", "P", "a4 or letter (PDF)", set_paper};
constexpr OptionSpec PRINTER_CHARSET = {.name = "--printer-charset",
                                        .argument = "CS",
                                        .help = "utf-8 or cp437",
                                        .apply = set_printer_charset,
                                        .beside_previous = true};
constexpr OptionSpec NO_BACKUP = {"--no-backup", "", "no backup before writing", skip_backup};

// The order is the order of --help, and a row with beside_previous goes on the line of the row
// before it, so the two must stay neighbours. Each row here needs an apply, because
// parse_command_line calls it without a test.
constexpr OptionSpec PROGRAM_OPTIONS[] = {
    DIR,
    {.name = "--where",
     .help = "the folder used, and why",
     .apply = set_action<Action::where>,
     .beside_previous = true},
    PRINTER,
    PAPER,
    PRINTER_CHARSET,
    NO_BACKUP,
    {.name = "--backups",
     .help = "list the backups",
     .apply = set_action<Action::list_backups>,
     .beside_previous = true},
    {.name = "--help", .help = "show this help", .apply = set_action<Action::help>, .letter = "-h"},
    {.name = "--version",
     .help = "show the version",
     .apply = set_action<Action::version>,
     .letter = "-V",
     .beside_previous = true},
};

// The options of the commands, beyond those above.
constexpr OptionSpec CLASS = {"--class", "N", "the class"};
// Has no apply: the command reads the value itself, as export_command does with read_term.
constexpr OptionSpec TERM = {"--term", "T", "the term"};
constexpr OptionSpec ASSIGNMENT = {"--assignment", "A", "the assignment"};
// Standard output gets the files' text as stored, control characters too.
constexpr OptionSpec RAW_TEXT = {"--raw", "", "control characters from the files as they are"};

// The shared rows are copied into each array, so the same option has a different address per
// command; CommandArguments therefore compares names. An argument text such as "N|all" only marks
// the option as taking a value and is shown in help. The check of the value is in the command.
constexpr OptionSpec EXPORT_OPTIONS[] = {
    DIR,
    {"--class", "N|all", "the class"},
    TERM,
    {"--raw", "", "write every cell exactly as stored"},
    {"--values", "", "add a column of grade values per assignment"},
};
constexpr OptionSpec REPLACE_STUDENTS = {"--replace", "", "replace the students the class has"};
constexpr OptionSpec REPLACE_GRADES = {"--replace", "", "replace grades the cells hold"};
// A command accepts just the options in its array. NO_BACKUP is listed here, so it may follow the
// command word; export's array lacks it and refuses it there.
constexpr OptionSpec IMPORT_ROSTER_OPTIONS[] = {DIR, NO_BACKUP, CLASS, REPLACE_STUDENTS};
// Spells out --assignment instead of using ASSIGNMENT, because leaving it out has a meaning of its
// own here.
constexpr OptionSpec IMPORT_GRADES_OPTIONS[] = {
    DIR,
    NO_BACKUP,
    CLASS,
    {"--assignment", "A", "the assignment; without it FILE is an export of the class"},
    REPLACE_GRADES};
constexpr OptionSpec REPORT_OPTIONS[] = {
    DIR,
    PRINTER,
    PRINTER_CHARSET,
    PAPER,
    NO_BACKUP,
    CLASS,
    TERM,
    {"--student", "S", "the row 1 to 48, or #NUMBER"},
    {"--from", "A", "the first assignment"},
    {"--low", "PCT", "the low-average percentage"},
    RAW_TEXT,
};
constexpr OptionSpec OPTIONS_OPTIONS[] = {
    DIR,
    NO_BACKUP,
    CLASS,
    {"--blank", "zero|skip", "what a blank cell means"},
    {"--drop", "N", "grades dropped per student"},
    {"--round", "whole|tenth", "how averages round before the letter"},
    {"--missing-after", "D|off", "days after which blanks are missing work"},
    {"--category", "NAME=WEIGHT", "a category and its weight"},
    {"--assign", "A[-B]=NAME", "assignments into a category"},
};
constexpr OptionSpec HISTORY_OPTIONS[] = {
    DIR,
    CLASS,
    {"--student", "NAME", "the student's name"},
    {"--since", "YYYY-MM-DD", "changes from this day on"},
    RAW_TEXT,
};
// An empty argument text makes --top a flag: in "--top 5" the 5 is not its value but becomes a
// positional argument.
constexpr OptionSpec CURVE_OPTIONS[] = {
    DIR,
    NO_BACKUP,
    CLASS,
    ASSIGNMENT,
    {"--add", "N", "points added to every grade"},
    {"--top", "", "the top grade becomes the possible points"},
    {"--mean", "P", "the mean to reach, in percent"},
    {"--extra-credit", "", "grades may pass the possible points"},
};
constexpr OptionSpec STATS_OPTIONS[] = {
    DIR,
    CLASS,
    ASSIGNMENT,
    {"--averages", "", "the students' averages"},
    {"--term", "T", "the term of the averages"},
    RAW_TEXT,
};

constexpr OptionSpec RESTORE_OPTIONS[] = {DIR, {"--class", "N", "only this class"}};
constexpr OptionSpec ONEROSTER_IMPORT_ROSTER_OPTIONS[] = {
    DIR,
    NO_BACKUP,
    CLASS,
    {"--from", "ID", "the bundle's class: sourcedId or classCode"},
    REPLACE_STUDENTS};
constexpr OptionSpec ONEROSTER_IMPORT_GRADES_OPTIONS[] = {DIR, NO_BACKUP, CLASS, REPLACE_GRADES};
// This --version takes a value and does not clash with the program's flag of that name, since
// parse_command_line stops reading options at the command word.
constexpr OptionSpec ONEROSTER_EXPORT_OPTIONS[] = {
    DIR,
    NO_BACKUP,
    {"--class", "N|all", "the class"},
    {"--version", "1.1|1.2", "the OneRoster version written"},
};

constexpr OptionSpec SYNC_OPTIONS[] = {
    DIR,
    NO_BACKUP,
    {"--conflicts", "", "list the conflicts not yet decided"},
};

// The data folder of the conflicts file: where git runs the driver, unless named.
constexpr OptionSpec MERGE_FILE_OPTIONS[] = {DIR};

// Each row gives the name, usage, help, options and function, then optionally its place in --help.
// The order counts: sync is shown beside the row before it, and the oneroster rows have to stay
// together for their single line. A blank in a name makes it a member of a family. A hidden row is
// left out of --help but find_command still finds it.
constexpr CommandSpec COMMANDS[] = {
    {"export", "--class N|all [--term T] [--values] [--raw]", "write a class as CSV",
     EXPORT_OPTIONS, export_command},
    {"import-roster", "--class N [--replace] FILE", "make a file the roster of a class",
     IMPORT_ROSTER_OPTIONS, import_roster_command},
    {"sync", "[init [REMOTE] | --conflicts]",
     "exchange the gradebook with the other machine through git", SYNC_OPTIONS, sync_command,
     CommandSpec::InHelp::beside_previous},
    {"import-grades", "--class N [--assignment A] [--replace] FILE (no A: an export)",
     "write grades from a file into an assignment, or from an export into a class",
     IMPORT_GRADES_OPTIONS, import_grades_command},
    {"report", "ENTRY [--class N] [--term T] [--student S] [--from A] [--low PCT]",
     "print a report", REPORT_OPTIONS, report_command},
    {"options",
     "--class N [--blank zero|skip] [--drop N] [--round whole|tenth]\n"
     "[--missing-after D] [--category NAME=WEIGHT] [--assign A[-B]=NAME]",
     "show or set the grading options of a class", OPTIONS_OPTIONS, options_command},
    {"curve", "--class N --assignment A --add N [--extra-credit] | --top | --mean P",
     "curve an assignment", CURVE_OPTIONS, curve_command},
    {"history", "[--class N] [--student NAME] [--since YYYY-MM-DD] [--raw]",
     "show the history of changes", HISTORY_OPTIONS, history_command},
    {"stats", "--class N [--assignment A | --averages] [--term T] [--raw]",
     "show the statistics of an assignment or the averages", STATS_OPTIONS, stats_command},
    {"restore", "SNAPSHOT [--class N] (names: korva --backups)", "put a snapshot back",
     RESTORE_OPTIONS, restore_command},
    {"oneroster list",
     "BUNDLE (a .zip or a folder)",
     "list the classes of a OneRoster bundle",
     {},
     oneroster_list_command},
    {"oneroster import-roster", "--class N --from ID [--replace] BUNDLE",
     "make a bundle's class the roster of a class", ONEROSTER_IMPORT_ROSTER_OPTIONS,
     oneroster_import_roster_command},
    {"oneroster import-grades", "--class N [--replace] BUNDLE",
     "write a bundle's line items and results into a class", ONEROSTER_IMPORT_GRADES_OPTIONS,
     oneroster_import_grades_command},
    {"oneroster export", "--class N|all [--version 1.1] OUT[.zip]",
     "write classes as a OneRoster bundle", ONEROSTER_EXPORT_OPTIONS, oneroster_export_command},
    {"merge-file", "BASE OURS THEIRS PATH", "merge three versions of one file of the gradebook",
     MERGE_FILE_OPTIONS, merge_file_command, CommandSpec::InHelp::hidden},
};

// The family of a two-word name ("oneroster"), or the name itself.
std::string_view first_word(std::string_view name) {
  // Without a blank, find returns npos and substr keeps the whole name: "export" stays "export",
  // "oneroster list" gives "oneroster".
  return name.substr(0, name.find(' '));
}

}  // namespace

std::span<const OptionSpec> program_options() {
  return PROGRAM_OPTIONS;
}

std::span<const CommandSpec> commands() {
  return COMMANDS;
}

const CommandSpec* find_command(std::string_view name) {
  for (const CommandSpec& command : COMMANDS) {
    // Matches the full name, so "oneroster" alone finds nothing here and is recognised by
    // is_command_family instead.
    if (command.name == name) return &command;
  }
  return nullptr;
}

bool is_command_family(std::string_view word) {
  for (const CommandSpec& command : COMMANDS) {
    // The length test keeps one-word commands out: "export" equals its own first word but is not
    // longer than it, while "oneroster list" is longer than "oneroster".
    if (command.name.size() > word.size() && first_word(command.name) == word) return true;
  }
  return false;
}

std::string family_words(std::string_view family) {
  std::vector<std::string_view> words;
  for (const CommandSpec& command : COMMANDS) {
    if (command.name.size() > family.size() && first_word(command.name) == family) {
      // Skips the family and the blank after it: for "oneroster list" that is 9 + 1 characters,
      // leaving "list".
      words.push_back(command.name.substr(family.size() + 1));
    }
  }
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Testing i == 0 first keeps a single word free of a joint. Four words give "list,
    // import-roster, import-grades or export", and an unknown family gives an empty text.
    // help_text searches for exactly these two joints, so a change here must be made there too.
    text += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + std::string(words[i]);
  }
  return text;
}

}  // namespace cli
