/*
 * Lists the data files by name: those of the whole disk first, then for each class from 1 to
 * MAX_CLASSES the class file with its options and identities files.
 */
#include "storage/snapshot_files.h"

#include "storage/class_files.h"
#include "storage/disk_files.h"
#include "storage/identities_file.h"
#include "storage/options_file.h"
#include "sync/conflicts_file.h"

namespace storage {

std::vector<std::string> disk_files() {
  return {CLASS_DIRECTORY_FILE, DISK_EQUIVALENTS_FILE, syncing::CONFLICTS_FILE};
}

std::vector<std::string> class_files(int class_number) {
  char name[16];
  class_file_name(class_number, name);
  return {name, options_file_name(class_number), identities_file_name(class_number)};
}

std::vector<std::string> snapshot_files() {
  std::vector<std::string> names = disk_files();
  for (int n = 1; n <= MAX_CLASSES; ++n) {
    // The list lives until the loop ends, so its names can be moved out.
    for (std::string& name : class_files(n)) names.push_back(std::move(name));
  }
  return names;
}

}  // namespace storage
