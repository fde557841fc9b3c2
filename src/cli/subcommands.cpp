#include "cli/subcommands.h"

#include "cli/command_line.h"
#include "cli/command_table.h"
#include "cli/exit_codes.h"
#include "platform/printable_text.h"

namespace cli {

int run_subcommand(const std::string& name, const std::vector<std::string>& arguments,
                   const SubcommandContext& context, platform::Clock& clock, std::ostream& out,
                   std::ostream& err) {
  for (const std::string& argument : arguments) {
    if (argument == "--") break;
    if (argument == "--help" || argument == "-h") {
      out << help_text();
      return 0;
    }
  }
  const CommandSpec* command = find_command(name);
  if (command == nullptr) {
    err << "korva: unknown command " << platform::quoted(name) << TRY_HELP << "\n";
    return EXIT_USAGE;
  }
  CommandCall call{CommandArguments(*command, arguments), context, clock, out, err};
  return command->run(call);
}

}  // namespace cli
