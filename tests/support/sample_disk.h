#pragma once
#include <cstddef>
#include <map>
#include <string>

#include "storage/class_record.h"

namespace testing_support {

// A class of the given size: numbered, named students with secret codes,
// dated and titled assignments (every fifth one a term marker) and a mix of
// every kind of grade text.
storage::ClassRecord sample_class(int students, int assignments, int variant);

// A disk worth exercising: named classes in clsdir, the built-in diskeq and
// class files of several kinds (full, small, in the older 17,051-byte form,
// with a tail beyond the record, empty). Returns the size each class file
// was written with, by class number.
std::map<int, std::size_t> write_sample_disk(const std::string& directory);

// A fresh directory that a test owns; under /dev/shm when there is one, so
// that the many flushed saves of a long test cost little. Removed with its
// content at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace testing_support
