#pragma once
#include <string>
#include <vector>

// git run as a program, never through a shell: its arguments go to it as
// they are, so that a path or a remote that comes from outside can never
// become a command.
namespace syncing {

struct GitRun {
  // The exit status; -1 when git could not be started or was ended by a
  // signal.
  int status = -1;
  std::string out;
  std::string err;
  // Why it could not be started (ENOENT: no git on PATH), else 0.
  int start_error = 0;
  bool ok() const { return status == 0; }
  // git's own words for what went wrong: what it wrote on standard error
  // (its first lines), or why it could not be run.
  std::string reason() const;
};

struct GitCall {
  // NAME=VALUE pairs added to the environment.
  std::vector<std::string> environment;
  // For a run the program does not wait on at the screen: its own process
  // group (the terminal's signals are not for it) and no prompt for a
  // password. Otherwise git ends with the process that ran it.
  bool detached = false;
};

// Runs git with the arguments in the folder, its standard input empty,
// and waits for it. Files it makes are private (umask 077).
GitRun run_git(const std::string& folder, const std::vector<std::string>& arguments,
               const GitCall& call = {});

// The path of git on PATH; empty when there is none.
std::string git_program();

}  // namespace syncing
