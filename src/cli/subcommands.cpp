/*
 * Maps a command word and its arguments to the function that runs it. The branches share one path:
 * split the arguments by the options the command knows, read the values one after another, pass
 * the result through a common closing check, then fill the command's options and run it. The first
 * mistake is kept as text in the parsed arguments and makes the later readers be skipped, so the
 * user sees one error. The two imports and the report also claim the writer lock once parsing has
 * succeeded.
 */
#include "cli/subcommands.h"

#include <map>
#include <optional>
#include <set>

#include "cli/class_export.h"
#include "cli/exit_codes.h"
#include "cli/history_command.h"
#include "cli/import_grades.h"
#include "cli/options_command.h"
#include "cli/report_command.h"
#include "cli/roster_import.h"
#include "cli/stats_command.h"
#include "platform/command_line.h"
#include "platform/posix_data_directory.h"
#include "platform/printable_text.h"
#include "storage/class_record.h"
#include "storage/data_lock.h"
#include "storage/journal_recovery.h"

namespace cli {

namespace {

// The options of one subcommand as given: values by name, flags, and the
// arguments that are not options.
struct Arguments {
  // Holds the last value when an option is repeated.
  std::map<std::string, std::string> values;
  std::set<std::string> flags;
  std::vector<std::string> positionals;
  // Every value option in the order given, for the options that repeat.
  std::vector<std::pair<std::string, std::string>> in_order;
  // Empty while no mistake was found. Split stops at the first one, and callers test this before
  // each further reader so that it is not overwritten.
  std::string error;
  // Nothing when the option was not given. After a split without error, a value that is present is
  // never empty.
  std::optional<std::string> value(const std::string& name) const {
    const auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
};

// --name VALUE and --name=VALUE for the value options, --name for flags;
// after "--" every argument is a positional one.
Arguments split(const std::string& command, const std::vector<std::string>& arguments,
                const std::set<std::string>& value_options, const std::set<std::string>& flags) {
  Arguments result;
  const std::string hint = " (try 'korva --help')";
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size() && result.error.empty(); ++i) {
    const std::string& argument = arguments[i];
    // Only the first "--" is dropped; a second one is an ordinary positional argument.
    if (!options_ended && argument == "--") {
      options_ended = true;
      continue;
    }
    // A lone "-" has no option name and counts as positional.
    if (options_ended || !argument.starts_with("-") || argument == "-") {
      result.positionals.push_back(argument);
      continue;
    }
    const std::size_t equals = argument.find('=');
    // Without "=" the position is npos and the name is the whole argument. Only the first "="
    // splits, so "--dir=a=b" gives the value "a=b".
    const std::string name = argument.substr(0, equals);
    if (flags.contains(name)) {
      if (equals != std::string::npos) {
        result.error = "option " + platform::quoted(name) + " takes no value";
      }
      result.flags.insert(name);
    } else if (value_options.contains(name)) {
      std::string value;
      if (equals != std::string::npos) {
        value = argument.substr(equals + 1);
      } else if (i + 1 < arguments.size()) {
        // The next argument is taken whatever it looks like, even with a leading dash, and the
        // increment keeps it from being read again as an option.
        value = arguments[++i];
      }
      // Covers both "--class=" and a "--class" at the very end.
      if (value.empty()) result.error = "option " + platform::quoted(name) + " needs a value";
      // The map keeps the last value and the list keeps them all: after "--category A --category
      // B" the map holds B, the list A and then B.
      result.values[name] = value;
      result.in_order.emplace_back(name, value);
    } else {
      result.error = command + " has no option " + platform::quoted(name) + hint;
    }
  }
  return result;
}

// A whole number low..high written with digits only.
std::optional<int> number_in(const std::string& text, int low, int high) {
  // The limit of four characters also keeps std::stoi within the range of int. "0012" reads as 12;
  // "00012", "+5" and "-1" are refused.
  if (text.empty() || text.size() > 4 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const int value = std::stoi(text);
  if (value < low || value > high) return std::nullopt;
  return value;
}

// "65" or "65.5" percent as tenths, 0.0 to 999.9.
std::optional<int> percent_in_tenths(const std::string& text) {
  // "65.5" splits into 65 and 5 and gives 655; "65" gets a tenth of 0 and gives 650. "65.", ".5"
  // and "65.55" are refused, since both parts need digits and the tenths exactly one.
  const std::size_t point = text.find('.');
  const std::string whole = text.substr(0, point);
  const std::string tenths = point == std::string::npos ? "0" : text.substr(point + 1);
  const auto w = number_in(whole, 0, 999);
  const auto t = tenths.size() == 1 ? number_in(tenths, 0, 9) : std::nullopt;
  if (!w || !t) return std::nullopt;
  return *w * 10 + *t;
}

// Reads an option that must be a number into out; false with the error set.
bool read_number(Arguments& args, const std::string& name, int low, int high, int& out) {
  // An option that was not given is no error and leaves out alone, so the default in the options
  // struct stands. A value out of range leaves it alone too.
  const auto text = args.value(name);
  if (!text) return true;
  const auto value = number_in(*text, low, high);
  if (!value) {
    args.error = "option '" + name + "' must be " + std::to_string(low) + " to " +
                 std::to_string(high) + ", not " + platform::quoted(*text);
    return false;
  }
  out = *value;
  return true;
}

// Both "all" and "0" give 0, the code for all grades. Without the option the caller's value is
// kept.
bool read_term(Arguments& args, int& term) {
  const auto text = args.value("--term");
  if (!text) return true;
  const auto value = *text == "all" ? 0 : number_in(*text, 0, 9);
  if (!value) {
    args.error = "option '--term' must be all or 1 to 9, not " + platform::quoted(*text);
    return false;
  }
  term = *value;
  return true;
}

// --student S: the row 1..48, or '#N' for the student numbered N.
bool read_student(Arguments& args, ReportOptions& options) {
  const auto text = args.value("--student");
  if (!text) return true;
  // At most one of the two forms can match, because a row may not contain "#". "12" sets the row
  // to 12 and leaves the number empty; "#12" sets the number and leaves the row at its default of
  // 0, which no valid row uses.
  const auto row = number_in(*text, 1, storage::MAX_STUDENTS);
  const auto number = text->starts_with("#") ? number_in(text->substr(1), 0, 99) : std::nullopt;
  if (!row && !number) {
    args.error =
        "option '--student' must be a row 1 to 48 or '#NUMBER', not " + platform::quoted(*text);
    return false;
  }
  if (row) options.student = *row;
  options.student_number = number;
  return true;
}

// Tests presence only and leaves the range to the reader that follows. The result lets callers
// chain the two with &&; the error itself stays in args.
bool require(Arguments& args, const std::string& name) {
  if (args.value(name)) return true;
  args.error = "option '" + name + "' is needed";
  return false;
}

// Reports the first stray argument only. Callers may ignore the result, since the error is
// recorded in args.
bool no_positionals(Arguments& args, const std::string& command) {
  if (args.positionals.empty()) return true;
  args.error = command + " takes no argument " + platform::quoted(args.positionals.front());
  return false;
}

// "2026-12-22": a day of the calendar's form, written with digits.
bool read_day(Arguments& args, const std::string& name, std::string& out) {
  const auto text = args.value(name);
  if (!text) return true;
  const std::string& t = *text;
  // The character set alone would let a dash stand in for a digit. The search from position 5 must
  // meet its first dash at 7, which clears the month, and the search from 8 must find none, which
  // clears the day; the year is tested further down.
  const bool shaped = t.size() == 10 && t[4] == '-' && t[7] == '-' &&
                      t.find_first_not_of("0123456789-") == std::string::npos &&
                      t.find('-', 8) == std::string::npos && t.find('-', 5) == 7;
  // number_in is called only on text of the right shape, so the substr positions are known to
  // exist.
  const auto month = shaped ? number_in(t.substr(5, 2), 1, 12) : std::nullopt;
  const auto day = shaped ? number_in(t.substr(8, 2), 1, 31) : std::nullopt;
  if (!shaped || !month || !day || t.substr(0, 4).find('-') != std::string::npos) {
    args.error = "option '" + name + "' must be a day as YYYY-MM-DD, not '" + t + "'";
    return false;
  }
  out = t;
  return true;
}

// A command that writes holds the writer lock for its whole run, and
// refuses to write over the unsaved edits of an interrupted run. A journal
// whose edits are all in the files has nothing left to say and goes, so
// that the files this command writes are never taken for changed behind it.
struct WriterClaim {
  storage::DataLock lock;
  // Empty when the command may write; otherwise the message to show, and the command must stop.
  std::string refusal;
};

WriterClaim claim_for_writing(const std::string& directory) {
  platform::PosixDataDirectory data(directory);
  // The lock is taken before the journal is looked at, so that another writer respecting the lock
  // cannot change the journal between the check and its removal.
  WriterClaim claim{storage::lock_data_directory(data, directory), {}};
  if (!claim.lock.refusal.empty()) {
    claim.refusal = claim.lock.refusal;
    return claim;
  }
  switch (storage::check_journal(data).state) {
    case storage::JournalState::none:
      break;
    case storage::JournalState::in_files:
      storage::remove_journal(data);
      break;
    // The journal stays where it is in both cases, since it may hold the only copy of those edits.
    case storage::JournalState::unsaved:
    case storage::JournalState::mismatched:
      claim.refusal = storage::unsaved_edits_refusal(directory);
      break;
  }
  // The claim carries the lock, so the caller has to keep it in a variable until its writing is
  // done.
  return claim;
}

// The options every subcommand takes.
void read_common(const Arguments& args, SubcommandContext& context) {
  // Replaces just what was given, so values set before the command word remain otherwise. An
  // option the command does not know cannot turn up here, because split has already refused it.
  if (const auto dir = args.value("--dir")) context.data_directory = *dir;
  if (const auto printer = args.value("--printer")) context.printer = *printer;
  if (args.flags.contains("--no-backup")) context.back_up = false;
}

}  // namespace

int run_subcommand(const std::string& name, const std::vector<std::string>& arguments,
                   const SubcommandContext& given, platform::Clock& clock, std::ostream& out,
                   std::ostream& err) {
  // A copy, as the options after the word change it and the caller's context is const.
  SubcommandContext context = given;
  // Help is looked for before any parsing, so it is printed even next to a mistake such as an
  // unknown option. The search ends at "--", after which "-h" could be a file name.
  for (const std::string& argument : arguments) {
    if (argument == "--") break;
    if (argument == "--help" || argument == "-h") {
      out << platform::HELP_TEXT;
      return 0;
    }
  }
  const auto usage = [&](const std::string& error) {
    err << "korva: " << error << "\n";
    return EXIT_USAGE;
  };
  // The end of every command's parsing: a mistake is a usage error, the
  // options given after the word win, and the data directory must do.
  // Nothing when the command can go on.
  const auto parsed = [&](const Arguments& args) -> std::optional<int> {
    // Mistakes in the arguments are reported ahead of a problem with the directory.
    if (!args.error.empty()) return usage(args.error);
    // Must run before the directory check, which would otherwise test the directory from before
    // --dir was applied.
    read_common(args, context);
    const std::string problem =
        platform::data_directory_problem(context.data_directory, platform::DirectoryUse::read);
    if (!problem.empty()) return usage(problem);
    return std::nullopt;
  };
  const auto refuse = [&](const std::string& refusal) {
    err << "korva: " << refusal << "\n";
    return EXIT_FAILED;
  };

  if (name == "export") {
    Arguments args = split(name, arguments, {"--dir", "--class", "--term"}, {"--raw", "--values"});
    ExportOptions options;
    options.raw = args.flags.contains("--raw");
    // "all" skips the number reader and leaves class_number at its default.
    if (args.error.empty() && require(args, "--class") && args.value("--class") != "all") {
      read_number(args, "--class", 1, 20, options.class_number);
    }
    if (args.error.empty()) read_term(args, options.term);
    if (args.error.empty()) no_positionals(args, name);
    if (const std::optional<int> refused = parsed(args)) return *refused;
    // Read after the closing check, which is what puts a --dir value into the context. The other
    // commands keep the same order.
    options.dir = context.data_directory;
    platform::PosixDataDirectory data(options.dir);
    // An export changes no class data, so it takes no lock, and unsaved edits bring a warning
    // instead of a refusal: what it prints may lack them.
    const storage::JournalState journal = storage::check_journal(data).state;
    if (journal == storage::JournalState::unsaved || journal == storage::JournalState::mismatched) {
      err << "korva: " << storage::unsaved_edits_warning(options.dir) << "\n";
    }
    options.values = args.flags.contains("--values");
    return run_export(options, out, err);
  }
  if (name == "import-roster") {
    Arguments args = split(name, arguments, {"--dir", "--class"}, {"--replace", "--no-backup"});
    RosterImportOptions options;
    if (args.error.empty() && require(args, "--class")) {
      read_number(args, "--class", 1, 20, options.class_number);
    }
    // Exactly one is demanded, which is also what makes front() valid further down, once the
    // closing check has let the command go on.
    if (args.error.empty() && args.positionals.size() != 1) {
      args.error = "import-roster needs one roster FILE";
    }
    if (const std::optional<int> refused = parsed(args)) return *refused;
    options.dir = context.data_directory;
    // A named local on purpose: it lives until the import has returned, and the lock with it. A
    // temporary would be gone before the first write.
    const WriterClaim claim = claim_for_writing(options.dir);
    if (!claim.refusal.empty()) return refuse(claim.refusal);
    options.replace = args.flags.contains("--replace");
    options.file = args.positionals.front();
    options.back_up = context.back_up;
    return run_import_roster(options, clock, out, err);
  }
  if (name == "history") {
    Arguments args = split(name, arguments, {"--dir", "--class", "--student", "--since"}, {});
    history::Filter filter;
    if (args.error.empty()) read_number(args, "--class", 1, 20, filter.class_number);
    // Passed on as text without a check here, and empty when the option was not given.
    if (args.error.empty()) filter.student = args.value("--student").value_or("");
    if (args.error.empty()) read_day(args, "--since", filter.since);
    if (args.error.empty()) no_positionals(args, name);
    if (const std::optional<int> refused = parsed(args)) return *refused;
    return run_history(context.data_directory, filter, out);
  }
  if (name == "import-grades") {
    Arguments args =
        split(name, arguments, {"--dir", "--class", "--assignment"}, {"--replace", "--no-backup"});
    GradeImportOptions options;
    if (args.error.empty() && require(args, "--class")) {
      read_number(args, "--class", 1, 20, options.class_number);
    }
    if (args.error.empty() && require(args, "--assignment")) {
      // The upper bound is the record's own number of assignment columns; whether the class uses
      // that assignment is not tested here.
      read_number(args, "--assignment", 1, storage::MAX_ASSIGNMENTS, options.assignment);
    }
    if (args.error.empty() && args.positionals.size() != 1) {
      args.error = "import-grades needs one grade FILE";
    }
    if (const std::optional<int> refused = parsed(args)) return *refused;
    options.dir = context.data_directory;
    // Claimed after parsing, so a usage error neither waits for the lock nor touches the journal.
    const WriterClaim claim = claim_for_writing(options.dir);
    if (!claim.refusal.empty()) return refuse(claim.refusal);
    options.replace = args.flags.contains("--replace");
    options.file = args.positionals.front();
    options.back_up = context.back_up;
    return run_import_grades(options, clock, out, err);
  }
  if (name == "report") {
    Arguments args = split(name, arguments,
                           {"--dir", "--printer", "--printer-charset", "--paper", "--class",
                            "--term", "--student", "--from", "--low"},
                           {"--no-backup"});
    ReportOptions options;
    // Not required here: without --class the number stays 0, which stands for the lowest class
    // that has a file.
    if (args.error.empty()) read_number(args, "--class", 1, 20, options.class_number);
    if (args.error.empty()) read_term(args, options.term);
    if (args.error.empty()) read_student(args, options);
    if (args.error.empty()) read_number(args, "--from", 0, 99, options.first_assignment);
    // "65.5" becomes 655. Without the option the default of 700, that is 70.0 percent, stays.
    if (args.error.empty() && args.value("--low")) {
      const auto low = percent_in_tenths(*args.value("--low"));
      if (low) options.low_average = *low;
      if (!low) args.error = "option '--low' must be a percentage such as 65 or 65.5";
    }
    if (args.error.empty() && args.positionals.size() != 1) {
      args.error = "report needs one ENTRY (0 to 12, or a name in --help)";
    }
    // A mistyped entry is refused before the lock is taken or a file made.
    if (args.error.empty() && !report_entry_of(args.positionals.front())) {
      args.error = "unknown report " + platform::quoted(args.positionals.front()) +
                   " (0 to 12, or a name in --help)";
    }
    // Each value is applied on top of the style already in the context, so a setting made before
    // the command word lasts unless it is given again. The call returns an error text, empty on
    // success, and the test at the top keeps an earlier mistake from being replaced.
    for (const char* style_option : {"--printer-charset", "--paper"}) {
      const auto value = args.value(style_option);
      if (args.error.empty() && value) {
        args.error =
            platform::apply_printer_style_option(style_option, *value, context.printer_style);
      }
    }
    if (const std::optional<int> refused = parsed(args)) return *refused;
    options.dir = context.data_directory;
    // A report claims the lock as well, since its run can make files, the backup among them.
    const WriterClaim claim = claim_for_writing(options.dir);
    if (!claim.refusal.empty()) return refuse(claim.refusal);
    // Taken from the context and not from args, so that a printer named before the command word
    // serves when none follows it.
    options.printer = context.printer;
    options.printer_style = context.printer_style;
    options.entry = args.positionals.front();
    options.back_up = context.back_up;
    return run_report(options, clock, out, err);
  }
  if (name == "options") {
    Arguments args =
        split(name, arguments, {"--dir", "--class", "--blank", "--drop", "--category", "--assign"},
              {"--no-backup"});
    OptionsCommandOptions options;
    if (args.error.empty() && require(args, "--class")) {
      read_number(args, "--class", 1, 20, options.class_number);
    }
    if (args.error.empty()) no_positionals(args, name);
    if (const std::optional<int> refused = parsed(args)) return *refused;
    options.dir = context.data_directory;
    // These two go on as plain text, unread here, and stay empty when not given. A repeated one
    // counts with its last value.
    options.blank = args.value("--blank");
    options.drop = args.value("--drop");
    // Walks the ordered list because the map would keep just the last of several. Categories and
    // assignments each keep their own order, but how the two were mixed on the command line is
    // lost.
    for (const auto& [option, value] : args.in_order) {
      if (option == "--category") options.categories.push_back(value);
      if (option == "--assign") options.assignments.push_back(value);
    }
    options.back_up = context.back_up;
    return run_options(options, out, err);
  }
  if (name == "stats") {
    Arguments args =
        split(name, arguments, {"--dir", "--class", "--assignment", "--term"}, {"--averages"});
    StatsOptions options;
    if (args.error.empty() && require(args, "--class")) {
      read_number(args, "--class", 1, 20, options.class_number);
    }
    if (args.error.empty()) read_number(args, "--assignment", 1, 64, options.assignment);
    // --averages sets nothing: an assignment of 0 already means the averages. The flag spells out
    // that default and is refused together with an assignment.
    if (args.error.empty() && args.value("--assignment") && args.flags.contains("--averages")) {
      args.error = "stats takes --assignment or --averages, not both";
    }
    if (args.error.empty()) read_term(args, options.term);
    if (args.error.empty()) no_positionals(args, name);
    if (const std::optional<int> refused = parsed(args)) return *refused;
    options.dir = context.data_directory;
    // No writer claim is made, as the statistics change no files and can be read beside a running
    // writer.
    return run_stats(options, out, err);
  }
  // Reached when no branch above matched. The directory is not checked, so the unknown word is
  // what gets reported.
  return usage("unknown command " + platform::quoted(name) + " (try 'korva --help')");
}

}  // namespace cli
