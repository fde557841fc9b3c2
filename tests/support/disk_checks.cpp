/*
 * Lists leftover temporary files first, then holds clsdir, diskeq and the numbered class files
 * against lists of sizes they may have, returning one line of text per misfit. Only names and
 * sizes are looked at; no content is read.
 */
#include "support/disk_checks.h"

#include <algorithm>
#include <filesystem>

#include "storage/class_files.h"
#include "storage/class_record.h"
#include "storage/disk_files.h"

namespace testing_support {

namespace {

constexpr std::size_t COPY_ROSTER_EXTRA = 4;

bool is_save_temporary(const std::string& name) {
  // At least six characters are needed, so ".a.tmp" counts and a file named just ".tmp" does not.
  return name.size() > 5 && name.front() == '.' && name.ends_with(".tmp");
}

std::string size_problem(const std::string& name, std::uintmax_t size) {
  return name + " has " + std::to_string(size) + " bytes";
}

}  // namespace

std::vector<std::string> disk_problems(const std::string& directory,
                                       const std::map<int, std::size_t>& seeded_sizes) {
  namespace fs = std::filesystem;
  std::vector<std::string> problems;
  std::error_code error;
  // With the error_code constructor, a directory that cannot be opened gives an empty loop instead
  // of an exception.
  for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file(error) && is_save_temporary(name))
      problems.push_back("temporary file " + name + " left behind");
  }
  auto check = [&](const std::string& name, std::vector<std::uintmax_t> sane) {
    const fs::path path = fs::path(directory) / name;
    // A missing file is no problem: a class need not have been saved.
    if (!fs::exists(path, error)) return;
    if (!fs::is_regular_file(path, error)) return;  // an odd file a test put there
    const std::uintmax_t size = fs::file_size(path, error);
    if (std::find(sane.begin(), sane.end(), size) == sane.end()) {
      problems.push_back(size_problem(name, size));
    }
  };
  check(storage::CLASS_DIRECTORY_FILE, {0, storage::CLASS_DIRECTORY_SIZE});
  check(storage::DISK_EQUIVALENTS_FILE, {0, storage::DISK_EQUIVALENTS_SIZE});
  for (int n = 1; n <= storage::MAX_CLASSES; ++n) {
    std::vector<std::uintmax_t> sane = {0, storage::RECORD_SIZE,
                                        storage::RECORD_SIZE + COPY_ROSTER_EXTRA};
    // A file seeded shorter than the record may keep its size or have grown to the record. For one
    // seeded longer, the two entries are the same.
    if (const auto seeded = seeded_sizes.find(n); seeded != seeded_sizes.end()) {
      sane.push_back(seeded->second);
      sane.push_back(std::max(seeded->second, storage::RECORD_SIZE));
    }
    char name[16];
    storage::class_file_name(n, name);
    check(name, sane);
  }
  return problems;
}

}  // namespace testing_support
