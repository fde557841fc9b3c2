#pragma once
#include <memory>
#include <string>

#include "storage/data_directory.h"

namespace storage {

// The file whose lock makes the program, import-roster and report the only
// writer of a data directory.
inline constexpr const char* LOCK_FILE = "lock";

struct DataLock {
  std::unique_ptr<DataDirectory::Lock> lock;
  std::string refusal;  // when not taken: why, for standard error
};

// Take the writer lock of the data directory (shown in a refusal by the
// absolute path of directory), without waiting.
DataLock lock_data_directory(DataDirectory& data, const std::string& directory);

}  // namespace storage
