#pragma once
#include "storage/class_record.h"
#include "storage/disk_files.h"

namespace storage {

struct StorageState {
  ClassRecord record{};
  ClassDirectory directory{};
  DiskEquivalents equivalents = built_in_disk_equivalents();
  int current_class = 1;
};

}  // namespace storage
