/*
 * Holds the argument reading and bundle opening that the oneroster commands share. Arguments are
 * read and refused first, so a command opens its bundle only with a complete call.
 */
#include "cli/oneroster_command.h"

#include "cli/command_call.h"
#include "storage/disk_files.h"

namespace cli {

std::optional<int> read_bundle_call(CommandCall& call, const char* one_bundle, bool all_classes,
                                    BundleCall& out) {
  CommandArguments& args = call.args;
  args.require("--class");
  // For the value all, where it is allowed, the number is not read and class_number keeps its 0,
  // which stands for all classes.
  if (!all_classes || args.value("--class") != "all") {
    args.read_number("--class", 1, storage::MAX_CLASSES, out.class_number);
  }
  if (args.ok() && args.positionals().size() != 1) {
    args.fail(one_bundle);
  }
  if (const std::optional<int> refused = call.arguments_refused()) return refused;
  out.dir = call.context.data_directory;
  out.replace = args.has("--replace");
  // Relies on the refusal above: without exactly one positional argument this line is not reached.
  out.bundle = args.positionals().front();
  out.back_up = call.context.back_up;
  return std::nullopt;
}

std::unique_ptr<exchange::BundleFiles> open_bundle_or_say(const std::string& path,
                                                          std::ostream& err) {
  std::string error;
  std::unique_ptr<exchange::BundleFiles> files = exchange::open_bundle(path, error);
  if (!files) err << "korva: " << error << "\n";
  return files;
}

}  // namespace cli
