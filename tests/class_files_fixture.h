#pragma once
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "storage/class_record.h"
#include "storage/data_lock.h"
#include "storage/disk_files.h"
#include "support/test_app.h"

namespace testing_support {

// A new class record as the program starts one.
inline storage::ClassRecord new_class_record() {
  storage::ClassRecord record;
  storage::clear_to_new_record(
      record, storage::built_in_disk_equivalents().standard_letter_to_percent.values);
  return record;
}

// Clears the whole slot first, so no old bytes stay behind a shorter text, and copies at most N -
// 1 characters so that a NUL always follows. "abcd" in a slot of 4 becomes "abc".
template <std::size_t N>
void put(char (&slot)[N], const std::string& text) {
  std::memset(slot, 0, N);
  std::memcpy(slot, text.data(), std::min(text.size(), N - 1));
}

// Takes the size explicitly, because the data holds NUL bytes that would end a C string.
inline std::string bytes_of(const void* data, std::size_t size) {
  return std::string(static_cast<const char*>(data), size);
}

inline void write_class_file(const TempDir& dir, int n, const storage::ClassRecord& record) {
  dir.write("class." + std::to_string(n), bytes_of(&record, sizeof record));
}

// A file shorter than the record leaves the rest at the new-record defaults; bytes beyond the
// record are dropped.
inline storage::ClassRecord read_class_file(const TempDir& dir, int n) {
  storage::ClassRecord record = new_class_record();
  const std::string bytes = dir.read("class." + std::to_string(n));
  std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
  return record;
}

// clsdir with the given class names.
inline void write_class_directory(const TempDir& dir, const std::map<int, std::string>& names) {
  storage::ClassDirectory directory{};
  // Class numbers start at 1 and entries at 0, so class 10 goes to entries[9].
  for (const auto& [n, name] : names) put(directory.entries[n - 1], name);
  dir.write("clsdir", bytes_of(&directory, sizeof directory));
}

inline void write_averaging_mode(const TempDir& dir, int mode) {
  storage::DiskEquivalents eq = storage::built_in_disk_equivalents();
  eq.saved_averaging_mode().set(static_cast<std::int16_t>(mode));
  dir.write("diskeq", bytes_of(&eq, sizeof eq));
}

// Every file of the directory and its bytes, to show that nothing changed.
// The writer lock, which a command that may write takes before it reads
// and which holds only who held it last, is left out.
inline std::map<std::string, std::string> all_files(const TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    const std::string name = std::filesystem::relative(entry.path(), dir.path()).string();
    if (entry.is_regular_file() && name != storage::LOCK_FILE) {
      files[name] = dir.read(name);
    }
  }
  return files;
}

}  // namespace testing_support
