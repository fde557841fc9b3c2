/*
 * Reads and writes the text file of grading options beside each class file, and keeps the current
 * class's options in memory in step with it. Loading turns a problem with the file into a damage
 * note and falls back to the defaults. While that note stands, setting options is refused, until a
 * later load clears it.
 */
#include "storage/options_file.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "averaging/class_options_state.h"
#include "storage/change_detector.h"
#include "storage/class_files.h"
#include "storage/storage_state.h"

namespace storage {

namespace {

constexpr const char* OPTIONS_SUFFIX = ".options";
constexpr const char* OPTIONS_IGNORED = "OPTIONS IGNORED: ";
constexpr const char* LINE = " LINE ";
constexpr const char* UNREADABLE = " UNREADABLE";
// More than any options file holds; a longer file is not one.
constexpr std::size_t MAX_OPTIONS_FILE = 8192;

}  // namespace

std::string options_file_name(int class_number) {
  // Room for the class file's name alone; the suffix is added in a string, giving
  // "class.3.options" for class 3.
  char name[16];
  class_file_name(class_number, name);
  return name + std::string(OPTIONS_SUFFIX);
}

OptionsFileReading read_options_file(DataDirectory& data, int class_number) {
  OptionsFileReading reading;
  const std::string name = options_file_name(class_number);
  std::string text;
  const DataDirectory::ReadResult read = data.read_whole(name, text, MAX_OPTIONS_FILE);
  // No file: no options.
  if (read.status == DataDirectory::ReadStatus::cannot_open) return reading;
  if (read.status != DataDirectory::ReadStatus::ok) {
    reading.problem = name + ": " + std::strerror(read.error);
    return reading;
  }
  // The read stops at the limit, so a text that fills it may have been cut. A file of exactly 8192
  // bytes is therefore refused too, while 8191 bytes go on to the parser.
  if (text.size() >= MAX_OPTIONS_FILE) {
    // Any line but 0 will do to tell this from a failed read, which load_class_options reports as
    // UNREADABLE.
    reading.line = 1;
    reading.problem = name + ": longer than an options file";
    return reading;
  }
  const averaging::OptionsReading parsed = averaging::read_options_text(text);
  if (parsed.options) {
    reading.options = *parsed.options;
  } else {
    reading.line = parsed.line;
    reading.problem = name + " line " + std::to_string(parsed.line) + ": " + parsed.error;
  }
  return reading;
}

DataDirectory::WriteResult write_options_file(DataDirectory& data, int class_number,
                                              const averaging::GradingOptions& options) {
  const std::string text = averaging::options_text(options);
  return data.write_whole(options_file_name(class_number), text.data(), text.size());
}

void load_class_options(ClassFiles files, averaging::ClassOptionsState& state) {
  const int class_number = files.state.current_class;
  const OptionsFileReading reading = read_options_file(files.data, class_number);
  // With a problem these are the defaults, so options of the class loaded before never carry over.
  state.options = reading.options;
  files.changes.mark_whole(StatePart::grading_options);
  state.damage.clear();
  std::fill(std::begin(state.dropped), std::end(state.dropped), 0);
  std::fill(std::begin(state.missing), std::end(state.missing), 0);
  if (reading.problem) {
    // Line 0: the file is there but could not be read.
    state.damage =
        OPTIONS_IGNORED + options_file_name(class_number) +
        (reading.line == 0 ? std::string(UNREADABLE) : LINE + std::to_string(reading.line));
  }
}

std::optional<std::string> set_class_options(ClassFiles files, averaging::ClassOptionsState& state,
                                             const averaging::GradingOptions& options) {
  // Writing now would replace a file whose contents were never taken in, so it stays as it is for
  // someone to mend.
  if (!state.damage.empty()) return state.damage;
  // Unchanged options cost no write, so a class without a file gets none for being set to the
  // defaults.
  if (options == state.options) return std::nullopt;
  const DataDirectory::WriteResult result =
      write_options_file(files.data, files.state.current_class, options);
  if (result != DataDirectory::WriteResult::ok) return write_failure_text(result);
  state.options = options;
  files.changes.mark_whole(StatePart::grading_options);
  return std::nullopt;
}

}  // namespace storage
