/*
 * Finds git on PATH, runs it as a child process and hands back its exit status and everything it
 * wrote. run_git looks the program up with git_program, prepares arguments, environment and pipes,
 * and only then forks; the child turns into git while the parent drains both outputs, learns
 * whether exec worked and collects the exit status. A third pipe carries the child's errno back,
 * so a git that never started is told apart from one that ran and failed. GitRun::reason later
 * turns that record into one line of text.
 */
#include "sync/git_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/printable_text.h"

extern char** environ;

namespace syncing {

namespace {

// The lines of standard error a reason quotes at most, from the first.
constexpr std::size_t REASON_LINES = 4;

// stat follows links, so a git that is a symbolic link to a program counts. The regular-file test
// is needed because a directory usually passes X_OK too.
bool is_executable(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// The environment of the child: the program's own with the call's pairs
// replacing those of the same names.
std::vector<std::string> child_environment(const std::vector<std::string>& added) {
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string pair = *e;
    // The name keeps its '=', so an added "KORVA_SYNC_BASE=1" replaces KORVA_SYNC_BASE but leaves
    // a variable called KORVA_SYNC_BASE2 alone.
    const std::string name = pair.substr(0, pair.find('=') + 1);
    bool replaced = false;
    for (const std::string& a : added) replaced = replaced || a.starts_with(name);
    if (!replaced) environment.push_back(pair);
  }
  environment.insert(environment.end(), added.begin(), added.end());
  return environment;
}

// The pointers lead into the strings themselves, so the vector passed in must outlive the result
// and stay unchanged until exec. The null at the end is how execve finds the end of the list.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Reads both pipes to their end, whichever the child fills first.
void read_both(int out_fd, int err_fd, std::string& out, std::string& err) {
  // Both pipes are polled together because reading one to its end first could hang: the child
  // would block on the other once that pipe is full, and never close the first.
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err};
  int open = 2;
  char buffer[65536];
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        // End of file or a real read error retires this pipe; poll skips entries with a negative
        // descriptor. An interrupted read changes nothing and is tried again on the next round.
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

std::string GitRun::reason() const {
  if (start_error != 0) {
    return start_error == ENOENT
               ? "git is not installed (no git on PATH)"
               : std::string("git could not be run: ") + std::strerror(start_error);
  }
  // Blank lines are dropped before the limit is applied: "fatal: a\n\nhint: b\n" becomes "fatal:
  // a; hint: b".
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < err.size()) {
    std::size_t end = err.find('\n', at);
    if (end == std::string::npos) end = err.size();
    std::string line = err.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
    at = end + 1;
  }
  if (lines.empty()) {
    return status < 0 ? "git was ended by a signal"
                      : "git ended with status " + std::to_string(status);
  }
  std::string text;
  for (std::size_t i = 0; i < lines.size() && i < REASON_LINES; ++i) {
    if (!text.empty()) text += "; ";
    text += platform::printable(lines[i]);
  }
  return text;
}

std::string git_program() {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t at = 0;
  // The test is <= so that an empty last entry is seen: in "/usr/bin:" (9 characters) the second
  // round starts at 9 and yields an empty entry, which by PATH's convention means the current
  // directory.
  while (at <= dirs.size()) {
    std::size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(at, end - at);
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/git";
    if (is_executable(candidate)) return candidate;
    at = end + 1;
  }
  return {};
}

GitRun run_git(const std::string& folder, const std::vector<std::string>& arguments,
               const GitCall& call) {
  GitRun run;
  std::string program = git_program();
  if (program.empty()) {
    run.start_error = ENOENT;
    return run;
  }
  // Everything the child needs is made before the fork: between fork and
  // exec it only calls what is safe in a process of several threads.
  std::vector<std::string> args = {"git"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<std::string> added = call.environment;
  if (call.detached) added.push_back("GIT_TERMINAL_PROMPT=0");
  std::vector<std::string> environment = child_environment(added);
  std::vector<char*> argv = pointers(args);
  std::vector<char*> envp = pointers(environment);
  int out_pipe[2] = {-1, -1};
  int err_pipe[2] = {-1, -1};
  // Carries errno from a child that could not become git. It closes by itself on a successful
  // exec, so the parent then reads 0 bytes from it.
  int exec_pipe[2] = {-1, -1};
  const int null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (null_fd < 0 || ::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0 ||
      ::pipe2(exec_pipe, O_CLOEXEC) != 0) {
    run.start_error = errno;
    // exec_pipe is not in this list: it is made last, so on this path it was never opened.
    for (const int fd : {null_fd, out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) {
      if (fd >= 0) ::close(fd);
    }
    return run;
  }
  // Taken before the fork, so that the child can tell whether its parent is still the one that
  // started it.
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (call.detached) {
      ::setpgid(0, 0);
    } else {
#ifdef __linux__
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
      // A parent that died before prctl took effect would send no death signal; by now the child
      // has a new parent, and it gives up.
      if (::getppid() != parent) ::_exit(127);
    }
    // Blocked signals and an ignored SIGPIPE would survive exec, so git gets the defaults back
    // whatever this program has set.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    ::umask(077);
    int error = 0;
    if (::chdir(folder.c_str()) != 0 || ::dup2(null_fd, 0) < 0 || ::dup2(out_pipe[1], 1) < 0 ||
        ::dup2(err_pipe[1], 2) < 0) {
      error = errno;
    } else {
      ::execve(program.c_str(), argv.data(), envp.data());
      error = errno;
    }
    [[maybe_unused]] const ssize_t written = ::write(exec_pipe[1], &error, sizeof error);
    ::_exit(127);
  }
  // The parent must drop its copies of the write ends, or read_both would never see the end of the
  // output.
  for (const int fd : {null_fd, out_pipe[1], err_pipe[1], exec_pipe[1]}) ::close(fd);
  if (pid < 0) {
    run.start_error = errno;
    for (const int fd : {out_pipe[0], err_pipe[0], exec_pipe[0]}) ::close(fd);
    return run;
  }
  // Read before waiting: a child stuck on a full pipe never exits, and waitpid would then wait for
  // good.
  read_both(out_pipe[0], err_pipe[0], run.out, run.err);
  int exec_error = 0;
  if (::read(exec_pipe[0], &exec_error, sizeof exec_error) == sizeof exec_error) {
    run.start_error = exec_error;
  }
  for (const int fd : {out_pipe[0], err_pipe[0], exec_pipe[0]}) ::close(fd);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // After a failed start or an end by signal, status keeps its -1, and ok() is false.
  if (run.start_error == 0 && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

}  // namespace syncing
