#pragma once
#include <string>

namespace storage {

struct StorageState;

// Why a data file that is there could not be read, from the errno of the
// failed read, as a person reads it: the system's reason, or what the name
// is instead of a file ("Is a directory", "Is a symbolic link", "Not a
// regular file").
std::string read_problem(int error);

// The message line's note of the last file that could not be read
// ("CANNOT READ class.2: PERMISSION DENIED"), at most 44 characters.
std::string unreadable_message(const StorageState& state);

}  // namespace storage
