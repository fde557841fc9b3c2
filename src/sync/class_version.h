#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "averaging/grading_options.h"
#include "storage/class_identities.h"
#include "storage/class_record.h"

namespace syncing {

// One version of a class as its three files hold it (class.N, class.N.ids
// and class.N.options), for merging and comparing: the sidecars keep a mark
// for each student slot (an identity, whether the student has left), which
// goes wherever the student goes.
struct ClassVersion {
  storage::ClassRecord record{};
  std::string tail;             // the class file's bytes after the record, kept as they are
  bool has_identities = false;  // an identities file belongs to the version
  storage::ClassIdentities identities{};
  std::vector<std::string> context;  // the identities file's lines after the assignments
  bool has_options = false;          // an options file belongs to the version
  averaging::GradingOptions options;
};

// A class file's bytes read the way the program loads them (an empty file
// is a new record, a short one of the older length fills the start of one).
// Why they are not a class file's, when they are not.
std::optional<std::string> read_class_file(std::string_view bytes, ClassVersion& version);
// An identities file's bytes; why they cannot be read, when they cannot.
std::optional<std::string> read_identities_file(std::string_view bytes, ClassVersion& version);

// An options file's bytes (empty: a class without options); why they cannot
// be read, when they cannot.
std::optional<std::string> read_options_file(std::string_view bytes, ClassVersion& version);

// The files' bytes as the program would save them.
std::string class_file_bytes(const ClassVersion& version);
std::string identities_file_bytes(const ClassVersion& version);
std::string options_file_bytes(const ClassVersion& version);

}  // namespace syncing
