/*
 * Checks values given on the command line and answers a problem as text, where an empty string
 * means success. The printer options change the caller's style only once the value is recognised;
 * the directory check only asks the system.
 */
#include "platform/command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/printable_text.h"

namespace platform {

std::string apply_printer_style_option(std::string_view name, std::string_view value,
                                       PrinterStyle& style) {
  if (name == "--paper") {
    const std::optional<Paper> paper = paper_named(value);
    if (!paper) return "option '--paper' must be a4 or letter, not " + quoted(value);
    style.paper = paper;
    return {};
  }
  // Any name but --paper is treated as --printer-charset, so callers must pass only those two.
  const std::optional<PrinterCharset> charset = printer_charset_named(value);
  if (!charset) return "option '--printer-charset' must be utf-8 or cp437, not " + quoted(value);
  style.charset = *charset;
  return {};
}

std::string data_directory_problem(const std::string& directory, DirectoryUse use) {
  struct stat status {};
  int reason = 0;
  if (::stat(directory.c_str(), &status) != 0) {
    reason = errno;
  } else if (!S_ISDIR(status.st_mode)) {
    // stat succeeded here and set no errno, so the reason is supplied by hand.
    reason = ENOTDIR;
  } else if (::access(directory.c_str(), use == DirectoryUse::write ? W_OK | X_OK : R_OK | X_OK) !=
             0) {
    reason = errno;
  }
  if (reason == 0) return {};
  return "cannot use data directory " + quoted(directory) + ": " + std::strerror(reason);
}

}  // namespace platform
