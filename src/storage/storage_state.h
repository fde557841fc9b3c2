#pragma once
#include <cstdint>
#include <string>

#include "storage/class_identities.h"
#include "storage/class_record.h"
#include "storage/disk_files.h"

namespace storage {

struct StorageState {
  ClassRecord record{};
  // Which school system records the current class, its students and its
  // assignments stand for; moved with the record's slots.
  ClassIdentities identities{};
  IdentitiesFile identities_file;
  ClassDirectory directory{};
  DiskEquivalents equivalents = built_in_disk_equivalents();
  int current_class = 1;
  // The class list of F3 and the roster utilities: the highlighted class
  // and the class on its first line (1 or 11), kept between uses.
  std::int16_t list_cursor = 1;
  std::int16_t list_window_start = 1;
  // The last data file that was there but could not be read, and the
  // errno; empty while every read succeeded. Read by the start-up and the
  // commands without a screen to say what went wrong.
  std::string unreadable_file;
  int unreadable_error = 0;
  // The current class's file could be read but not written when it was
  // loaded; the record as it was then, to tell whether there is anything
  // to save.
  bool class_read_only = false;
  ClassRecord loaded_record{};
  // The last save of the current class failed (cleared by a load and by a
  // save that succeeds).
  bool save_failed = false;
};

}  // namespace storage
