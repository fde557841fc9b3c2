// The korva program: read the command line, take the terminal over and run
// the gradebook until the user quits.
#include <malloc.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <stdexcept>

#include "app.h"
#include "cli/backups_listing.h"
#include "cli/command_line.h"
#include "cli/exit_codes.h"
#include "cli/subcommands.h"
#include "history/history_file.h"
#include "platform/command_line.h"
#include "platform/data_directory_choice.h"
#include "platform/ncurses_terminal.h"
#include "platform/posix_data_directory.h"
#include "platform/printable_text.h"
#include "platform/printer_destination.h"
#include "platform/standard_streams.h"
#include "platform/system_clock.h"
#include "shell/main_loop.h"
#include "shell/shell_state.h"
#include "storage/background_backup.h"
#include "storage/data_lock.h"
#include "storage/edit_journal.h"
#include "storage/journal_recovery.h"
#include "storage/read_problems.h"
#include "storage/storage_state.h"
#include "sync/repository.h"
#include "sync/save_commits.h"

namespace {

constexpr int EXIT_NO_TERMINAL = 1;

int fail(int code, const std::string& message) {
  std::fprintf(stderr, "korva: %s\n", message.c_str());
  return code;
}

// What a run without the screen printed must have reached standard output:
// a full disk or a closed pipe is a failure, never a silent loss.
int finish_output(int code) {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return code;
  const std::string reason = errno != 0 ? std::string(": ") + std::strerror(errno) : "";
  return code == 0 ? fail(cli::EXIT_FAILED, "could not write to standard output" + reason) : code;
}

}  // namespace

int main(int argc, char** argv) {
  // The threads beside the main one (the journal's flushes, the start-up
  // backup) allocate little: one heap for all keeps the memory small.
  mallopt(M_ARENA_MAX, 1);
  cli::CommandLine command_line = cli::parse_command_line(argc, argv);
  if (!command_line.error.empty()) return fail(cli::EXIT_USAGE, command_line.error);
  const std::optional<std::string> given_directory =
      command_line.data_directory_given ? std::optional(command_line.data_directory) : std::nullopt;
  // One gradebook wherever korva starts: without --dir the directory is
  // chosen (and made), except by a command that may name its own.
  const bool chooses_here = command_line.action == cli::CommandLine::Action::run ||
                            command_line.action == cli::CommandLine::Action::list_backups;
  if (!given_directory && chooses_here) {
    std::string problem;
    const std::optional<std::string> chosen = platform::data_directory_to_use({}, problem);
    if (!chosen) return fail(cli::EXIT_USAGE, problem);
    command_line.data_directory = *chosen;
  }
  switch (command_line.action) {
    case cli::CommandLine::Action::where: {
      std::string problem;
      const std::string where =
          platform::where_text(given_directory, platform::environment_of_process(), problem);
      if (!problem.empty()) return fail(cli::EXIT_USAGE, problem);
      std::fputs(where.c_str(), stdout);
      return finish_output(0);
    }
    case cli::CommandLine::Action::help:
      std::fputs(cli::help_text().c_str(), stdout);
      return finish_output(0);
    case cli::CommandLine::Action::version:
      std::fputs(cli::VERSION_TEXT, stdout);
      return finish_output(0);
    case cli::CommandLine::Action::list_backups:
      return finish_output(cli::run_list_backups(
          command_line.data_directory, platform::standard_output(), platform::standard_error()));
    case cli::CommandLine::Action::subcommand: {
      std::signal(SIGPIPE, SIG_IGN);
      platform::SystemClock clock;
      return finish_output(
          cli::run_subcommand(command_line.subcommand, command_line.subcommand_arguments,
                              {given_directory.value_or(""), command_line.printer,
                               command_line.back_up, command_line.printer_style},
                              clock, platform::standard_output(), platform::standard_error()));
    }
    case cli::CommandLine::Action::run:
      break;
  }
  const std::string problem = platform::data_directory_problem(command_line.data_directory);
  if (!problem.empty()) return fail(cli::EXIT_USAGE, problem);

  // One writer at a time, refused before any file or the terminal is touched.
  platform::PosixDataDirectory data(command_line.data_directory);
  const storage::DataLock lock = storage::lock_data_directory(data, command_line.data_directory);
  if (!lock.refusal.empty()) return fail(cli::EXIT_FAILED, lock.refusal);

  // A failing write is an error the program reports, never a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);

  const std::unique_ptr<print::Printer> printer = platform::make_printer(
      command_line.printer, command_line.data_directory, command_line.printer_style);
  platform::SystemClock clock;
  std::unique_ptr<platform::NcursesTerminal> terminal;
  try {
    terminal = std::make_unique<platform::NcursesTerminal>();
  } catch (const std::runtime_error& error) {
    return fail(EXIT_NO_TERMINAL, error.what());
  }
  storage::EditJournal journal(data, storage::JOURNAL_SYNC_DELAY);
  std::unique_ptr<storage::BackgroundBackup> backup;  // waited for when the run ends
  const auto app = std::make_unique<App>(*terminal, data, *printer, clock);
  app->journal = &journal;
  // A folder kept in git commits each save, off the key path.
  std::unique_ptr<syncing::SaveCommits> commits;
  if (syncing::is_repository(data)) {
    commits = std::make_unique<syncing::SaveCommits>(command_line.data_directory);
    app->save_listener = commits.get();
  }
  // Begun while the title waits for its key, before anything is written,
  // and written on beside the keys; a failure is shown once it is known.
  if (command_line.back_up) {
    app->shell.while_title_waits = [&] {
      backup = std::make_unique<storage::BackgroundBackup>(
          data, storage::backup_time_of(std::time(nullptr)));
    };
    app->shell.background_outcome = [&] {
      return backup ? backup->outcome() : std::optional<std::string>("");
    };
  }
  const int code = shell::run(*app);
  journal.finish();
  history::close_history(*app);
  const std::optional<std::string> not_committed =
      commits != nullptr && app->shell.data_started ? commits->finish() : std::nullopt;
  const storage::StorageState& st = app->storage;
  if (not_committed) {
    terminal.reset();
    std::fprintf(stderr,
                 "korva: the files are saved, but git did not commit them (%s); 'korva sync' "
                 "commits them\n",
                 not_committed->c_str());
  }
  if (app->shell.data_started && journal.has_unsaved_edits()) {
    // A class left after its saves failed, or a quit that could not write
    // everything: the teacher is told where the edits are, as the disk
    // holds them now.
    const bool kept = journal.unsaved_edits_kept();
    terminal.reset();
    if (kept) {
      std::fprintf(stderr,
                   "korva: some edits could not be written into the files; they are kept in %s "
                   "and offered again when korva starts there\n",
                   platform::quoted(command_line.data_directory + "/journal").c_str());
    } else {
      std::fprintf(stderr,
                   "korva: some edits could not be written into the files nor into the journal "
                   "in %s (the disk may be full); they are lost\n",
                   platform::quoted(command_line.data_directory).c_str());
    }
    return code;
  }
  if (!app->shell.data_started && st.unreadable_file.empty() &&
      storage::check_journal(data).state == storage::JournalState::unsaved) {
    terminal.reset();
    return fail(code, "the unsaved edits of an interrupted run were not restored; they stay in " +
                          platform::quoted(command_line.data_directory + "/journal") +
                          " and are offered again when korva starts there");
  }
  if (st.unreadable_file.empty() || app->shell.data_started) return code;
  terminal.reset();  // the terminal is itself again before the message
  return fail(code, "could not read " + st.unreadable_file + " in " +
                        platform::quoted(command_line.data_directory) + " (" +
                        storage::read_problem(st.unreadable_error) +
                        "); nothing was changed. Check the disk, then start again.");
}
