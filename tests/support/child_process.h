#pragma once
#include <functional>
#include <string>

namespace testing_support {

struct ChildOutcome {
  std::string output;  // what the body returned
  int status = 0;      // as waitpid gives it
};

// Runs body in a child process of its own and hands back what it returned.
// With killed, the child then ends by SIGKILL, as a crash would end it:
// nothing of its own ending (destructors, a quit) happens. Otherwise it
// exits with code 0.
ChildOutcome run_in_child(const std::function<std::string()>& body, bool killed);

// The check run as the unprivileged user (nobody) when the tests run as the
// superuser, whom file permissions do not bind, so that a permission test
// runs in CI too: the directory and everything in it are handed to that
// user first. Returns what the check found wrong.
std::string as_unprivileged(const std::string& directory,
                            const std::function<std::string()>& check);

}  // namespace testing_support
