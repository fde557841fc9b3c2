/*
 * Forks a child to run a callable and carries its string back over a pipe with the child's wait
 * status, so that a permission check can give up superuser rights there while the test process
 * keeps its own.
 */
#include "support/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

namespace testing_support {

ChildOutcome run_in_child(const std::function<std::string()>& body, bool killed) {
  int channel[2];
  if (::pipe(channel) != 0) return {"no pipe", -1};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    const std::string output = body();
    if (::write(channel[1], output.data(), output.size()) != static_cast<ssize_t>(output.size())) {
      _exit(3);
    }
    if (killed) ::raise(SIGKILL);
    // _exit runs none of the atexit handlers or stdio flushes that the fork copied from the
    // parent.
    _exit(0);
  }
  ::close(channel[1]);
  ChildOutcome outcome;
  char chunk[4096];
  // Reading to the end comes before waitpid: a child whose output overfills the pipe would
  // otherwise block forever.
  for (ssize_t n; (n = ::read(channel[0], chunk, sizeof chunk)) > 0;) {
    outcome.output.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(channel[0]);
  ::waitpid(child, &outcome.status, 0);
  return outcome;
}

std::string as_unprivileged(const std::string& directory,
                            const std::function<std::string()>& check) {
  constexpr uid_t NOBODY = 65534;
  if (::geteuid() != 0) return check();
  const ChildOutcome outcome = run_in_child(
      [&] {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
          ::lchown(entry.path().c_str(), NOBODY, NOBODY);
        }
        // The group changes first, since after setuid the process may no longer change it.
        if (::chown(directory.c_str(), NOBODY, NOBODY) != 0 || ::setgid(NOBODY) != 0 ||
            ::setuid(NOBODY) != 0) {
          return std::string("cannot become the unprivileged user");
        }
        return check();
      },
      false);
  const bool ended = WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 0;
  return outcome.output + (ended ? "" : " (the check did not end)");
}

}  // namespace testing_support
