#include "platform/printer_destination.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/private_files.h"

extern char** environ;

namespace platform {

namespace {

constexpr const char* DEFAULT_PRINTOUT = "printout.txt";
constexpr const char* SHELL = "/bin/sh";

bool write_all(int fd, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// A write to a pipe whose reader has gone fails with EPIPE instead of
// raising SIGPIPE, whether or not the program ignores that signal.
bool write_all_to_pipe(int fd, const void* data, std::size_t size) {
  sigset_t pipe_signal;
  sigset_t old_mask;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &old_mask);
  sigset_t pending;
  sigpending(&pending);
  const bool was_pending = sigismember(&pending, SIGPIPE) == 1;
  const bool ok = write_all(fd, data, size);
  if (!ok && errno == EPIPE && !was_pending) {
    const timespec no_wait{};
    sigtimedwait(&pipe_signal, nullptr, &no_wait);
  }
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  return ok;
}

bool close_fd(int& fd) {
  if (fd < 0) return true;
  const bool ok = ::close(fd) == 0;
  fd = -1;
  return ok;
}

}  // namespace

FilePrinter::~FilePrinter() {
  close_fd(fd_);
}

bool FilePrinter::begin_job() {
  close_fd(fd_);
  fd_ = open_private(path_, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY);
  return fd_ >= 0;
}

bool FilePrinter::write(const void* data, std::size_t size) {
  return fd_ >= 0 && write_all(fd_, data, size);
}

bool FilePrinter::end_job() {
  const bool was_open = fd_ >= 0;
  return close_fd(fd_) && was_open;
}

CommandPrinter::~CommandPrinter() {
  end_job();
}

bool CommandPrinter::begin_job() {
  end_job();
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  // The command starts with default signal handling and nothing blocked,
  // whatever the program itself ignores or holds back.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  const char* const argv[] = {"sh", "-c", command_.c_str(), nullptr};
  const int spawned =
      posix_spawn(&child_, SHELL, &actions, &attributes, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(fds[0]);
  if (spawned != 0) {
    child_ = -1;
    ::close(fds[1]);
    return false;
  }
  pipe_fd_ = fds[1];
  return true;
}

bool CommandPrinter::write(const void* data, std::size_t size) {
  return pipe_fd_ >= 0 && write_all_to_pipe(pipe_fd_, data, size);
}

bool CommandPrinter::end_job() {
  if (child_ < 0) return false;
  // Closing the pipe ends the command's input, so it finishes.
  const bool closed = close_fd(pipe_fd_);
  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(child_, &status, 0);
  } while (waited < 0 && errno == EINTR);
  child_ = -1;
  return closed && waited >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::unique_ptr<print::Printer> make_printer(const std::string& destination,
                                             const std::string& data_directory) {
  if (destination.empty()) {
    return std::make_unique<FilePrinter>(data_directory + "/" + DEFAULT_PRINTOUT);
  }
  if (destination[0] == '|') return std::make_unique<CommandPrinter>(destination.substr(1));
  return std::make_unique<FilePrinter>(destination);
}

}  // namespace platform
