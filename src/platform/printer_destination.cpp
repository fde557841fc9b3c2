#include "platform/printer_destination.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/cp437.h"
#include "platform/fd_writes.h"
#include "platform/printable_text.h"
#if KORVA_HAS_PDF
#include "platform/pdf_printer.h"
#endif

#include "platform/private_files.h"

extern char** environ;

namespace platform {

namespace {

constexpr const char* DEFAULT_PRINTOUT = "printout.txt";
constexpr const char* SHELL = "/bin/sh";

// A write to a pipe whose reader has gone fails with EPIPE instead of
// raising SIGPIPE, whether or not the program ignores that signal.
bool write_all_to_pipe(int fd, const void* data, std::size_t size,
                       const print::Printer::GiveUp& give_up) {
  sigset_t pipe_signal;
  sigset_t old_mask;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &old_mask);
  sigset_t pending;
  sigpending(&pending);
  const bool was_pending = sigismember(&pending, SIGPIPE) == 1;
  const bool ok = write_all(fd, data, size, give_up);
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

#if !KORVA_HAS_PDF
// Built without cairo: a PDF destination refuses every job and says why.
class NoPdfPrinter : public print::Printer {
 public:
  bool begin_job() override { return false; }
  bool write(const void*, std::size_t) override { return false; }
  std::string failure() const override { return "this korva was built without PDF printing"; }
};
#endif

// A path ending in ".pdf", in any case.
bool names_pdf(const std::string& path) {
  constexpr std::string_view PDF = ".pdf";
  return path.size() > PDF.size() &&
         std::equal(PDF.begin(), PDF.end(), path.end() - PDF.size(), [](char a, char b) {
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

FilePrinter::~FilePrinter() {
  close_fd(fd_);
}

bool FilePrinter::fail(const char* what) {
  const int error = errno;
  const std::string reason =
      error == ELOOP && !follow_links_ ? "Is a symbolic link" : std::strerror(error);
  failure_ = std::string(what) + " " + quoted(path_) + ": " + reason;
  return false;
}

// Opened without blocking, so that a FIFO nobody reads (ENXIO) or a device
// that is not there fails at once. A regular file then blocks as usual; on
// anything else writes wait in poll, where the job can be given up.
bool FilePrinter::begin_job() {
  close_fd(fd_);
  const int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK |
                    (follow_links_ ? 0 : O_NOFOLLOW);
  fd_ = open_private(path_, flags);
  if (fd_ < 0) return fail("cannot open");
  struct stat st {};
  if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  }
  return true;
}

bool FilePrinter::write(const void* data, std::size_t size) {
  if (fd_ < 0) return false;
  return write_all(fd_, data, size, give_up()) || fail("cannot write to");
}

bool FilePrinter::end_job() {
  const bool was_open = fd_ >= 0;
  return (close_fd(fd_) || fail("cannot write to")) && was_open;
}

CommandPrinter::~CommandPrinter() {
  while_waiting({});
  end_job();
}

bool CommandPrinter::begin_job() {
  end_job();
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    failure_ = "cannot start " + quoted(command_) + ": " + std::strerror(errno);
    return false;
  }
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
  // In a process group of its own, so that a job given up ends the command
  // and whatever it started.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  const char* const argv[] = {"sh", "-c", command_.c_str(), nullptr};
  const int spawned =
      posix_spawn(&child_, SHELL, &actions, &attributes, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(fds[0]);
  if (spawned != 0) {
    failure_ = "cannot start " + quoted(command_) + ": " + std::strerror(spawned);
    child_ = -1;
    ::close(fds[1]);
    return false;
  }
  pipe_fd_ = fds[1];
  // Writes that the command does not take wait in poll, not in write.
  ::fcntl(pipe_fd_, F_SETFL, O_NONBLOCK);
  return true;
}

bool CommandPrinter::write(const void* data, std::size_t size) {
  if (pipe_fd_ < 0) return false;
  if (write_all_to_pipe(pipe_fd_, data, size, give_up())) return true;
  if (errno == ECANCELED) {
    failure_ = quoted(command_) + " was given up";
    end_command();
    return false;
  }
  failure_ = quoted(command_) + " stopped reading: " + std::strerror(errno);
  return false;
}

pid_t CommandPrinter::wait_for_command(int& status, bool& given_up) {
  pid_t waited;
  if (!give_up()) {
    do {
      waited = ::waitpid(child_, &status, 0);
    } while (waited < 0 && errno == EINTR);
    return waited;
  }
  int steps_since_given_up = 0;
  for (;;) {
    waited = ::waitpid(child_, &status, WNOHANG);
    if (waited != 0 && !(waited < 0 && errno == EINTR)) return waited;
    if (!given_up && give_up()()) {
      given_up = true;
      ::kill(-child_, SIGTERM);
    }
    // A command that does not end on SIGTERM within a second is killed.
    if (given_up && ++steps_since_given_up == 1000 / WAIT_STEP_MS) ::kill(-child_, SIGKILL);
    ::poll(nullptr, 0, WAIT_STEP_MS);
  }
}

void CommandPrinter::end_command() {
  ::kill(-child_, SIGKILL);
  close_fd(pipe_fd_);
  int status = 0;
  while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
  }
  child_ = -1;
}

bool CommandPrinter::end_job() {
  if (child_ < 0) return false;
  // Closing the pipe ends the command's input, so it finishes.
  const bool closed = close_fd(pipe_fd_);
  const int close_error = errno;
  int status = 0;
  bool given_up = false;
  const pid_t waited = wait_for_command(status, given_up);
  child_ = -1;
  if (given_up) {
    failure_ = quoted(command_) + " was given up";
    return false;
  }
  if (!closed || waited < 0) {
    failure_ = quoted(command_) + ": " + std::strerror(closed ? errno : close_error);
    return false;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  failure_ = quoted(command_) + " " +
             (WIFEXITED(status) ? "exited with status " + std::to_string(WEXITSTATUS(status))
                                : "was ended by signal " + std::to_string(WTERMSIG(status)));
  return false;
}

std::optional<PrinterCharset> printer_charset_named(std::string_view name) {
  if (name == "utf-8") return PrinterCharset::utf8;
  if (name == "cp437") return PrinterCharset::cp437;
  return std::nullopt;
}

bool Utf8Printer::write(const void* data, std::size_t size) {
  const std::string text = cp437_to_utf8({static_cast<const char*>(data), size});
  return to_->write(text.data(), text.size());
}

std::unique_ptr<print::Printer> in_charset(std::unique_ptr<print::Printer> printer,
                                           PrinterCharset charset) {
  if (charset == PrinterCharset::cp437) return printer;
  return std::make_unique<Utf8Printer>(std::move(printer));
}

std::unique_ptr<print::Printer> make_printer(const std::string& destination,
                                             const std::string& data_directory,
                                             const PrinterStyle& style) {
  if (destination.empty()) {
    return in_charset(std::make_unique<FilePrinter>(data_directory + "/" + DEFAULT_PRINTOUT, false),
                      style.charset);
  }
  if (destination[0] == '|') {
    return in_charset(std::make_unique<CommandPrinter>(destination.substr(1)), style.charset);
  }
  if (names_pdf(destination)) {
#if KORVA_HAS_PDF
    return std::make_unique<PdfPrinter>(destination, style.paper.value_or(locale_paper()), "",
                                        data_directory);
#else
    return std::make_unique<NoPdfPrinter>();
#endif
  }
  return in_charset(std::make_unique<FilePrinter>(destination), style.charset);
}

}  // namespace platform
