/*
 * Shows a class's grading options and, when the command line gives new values, changes and stores
 * them. The arguments are carried as raw text and applied to a copy of the options read from the
 * class's file, so one bad value discards all the changes. A run that only shows reads the
 * directory directly. One that sets something works inside a writing session, which receives a
 * plan with the listing as its message and, if the copy differs from what was read, a write step.
 */
#include "cli/options_command.h"

#include <cstring>
#include <sstream>

#include "averaging/grading_options.h"
#include "cli/command_call.h"
#include "cli/exit_codes.h"
#include "cli/headless_session.h"
#include "cli/writing_command.h"
#include "platform/posix_data_directory.h"
#include "storage/options_file.h"

namespace cli {

namespace {

using averaging::GradingOptions;

// Applies the changes the command line asks for; the message of the first
// one that cannot be used, or nothing.
std::optional<std::string> apply_changes(const OptionsCommandOptions& command,
                                         GradingOptions& options) {
  if (command.blank) {
    if (*command.blank != "zero" && *command.blank != "skip") {
      return "option '--blank' must be zero or skip, not '" + *command.blank + "'";
    }
    options.blanks =
        *command.blank == "skip" ? averaging::BlankRule::skip : averaging::BlankRule::zero;
  }
  if (command.drop) {
    const std::string& n = *command.drop;
    if (n.size() != 1 || n[0] < '0' || n[0] > '9') {
      return "option '--drop' must be 0 to 9, not '" + n + "'";
    }
    options.drop_lowest = static_cast<std::int8_t>(n[0] - '0');
  }
  if (command.round) {
    if (*command.round != "whole" && *command.round != "tenth") {
      return "option '--round' must be whole or tenth, not '" + *command.round + "'";
    }
    options.round =
        *command.round == "whole" ? averaging::RoundRule::whole : averaging::RoundRule::tenth;
  }
  if (command.missing_after) {
    const std::string& days = *command.missing_after;
    if (days == "off") {
      options.missing_after = averaging::MISSING_OFF;
    } else if (days.empty() || days.size() > 3 ||
               days.find_first_not_of("0123456789") != std::string::npos) {
      return "option '--missing-after' must be 0 to 999 days or off, not '" + days + "'";
    } else {
      // At most three digits get here, so stoi cannot throw and 999 fits the 16-bit field.
      options.missing_after = static_cast<std::int16_t>(std::stoi(days));
    }
  }
  for (const std::string& given : command.categories) {
    // Split at the last '=', so 'A=B=40' is read as the name 'A=B' with weight 40. Without any '='
    // the name is the whole text, and the check below refuses it before equals + 1 is used.
    const std::size_t equals = given.rfind('=');
    const std::string name = given.substr(0, equals);
    if (equals == std::string::npos || !averaging::is_category_name(name)) {
      return "option '--category' must be NAME=WEIGHT with a name of 1 to 12 characters, not '" +
             given + "'";
    }
    const std::string weight = given.substr(equals + 1);
    // Categories are numbered from 1 and 0 means none, so category c sits at index c - 1.
    const int c = options.find_category(name);
    if (weight.empty()) {
      if (c == 0) return "there is no category '" + name + "' to remove";
      options.remove_category(c);
      continue;
    }
    // The length and digit tests come first, so stoi sees only one to three digits; '101' passes
    // both and is refused by the last test.
    if (weight.size() > 3 || weight.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(weight) > averaging::FULL_WEIGHT) {
      return "the weight of category '" + name + "' must be 0 to 100, not '" + weight + "'";
    }
    if (c != 0) {
      options.categories[c - 1].weight = static_cast<std::int16_t>(std::stoi(weight));
    } else if (options.add_category(name, std::stoi(weight)) == 0) {
      return "a class has at most 8 categories";
    }
  }
  for (const std::string& given : command.assignments) {
    // Split at the first '=', since what stands before it must be the assignment ranges: '3-5=A=B'
    // looks for a category 'A=B' for assignments 3 to 5.
    const std::size_t equals = given.find('=');
    const auto set = averaging::read_assignment_ranges(given.substr(0, equals));
    if (equals == std::string::npos || equals == 0 || !set) {
      return "option '--assign' must be A=NAME or A-B=NAME with assignments 1 to 64, not '" +
             given + "'";
    }
    const std::string name = given.substr(equals + 1);
    // An empty name gives 0, which takes the assignments out of their category. Since the
    // categories were handled above, a name may be one this same command has just added.
    const int c = name.empty() ? 0 : options.find_category(name);
    if (!name.empty() && c == 0) return "there is no category '" + name + "'";
    for (int a = 1; a <= storage::MAX_ASSIGNMENTS; ++a) {
      // Bit a - 1 of the set stands for assignment a: for '3-4=NAME' bits 2 and 3 are set, so a =
      // 3 shifts by 2 and finds a 1.
      if (*set >> (a - 1) & 1) options.category_of[a] = static_cast<std::uint8_t>(c);
    }
  }
  // Values that are usable one by one may still not fit together; this last check sees the options
  // with every change made.
  return averaging::options_problem(options);
}

void print_options(int class_number, const GradingOptions& options, std::ostream& out) {
  out << "class " << class_number << " grading options\n";
  out << "blanks: "
      << (options.blanks == averaging::BlankRule::skip ? "skip (not graded yet)"
                                                       : "zero (count as zero)")
      << "\n";
  out << "drop lowest: " << static_cast<int>(options.drop_lowest)
      << (options.category_count > 0 && options.drop_lowest > 0 ? " in each category" : "") << "\n";
  // The later options are listed once they are set.
  if (options.round == averaging::RoundRule::whole) {
    out << "round: whole (to a whole percent before the letter)\n";
  }
  if (options.missing_after != averaging::MISSING_OFF) {
    out << "missing after: " << options.missing_after << " days"
        << (options.marks_missing() ? " (blanks past the date count as zero)"
                                    : " (only with --blank skip)")
        << "\n";
  }
  if (options.withdrawn != 0) {
    out << "withdrawn: rows " << averaging::ranges_text(options.withdrawn >> 1) << "\n";
  }
  if (options.category_count == 0) {
    out << "categories: none\n";
    return;
  }
  for (int c = 1; c <= options.category_count; ++c) {
    const averaging::Category& category = options.categories[c - 1];
    const std::string ranges = averaging::assignment_ranges(options, c);
    // A name that fills its array has no terminating zero, so strnlen keeps the read inside the
    // array.
    out << "category " << std::string(category.name, strnlen(category.name, sizeof category.name))
        << ": " << category.weight << "%, assignments " << (ranges.empty() ? "none" : ranges)
        << "\n";
  }
  out << "other assignments: " << options.other_weight() << "%\n";
}

// Asks whether an option was given, not whether it alters anything: '--drop 0' over a stored 0
// still makes this a writing command.
bool sets_anything(const OptionsCommandOptions& command) {
  return command.blank || command.drop || command.round || command.missing_after ||
         !command.categories.empty() || !command.assignments.empty();
}

// The class's options as read, and with the command's changes; or the exit
// code after saying why there are none.
struct OptionsChange {
  GradingOptions read;
  GradingOptions changed;
  int refused = 0;
};

OptionsChange change_of(storage::DataDirectory& data, const OptionsCommandOptions& command,
                        std::ostream& err) {
  const storage::OptionsFileReading reading =
      storage::read_options_file(data, command.class_number);
  // No defaults stand in for a file with a problem, so the changes are not written over one.
  if (reading.problem) {
    err << "korva: " << *reading.problem << " (fix or remove the file)\n";
    OptionsChange refused;
    refused.refused = EXIT_FAILED;
    return refused;
  }
  OptionsChange change{reading.options, reading.options};
  // On a refusal, changed may already hold the changes made before the bad one, so a caller must
  // test refused first.
  if (const auto problem = apply_changes(command, change.changed)) {
    err << "korva: " << *problem << "\n";
    change.refused = EXIT_USAGE;
  }
  return change;
}

}  // namespace

int run_options(const OptionsCommandOptions& command, std::ostream& out, std::ostream& err) {
  // Options that only show read the file as it is, beside a running korva too.
  if (!sets_anything(command)) {
    platform::PosixDataDirectory data(command.dir);
    const OptionsChange change = change_of(data, command, err);
    if (change.refused != 0) return change.refused;
    print_options(command.class_number, change.changed, out);
    return 0;
  }
  UnusedClock clock;
  return run_writing_command(
      {command.dir, command.back_up, clock}, out, err, [&](WritingSession& w) {
        const OptionsChange change = change_of(w.data(), command, err);
        if (change.refused != 0) return refusal(change.refused);
        WritePlan plan;
        std::ostringstream shown;
        print_options(command.class_number, change.changed, shown);
        plan.message = shown.str();
        // A plan without a write step: the options are shown, but a file that already holds these
        // values is left as it is.
        if (change.changed == change.read) return plan;
        // options is a copy because change ends with this callback, before the step runs. The
        // references to err and command hold, since both outlive the call of run_writing_command.
        plan.write = [&w, &err, &command, options = change.changed] {
          if (storage::write_options_file(w.data(), command.class_number, options) ==
              storage::DataDirectory::WriteResult::ok) {
            return 0;
          }
          err << "korva: could not write " << storage::options_file_name(command.class_number)
              << "\n";
          return EXIT_FAILED;
        };
        return plan;
      });
}

int options_command(CommandCall& call) {
  CommandArguments& args = call.args;
  OptionsCommandOptions options;
  args.require("--class");
  args.read_number("--class", 1, 20, options.class_number);
  args.no_positionals();
  if (const std::optional<int> refused = call.arguments_refused()) return *refused;
  options.dir = call.context.data_directory;
  // Still raw text: apply_changes checks the values after the options file is read, so a file with
  // a problem is reported ahead of a bad value.
  options.blank = args.value("--blank");
  options.drop = args.value("--drop");
  options.round = args.value("--round");
  options.missing_after = args.value("--missing-after");
  options.categories = args.values("--category");
  options.assignments = args.values("--assign");
  options.back_up = call.context.back_up;
  return run_options(options, call.out, call.err);
}

}  // namespace cli
