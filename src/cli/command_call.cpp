/*
 * Closes a command's reading of its arguments by merging them into the context and settling the
 * data directory. Commands call it after their own readers, because it reports the error those
 * left in args.
 */
#include "cli/command_call.h"

#include "cli/exit_codes.h"
#include "platform/command_line.h"
#include "platform/data_directory_choice.h"

namespace cli {

std::optional<int> CommandCall::arguments_refused() {
  const auto usage = [&](const std::string& error) {
    err << "korva: " << error << "\n";
    return EXIT_USAGE;
  };
  if (!args.ok()) return usage(args.error());
  if (const auto dir = args.value("--dir")) context.data_directory = *dir;
  if (const auto printer = args.value("--printer")) context.printer = *printer;
  if (args.has("--no-backup")) context.back_up = false;
  // A directory named before or after the command word skips this choice; a failed choice ends as
  // a usage error.
  if (context.data_directory.empty()) {
    std::string unchosen;
    const std::optional<std::string> chosen = platform::data_directory_to_use({}, unchosen);
    if (!chosen) return usage(unchosen);
    context.data_directory = *chosen;
  }
  const std::string problem =
      platform::data_directory_problem(context.data_directory, platform::DirectoryUse::read);
  if (!problem.empty()) return usage(problem);
  return std::nullopt;
}

}  // namespace cli
