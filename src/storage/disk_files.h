#pragma once
#include <cstddef>
#include <cstdint>

#include "storage/class_record.h"

namespace storage {

inline constexpr const char* CLASS_DIRECTORY_FILE = "clsdir";
inline constexpr const char* DISK_EQUIVALENTS_FILE = "diskeq";
inline constexpr int MAX_CLASSES = 20;

// The names of classes 1..21 (21 is kept but never used), 441 bytes.
struct ClassDirectory {
  char entries[21][21];
  char* entry(int class_number) { return entries[class_number - 1]; }
  const char* entry(int class_number) const { return entries[class_number - 1]; }
};
inline constexpr std::size_t CLASS_DIRECTORY_SIZE = 441;
static_assert(sizeof(ClassDirectory) == CLASS_DIRECTORY_SIZE);

// 13 percentages (tenths) for A+ .. F and one trailing word.
struct EquivalentsTable {
  Le16 values[EQUIVALENTS_COUNT];
  Le16 trailing;
};
static_assert(sizeof(EquivalentsTable) == 28);

// The disk equivalents, 168 bytes: three sets of (letter-to-percent,
// percent-to-letter) tables. Some trailing words carry settings.
struct DiskEquivalents {
  EquivalentsTable standard_letter_to_percent;  // trailing: disk-customised flag
  EquivalentsTable standard_percent_to_letter;  // trailing: saved averaging mode
  EquivalentsTable disk_letter_to_percent;      // trailing: unused
  EquivalentsTable disk_percent_to_letter;      // trailing: unused
  EquivalentsTable class_letter_to_percent;     // working copy of the class's tables
  EquivalentsTable class_percent_to_letter;

  Le16& disk_customised() { return standard_letter_to_percent.trailing; }
  Le16& saved_averaging_mode() { return standard_percent_to_letter.trailing; }
};
inline constexpr std::size_t DISK_EQUIVALENTS_SIZE = 168;
static_assert(sizeof(DiskEquivalents) == DISK_EQUIVALENTS_SIZE);
static_assert(offsetof(DiskEquivalents, standard_letter_to_percent) == 0);
static_assert(offsetof(DiskEquivalents, standard_percent_to_letter) == 28);
static_assert(offsetof(DiskEquivalents, disk_letter_to_percent) == 56);
static_assert(offsetof(DiskEquivalents, disk_percent_to_letter) == 84);
static_assert(offsetof(DiskEquivalents, class_letter_to_percent) == 112);
static_assert(offsetof(DiskEquivalents, class_percent_to_letter) == 140);

// 1000, 960, ... 590 in all six tables; every trailing word 0.
DiskEquivalents built_in_disk_equivalents();

}  // namespace storage
