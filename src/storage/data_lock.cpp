/*
 * Turns one attempt at the lock file into either a held lock or a sentence saying why there is
 * none.
 */
#include "storage/data_lock.h"

#include <cstring>

namespace storage {

DataLock lock_data_directory(DataDirectory& data, const std::string& directory) {
  DataDirectory::LockAttempt attempt = data.lock(LOCK_FILE);
  DataLock result;
  if (attempt.lock) {
    result.lock = std::move(attempt.lock);
  } else if (attempt.error != 0) {
    result.refusal = "cannot lock " + directory + " (" + std::strerror(attempt.error) +
                     "); korva writes only to a data directory it can lock";
  } else {
    // Neither a lock nor an errno: another process holds it, named only when its number is known.
    result.refusal = directory + " is in use by another korva";
    if (attempt.holder != 0) result.refusal += " (process " + std::to_string(attempt.holder) + ")";
  }
  return result;
}

}  // namespace storage
