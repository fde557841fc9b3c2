#include "storage/data_lock.h"

#include <cstring>
#include <filesystem>

namespace storage {

namespace {

// The folder as a refusal names it: by its absolute path, so that "." or a
// relative name says which folder is meant.
std::string absolute_name(const std::string& directory) {
  std::error_code failed;
  const std::filesystem::path path = std::filesystem::weakly_canonical(directory, failed);
  return failed || path.empty() ? directory : path.string();
}

}  // namespace

DataLock lock_data_directory(DataDirectory& data, const std::string& given_directory) {
  const std::string directory = absolute_name(given_directory);
  DataDirectory::LockAttempt attempt = data.lock(LOCK_FILE);
  DataLock result;
  if (attempt.lock) {
    result.lock = std::move(attempt.lock);
  } else if (attempt.error != 0) {
    result.refusal = "cannot lock " + directory + " (" + std::strerror(attempt.error) +
                     "); korva writes only to a data directory it can lock";
  } else {
    result.refusal = directory + " is in use by another korva";
    if (attempt.holder != 0) result.refusal += " (process " + std::to_string(attempt.holder) + ")";
  }
  return result;
}

}  // namespace storage
