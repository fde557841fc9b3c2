/*
 * Builds the help texts from the option and command tables, and reads the program's own arguments.
 * parse_command_line applies each option to a CommandLine through its row's apply function until
 * an error or a command word; the words after that are passed on unread. The help builders append
 * to one string whose lines end in "\n", which is what lets a later entry be put beside the
 * previous one.
 */
#include "cli/command_line.h"

#include <algorithm>

#include "cli/command_arguments.h"
#include "cli/command_table.h"
#include "platform/printable_text.h"

namespace cli {

// The three parts are joined at compile time, so KORVA_VERSION has to be a macro for a string
// literal.
const char* const VERSION_TEXT = "korva (The Korva Gradebook) " KORVA_VERSION "\n";

namespace {

// --help: an option's help starts in this column, one shown beside another
// no earlier than BESIDE_COLUMN, and a command's continued usage under its
// first argument.
constexpr std::size_t HELP_COLUMN = 19;
constexpr std::size_t BESIDE_COLUMN = 40;
constexpr std::size_t BESIDE_GAP = 3;

constexpr const char* HELP_HEAD =
    "Usage: korva [--dir DIR] [--printer DEST] [--paper P] [--no-backup]\n"
    "       korva COMMAND [--dir DIR] [--no-backup] [--] ARGUMENTS (-- ends options)\n"
    "The Korva Gradebook for an 80x25 terminal. Keys, files, commands: man korva\n";
constexpr const char* HELP_FOOT =
    "  N      a class, 1 to 20   A  an assignment, 1 to 64   T  all or a term, 1-9\n"
    "  ENTRY  0-12 or a name: grade-sheet, ...   S  a row 1-48 or '#NUMBER'\n";

std::string label_of(const OptionSpec& option) {
  std::string label = option.letter.empty() ? "" : std::string(option.letter) + ", ";
  label += option.name;
  if (!option.argument.empty()) label += " " + std::string(option.argument);
  return label;
}

// The lines of a text with "\n" in it, the first after `first` and the
// others indented to its length.
std::string continued(const std::string& first, std::string_view text) {
  // With first "  options " the indent is 10 spaces, so "a\nb" becomes "  options a", then b under
  // a. The last piece has no "\n" of its own and gets one at the end.
  std::string lines = first;
  const std::string indent(first.size(), ' ');
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1) {
    lines += std::string(text.substr(start, end - start)) + "\n" + indent;
  }
  return lines + std::string(text.substr(start)) + "\n";
}

std::string option_line(const std::string& label, std::string_view help) {
  std::string first = "  " + label;
  // "  --dir DIR" has 11 characters and is padded to 19. A label of 19 or more still gets one
  // space before its help.
  first.resize(std::max(HELP_COLUMN, first.size() + 1), ' ');
  return continued(first, help);
}

// The option shown after the line's text (which ends in "\n").
void put_beside(std::string& text, const OptionSpec& option) {
  text.pop_back();
  const std::size_t line_start = text.rfind('\n') + 1;
  const std::size_t width = text.size() - line_start;
  // The min keeps the unsigned subtraction from wrapping on lines wider than 40. The --paper line
  // is 37 wide and gets 3 spaces, a line of 33 gets 7, and one of 50 gets the gap of 3.
  text.append(std::max(BESIDE_GAP, BESIDE_COLUMN - std::min(width, BESIDE_COLUMN)), ' ');
  text += label_of(option) + "  " + std::string(option.help) + "\n";
}

}  // namespace

std::string help_text() {
  std::string text = HELP_HEAD;
  for (const OptionSpec& option : program_options()) {
    if (option.beside_previous) {
      put_beside(text, option);
    } else {
      text += option_line(label_of(option), option.help);
    }
  }
  text += "Commands:\n";
  std::string_view family_shown;
  for (const CommandSpec& command : commands()) {
    if (command.in_help == CommandSpec::InHelp::hidden) continue;
    if (command.in_help == CommandSpec::InHelp::beside_previous) {
      // Drops the newline of the line before, so such a command must follow one that printed a
      // line.
      text.pop_back();
      text += std::string(BESIDE_GAP, ' ') + std::string(command.name) + " " +
              std::string(command.usage) + "\n";
      continue;
    }
    const std::size_t blank = command.name.find(' ');
    if (blank == std::string_view::npos) {
      text += continued("  " + std::string(command.name) + " ", command.usage);
      continue;
    }
    // A family takes one line; its own help has its commands in full.
    const std::string_view family = command.name.substr(0, blank);
    // Only the latest family is remembered, so the commands of a family must stand together in the
    // table or its line appears twice.
    if (family == family_shown) continue;
    family_shown = family;
    std::string words = family_words(family);
    // Turns the list from family_words into "list|import-roster|import-grades|export". The
    // replacement contains neither joint, so the inner loop ends.
    for (const std::string_view joint : {", ", " or "}) {
      for (std::size_t at; (at = words.find(joint)) != std::string::npos;) {
        words.replace(at, joint.size(), "|");
      }
    }
    text +=
        "  " + std::string(family) + " " + words + " ...  (korva " + std::string(family) + " -h)\n";
  }
  return text + HELP_FOOT;
}

std::string family_help_text(std::string_view family) {
  std::string text = "Usage: korva " + std::string(family) +
                     " COMMAND [--dir DIR] [--no-backup] ARGUMENTS\nCommands:\n";
  // The blank at the end limits the match to the whole family word.
  const std::string prefix = std::string(family) + " ";
  for (const CommandSpec& command : commands()) {
    if (!command.name.starts_with(prefix)) continue;
    text += continued("  " + std::string(command.name.substr(prefix.size())) + " ", command.usage);
    text += "      " + std::string(command.help) + "\n";
  }
  return text + "Every command in full: man korva\n";
}

CommandLine parse_command_line(int argc, const char* const* argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  CommandLine result;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size() && result.error.empty(); ++i) {
    const std::string& argument = arguments[i];
    if (!options_ended && argument == "--") {
      options_ended = true;
      continue;
    }
    // Tested before the option syntax and regardless of "--". An option's value is not mistaken
    // for a command, since read_option has already stepped past it: "--dir export" names a
    // directory.
    if (find_command(argument) != nullptr || is_command_family(argument)) {
      // An action already set stays: "--help export" remains help, with export recorded as its
      // subcommand.
      if (result.action == CommandLine::Action::run) {
        result.action = CommandLine::Action::subcommand;
      }
      result.subcommand = argument;
      result.subcommand_arguments.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                         arguments.end());
      break;
    }
    // After "--", or without a leading "-", the empty OptionRead has no option, so the argument
    // ends in the error below.
    const OptionRead read = options_ended || !argument.starts_with("-")
                                ? OptionRead{}
                                : read_option(program_options(), arguments, i);
    if (read.option == nullptr) {
      result.error = (!options_ended && argument.starts_with("-") ? "unknown option "
                                                                  : "unexpected argument ") +
                     platform::quoted(argument) + TRY_HELP;
    } else if (!read.error.empty()) {
      result.error = read.error;
    } else {
      // apply returns its complaint, or an empty string that lets the loop go on.
      result.error = read.option->apply(result, read.value);
    }
  }
  return result;
}

}  // namespace cli
