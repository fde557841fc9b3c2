/*
 * Synchronises the data folder through git, and serves as the merge driver that git calls back
 * into this program for. Listing conflicts only opens the folder, while init and a plain sync go
 * through run_writing_command. All three end in told, which turns an outcome into output and an
 * exit code.
 */
#include "cli/sync_command.h"

#include <unistd.h>

#include <climits>

#include "cli/exit_codes.h"
#include "cli/writing_command.h"
#include "platform/posix_data_directory.h"
#include "platform/printable_text.h"
#include "sync/folder_sync.h"
#include "sync/merge_driver.h"

namespace cli {

namespace {

constexpr int MERGE_FILE_PATHS = 4;

// This program, for git to run as the merge driver.
std::string own_program() {
  // readlink adds no terminator, so the string is built from the length it returns. Where the link
  // cannot be read, the bare name stands in.
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "korva";
  return std::string(path, static_cast<std::size_t>(length));
}

// Each line quotes what came from files and from git already escaped.
int told(const syncing::SyncOutcome& outcome, std::ostream& out, std::ostream& err) {
  // The lines come out on failure too, ahead of the reason.
  for (const std::string& line : outcome.lines) out << line << "\n";
  if (outcome.code == 0) return 0;
  err << "korva: " << outcome.failure << "\n";
  return EXIT_FAILED;
}

}  // namespace

int run_sync_command(const SyncCommandOptions& options, platform::Clock& clock, std::ostream& out,
                     std::ostream& err) {
  if (options.conflicts) {
    platform::PosixDataDirectory data(options.dir);
    return told(syncing::list_conflicts({options.dir, data, own_program()}), out, err);
  }
  return run_writing_command(
      {options.dir, options.back_up, clock}, out, err, [&](WritingSession& session) {
        // The plan is returned before its write can run, so the write refers to the session and
        // the outer parameters, not to plan itself.
        WritePlan plan;
        // git writes the files; what it did is said as it goes.
        plan.write = [&] {
          const syncing::SyncPlace place{options.dir, session.data(), own_program()};
          return told(
              options.init ? syncing::init_sync(place, options.remote) : syncing::run_sync(place),
              out, err);
        };
        return plan;
      });
}

int sync_command(CommandCall& call) {
  CommandArguments& args = call.args;
  SyncCommandOptions options;
  options.conflicts = args.has("--conflicts");
  const std::vector<std::string>& words = args.positionals();
  if (args.ok() && !words.empty()) {
    // "init" and "init REMOTE" pass. "init a b" is refused quoting b, the first word too many;
    // "push", or init beside --conflicts, is refused quoting the first word.
    if (words.front() != "init" || words.size() > 2 || options.conflicts) {
      args.fail("sync takes 'init [REMOTE]' or --conflicts, not " +
                platform::quoted(words.size() > 2 ? words[2] : words.front()));
    }
    options.init = true;
    if (words.size() == 2) options.remote = words[1];
  }
  if (const std::optional<int> refused = call.arguments_refused()) return *refused;
  options.dir = call.context.data_directory;
  options.back_up = call.context.back_up;
  return run_sync_command(options, call.clock, call.out, call.err);
}

int merge_file_command(CommandCall& call) {
  const std::vector<std::string>& paths = call.args.positionals();
  if (!call.args.ok() || paths.size() != MERGE_FILE_PATHS) {
    call.err << "korva: merge-file needs BASE OURS THEIRS PATH (git runs it as the merge "
                "driver)\n";
    return EXIT_USAGE;
  }
  // git runs the driver at the top of the work tree: the data folder.
  const std::string folder = call.args.value("--dir").value_or(".");
  // git reads a nonzero exit as a merge that did not come out clean, so every failure can share
  // one code.
  return syncing::run_merge_driver(paths[0], paths[1], paths[2], paths[3], folder, call.err) == 0
             ? 0
             : EXIT_FAILED;
}

}  // namespace cli
