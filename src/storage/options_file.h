#pragma once
#include <optional>
#include <string>

#include "averaging/grading_options.h"
#include "storage/class_files.h"
#include "storage/data_directory.h"

namespace averaging {
struct ClassOptionsState;
}

// The grading options of a class, kept in a small text file beside its
// class file ("class.3.options"), so that the class files keep their layout.
namespace storage {

std::string options_file_name(int class_number);

struct OptionsFileReading {
  averaging::GradingOptions options;  // the defaults unless read
  // Set when the file is there but cannot be used: the file, the line and
  // why ("class.3.options line 4: drop must be 0 to 9").
  std::optional<std::string> problem;
  int line = 0;  // 0 when the file could not be read at all
};
// A missing file is a class without options.
OptionsFileReading read_options_file(DataDirectory& data, int class_number);
DataDirectory::WriteResult write_options_file(DataDirectory& data, int class_number,
                                              const averaging::GradingOptions& options);

// Read the current class's options into state; a damaged file leaves the
// class without options, with the message line's note of it in
// state.damage.
void load_class_options(ClassFiles files, averaging::ClassOptionsState& state);
// Make these the current class's options and write its options file.
// What the message line says when the file cannot be written (the options
// are then in force for this session only) or is damaged (nothing
// changes); nothing when they were set.
std::optional<std::string> set_class_options(ClassFiles files, averaging::ClassOptionsState& state,
                                             const averaging::GradingOptions& options);

}  // namespace storage
