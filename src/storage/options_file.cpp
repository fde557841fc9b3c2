#include "storage/options_file.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "app.h"
#include "screen/message_line.h"
#include "storage/change_detector.h"
#include "storage/class_files.h"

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
  if (text.size() >= MAX_OPTIONS_FILE) {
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

void load_class_options(App& app) {
  averaging::ClassOptionsState& state = app.class_options;
  const OptionsFileReading reading = read_options_file(app.data, app.storage.current_class);
  state.options = reading.options;
  app.changes.mark_whole(StatePart::grading_options);
  state.damage.clear();
  std::fill(std::begin(state.dropped), std::end(state.dropped), 0);
  std::fill(std::begin(state.missing), std::end(state.missing), 0);
  if (reading.problem) {
    // Line 0: the file is there but could not be read.
    state.damage = OPTIONS_IGNORED + options_file_name(app.storage.current_class) +
                   (reading.line == 0 ? std::string(UNREADABLE)
                                      : LINE + std::to_string(reading.line));
    screen::show_message(app, state.damage.c_str());
  }
}

bool set_class_options(App& app, const averaging::GradingOptions& options) {
  averaging::ClassOptionsState& state = app.class_options;
  if (!state.damage.empty()) {
    screen::show_message(app, state.damage.c_str());
    return false;
  }
  if (options == state.options) return true;
  const DataDirectory::WriteResult result =
      write_options_file(app.data, app.storage.current_class, options);
  if (result != DataDirectory::WriteResult::ok) {
    show_write_failure(app, result);
    return false;
  }
  state.options = options;
  app.changes.mark_whole(StatePart::grading_options);
  return true;
}

}  // namespace storage
