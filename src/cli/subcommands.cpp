/*
 * Turns the words of the command line into one call of a command from the table: settle its name,
 * answer a request for help, look the name up, parse the rest and run it.
 */
#include "cli/subcommands.h"

#include "cli/command_line.h"
#include "cli/command_table.h"
#include "cli/exit_codes.h"
#include "platform/printable_text.h"

namespace cli {

int run_subcommand(const std::string& word, const std::vector<std::string>& words_after,
                   const SubcommandContext& context, platform::Clock& clock, std::ostream& out,
                   std::ostream& err) {
  // A family's command is named by its first two words ("oneroster list").
  const bool family = is_command_family(word);
  // "oneroster list x" gives the name "oneroster list" and the argument x; in "oneroster --help"
  // the option stays an argument.
  const bool second_word = family && !words_after.empty() && !words_after.front().starts_with("-");
  const std::string name = second_word ? word + " " + words_after.front() : word;
  const std::vector<std::string> arguments(words_after.begin() + (second_word ? 1 : 0),
                                           words_after.end());
  // Comes before the lookup, so help is given even after an unknown command; words behind "--" are
  // plain arguments.
  for (const std::string& argument : arguments) {
    if (argument == "--") break;
    if (argument == "--help" || argument == "-h") {
      out << (family ? family_help_text(word) : help_text());
      return 0;
    }
  }
  const CommandSpec* command = find_command(name);
  if (command == nullptr && family) {
    err << "korva: " << word << " needs " << family_words(word)
        << (second_word ? ", not " + platform::quoted(words_after.front()) : "") << TRY_HELP
        << "\n";
    return EXIT_USAGE;
  }
  if (command == nullptr) {
    err << "korva: unknown command " << platform::quoted(name) << TRY_HELP << "\n";
    return EXIT_USAGE;
  }
  CommandCall call{CommandArguments(*command, arguments), context, clock, out, err};
  return command->run(call);
}

}  // namespace cli
