#pragma once
#include <sys/types.h>

#include <memory>
#include <string>

#include "print/printer.h"

namespace platform {

// A file or device, opened for appending (created if missing) for each job.
class FilePrinter : public print::Printer {
 public:
  explicit FilePrinter(std::string path) : path_(std::move(path)) {}
  ~FilePrinter() override;
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  bool begin_job() override;
  bool write(const void* data, std::size_t size) override;
  bool end_job() override;
  std::string failure() const override { return failure_; }

 private:
  // Records why, with the system's reason; always false.
  bool fail(const char* what);

  std::string path_;
  int fd_ = -1;
  std::string failure_;
};

// A command run by /bin/sh -c for each job, the report on its standard input;
// its output is discarded so it cannot disturb the screen. A job fails when
// the command cannot be started, stops reading, or exits other than with 0.
class CommandPrinter : public print::Printer {
 public:
  explicit CommandPrinter(std::string command) : command_(std::move(command)) {}
  ~CommandPrinter() override;
  CommandPrinter(const CommandPrinter&) = delete;
  CommandPrinter& operator=(const CommandPrinter&) = delete;

  bool begin_job() override;
  bool write(const void* data, std::size_t size) override;
  bool end_job() override;
  std::string failure() const override { return failure_; }

 private:
  std::string command_;
  int pipe_fd_ = -1;
  pid_t child_ = -1;
  std::string failure_;
};

// The printer a --printer value names: "|command" or a path; empty means the
// file printout.txt in the data directory.
std::unique_ptr<print::Printer> make_printer(const std::string& destination,
                                             const std::string& data_directory);

}  // namespace platform
