/*
 * Reads the whole history text, filters it and writes each matching line with a newline after it.
 */
#include "cli/history_command.h"

#include "history/history_file.h"
#include "platform/posix_data_directory.h"

namespace cli {

int run_history(const std::string& dir, const history::Filter& filter, std::ostream& out) {
  platform::PosixDataDirectory data(dir);
  const std::string text = history::read_history(data);
  for (const std::string_view line : history::matching_lines(text, filter)) {
    // Written by length, because a string_view need not end in a null byte.
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    out.put('\n');
  }
  return 0;
}

}  // namespace cli
