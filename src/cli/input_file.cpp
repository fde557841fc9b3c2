/*
 * Reads a command's input file into memory up to a size limit, and reports files that cannot be
 * read or imported. Messages go to the given stream, and the return value tells the caller whether
 * to go on.
 */
#include "cli/input_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "cli/exit_codes.h"
#include "platform/printable_text.h"

namespace cli {

namespace {

constexpr std::size_t MAX_INPUT_FILE = 1 << 20;

}  // namespace

bool read_input_file(const std::string& path, const char* what, std::string& text,
                     std::ostream& err) {
  const auto unreadable = [&] {
    // Falls back to a general input error when the failed stream operation left errno at zero.
    err << "korva: cannot read '" << path << "': " << std::strerror(errno != 0 ? errno : EIO)
        << "\n";
    return false;
  };
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) return unreadable();
  // One byte over the limit is requested: a file of 1048576 bytes passes, while getting 1048577
  // shows it is too large without reading further.
  text.resize(MAX_INPUT_FILE + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer sets the stream's eof and fail bits, so only bad() marks a real
  // read error.
  if (in.bad()) return unreadable();
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > MAX_INPUT_FILE) {
    err << "korva: '" << path << "' is larger than 1 MB, too large for " << what << "\n";
    return false;
  }
  return true;
}

int not_imported(const std::string& path, const std::vector<std::string>& problems,
                 std::ostream& err) {
  err << "korva: nothing written; " << platform::quoted(path) << " cannot be imported:\n";
  for (const std::string& problem : problems) err << "  " << problem << "\n";
  return EXIT_FAILED;
}

}  // namespace cli
