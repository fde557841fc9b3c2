#pragma once
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/paper_size.h"
#include "print/printer.h"

namespace platform {

// What a printer that takes text gets for the code page's letters and box
// characters: UTF-8, as terminals and spoolers expect, or the code page 437
// bytes themselves for a device that wants them. ASCII is the same in both.
enum class PrinterCharset { utf8, cp437 };

// "utf-8" or "cp437".
std::optional<PrinterCharset> printer_charset_named(std::string_view name);

// How reports are printed, beyond where to.
struct PrinterStyle {
  PrinterCharset charset = PrinterCharset::utf8;
  // For a PDF; nothing means the locale's paper.
  std::optional<Paper> paper;
};

// A file or device, opened for appending (created if missing) for each job.
// A path the user named may be a symbolic link (to a device, say); the
// default printout in the data folder must not be, so that a link there
// cannot send reports elsewhere.
class FilePrinter : public print::Printer {
 public:
  explicit FilePrinter(std::string path, bool follow_links = true)
      : path_(std::move(path)), follow_links_(follow_links) {}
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
  bool follow_links_;
  int fd_ = -1;
  std::string failure_;
};

// A command run by /bin/sh -c for each job, the report on its standard input;
// its output is discarded so it cannot disturb the screen. A job fails when
// the command cannot be started, stops reading, or exits other than with 0.
// While the command does not take the report or does not end, the give-up
// check is asked; a job given up ends the command.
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
  // Waits for the command to end, asking the give-up check meanwhile; a
  // command given up is ended, and given_up set.
  pid_t wait_for_command(int& status, bool& given_up);
  // Ends the command at once, after a job was given up while writing.
  void end_command();

  std::string command_;
  int pipe_fd_ = -1;
  pid_t child_ = -1;
  std::string failure_;
};

// Hands another printer's bytes on with the code page's characters above
// ASCII as UTF-8.
class Utf8Printer : public print::Printer {
 public:
  explicit Utf8Printer(std::unique_ptr<print::Printer> to) : to_(std::move(to)) {}
  bool begin_job() override { return to_->begin_job(); }
  bool write(const void* data, std::size_t size) override;
  bool end_job() override { return to_->end_job(); }
  std::string failure() const override { return to_->failure(); }
  void while_waiting(GiveUp give_up) override { to_->while_waiting(std::move(give_up)); }

 private:
  std::unique_ptr<print::Printer> to_;
};

// A printer of text in the character set.
std::unique_ptr<print::Printer> in_charset(std::unique_ptr<print::Printer> printer,
                                           PrinterCharset charset);

// The printer a --printer value names: "|command", a path ending in ".pdf"
// (a PdfPrinter), or another path; empty means the file printout.txt in the
// data directory.
std::unique_ptr<print::Printer> make_printer(const std::string& destination,
                                             const std::string& data_directory,
                                             const PrinterStyle& style = {});

}  // namespace platform
