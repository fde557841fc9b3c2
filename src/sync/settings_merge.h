#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "averaging/grading_options.h"
#include "sync/conflict.h"

// The three-way merges of the files beside the classes: the class
// directory, the disk equivalents and a class's grading options, field by
// field as the classes merge.
namespace syncing {

struct FileMerge {
  std::string merged;  // the file's bytes, as the program would save them
  std::vector<Conflict> conflicts;
  std::optional<std::string> problem;  // why the versions cannot be merged
};

// clsdir: each class's name is a field.
FileMerge merge_class_directory(std::string_view base, std::string_view ours,
                                std::string_view theirs);
// diskeq: each value of the tables the teacher edits, the choice of the
// disk's equivalents and the averaging mode are fields.
FileMerge merge_disk_equivalents(std::string_view base, std::string_view ours,
                                 std::string_view theirs);
// A class's grading options: what a blank counts, the lowest grades
// dropped, the categories with their weights, the rounding, when blanks
// become missing work, and each assignment's category. The marks of the
// students who left are ours; they go with the students (merge_class).
struct OptionsMerge {
  averaging::GradingOptions merged;
  std::vector<Conflict> conflicts;
};
OptionsMerge merge_option_fields(int class_number, const averaging::GradingOptions& base,
                                 const averaging::GradingOptions& ours,
                                 const averaging::GradingOptions& theirs);
// class.N.options alone, as a merge without the class file does it: the
// fields as above, the marks of the students who left by slot. An empty
// version is a class without options.
FileMerge merge_grading_options(int class_number, std::string_view base, std::string_view ours,
                                std::string_view theirs);

// The options with one of those fields (a conflict's field) set to a
// value as a conflict records it; nothing when that cannot be (a category
// the options lack).
std::optional<averaging::GradingOptions> with_option(const averaging::GradingOptions& options,
                                                     const std::string& field,
                                                     const std::string& value);

// How many of those fields differ between two versions of a file; a
// damaged options file counts as one.
int class_directory_differences(std::string_view before, std::string_view after);
int disk_equivalents_differences(std::string_view before, std::string_view after);
int grading_options_differences(std::string_view before, std::string_view after);

}  // namespace syncing
