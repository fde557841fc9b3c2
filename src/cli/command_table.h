#pragma once
#include <span>
#include <string>
#include <string_view>

namespace cli {

struct CommandLine;
struct CommandCall;

// One option of the command line, described once: the parser reads it,
// --help shows the program's options from it, and a test checks that the
// manual page and both shell completions name it.
struct OptionSpec {
  std::string_view name;           // "--class"
  std::string_view argument = {};  // what its value is called ("N"); empty for a flag
  // What it does, in a few words: --help shows it for the program's options
  // (a "\n" continues it on the next line), and the zsh completion says the
  // same of a command's own options.
  std::string_view help;
  // Before any command word: what the option sets, or why the value cannot
  // be used. Unused for a command's options, which the command reads.
  std::string (*apply)(CommandLine& command_line, std::string_view value) = nullptr;
  std::string_view letter = {};  // its one-letter form ("-h"), if any
  bool beside_previous = false;  // --help shows it on the line of the option before it
};

// One command word: "korva export ...". Adding a command is a row of
// commands() and its function, in a file of its own under src/cli/. A name
// of two words ("oneroster list") is one of a family of commands that
// share the first word.
struct CommandSpec {
  std::string_view name;   // "export", "oneroster list"
  std::string_view usage;  // its arguments as --help shows them (a "\n" continues the line)
  std::string_view help;   // what it does, in a few words (the zsh completion's text)
  // Every option it takes, --dir included; --help and "--" are taken by every
  // command without a row.
  std::span<const OptionSpec> options;
  // Reads the arguments of the call and runs the command; the exit code.
  int (*run)(CommandCall& call);
  // Where --help shows it: a line of its own, after the usage of the
  // command before it, or nowhere (a command git runs, not the teacher).
  enum class InHelp { own_line, beside_previous, hidden };
  InHelp in_help = InHelp::own_line;
};

// The options before any command word, in the order --help shows them.
std::span<const OptionSpec> program_options();
// The command words, in the order --help shows them.
std::span<const CommandSpec> commands();
// The command of that name, or nullptr.
const CommandSpec* find_command(std::string_view name);
// Whether the word is the first of a family of commands ("oneroster").
bool is_command_family(std::string_view word);
// "list, import-roster, import-grades or export": the second words of a
// family, for the message that asks for one.
std::string family_words(std::string_view family);

}  // namespace cli
