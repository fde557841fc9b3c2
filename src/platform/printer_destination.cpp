#include "platform/printer_destination.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "platform/cp437.h"
#include "platform/fd_writes.h"
#include "platform/pdf_printer.h"

extern char** environ;

namespace platform {

namespace {

constexpr const char* DEFAULT_PRINTOUT = "printout.txt";
constexpr const char* SHELL = "/bin/sh";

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

bool FilePrinter::begin_job() {
  close_fd(fd_);
  fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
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
    return in_charset(std::make_unique<FilePrinter>(data_directory + "/" + DEFAULT_PRINTOUT),
                      style.charset);
  }
  if (destination[0] == '|') {
    return in_charset(std::make_unique<CommandPrinter>(destination.substr(1)), style.charset);
  }
  if (names_pdf(destination)) {
    return std::make_unique<PdfPrinter>(destination, style.paper.value_or(locale_paper()));
  }
  return in_charset(std::make_unique<FilePrinter>(destination), style.charset);
}

}  // namespace platform
