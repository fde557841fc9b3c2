/*
 * Finds an equivalents table by its index through an array of member pointers, whose order must
 * match the numbering in the header. The selector is even and the caller adds the direction: 2 + 1
 * is the disk's percent-to-letter table. An index must lie within 0 to 5.
 */
#include "averaging/equivalents_tables.h"

#include "storage/storage_state.h"

namespace averaging {

namespace {

using storage::DiskEquivalents;
using storage::EquivalentsTable;

constexpr EquivalentsTable DiskEquivalents::*TABLES[] = {
    &DiskEquivalents::standard_letter_to_percent, &DiskEquivalents::standard_percent_to_letter,
    &DiskEquivalents::disk_letter_to_percent,     &DiskEquivalents::disk_percent_to_letter,
    &DiskEquivalents::class_letter_to_percent,    &DiskEquivalents::class_percent_to_letter,
};

constexpr int SELECT_STANDARD = 0;
constexpr int SELECT_DISK = 2;

}  // namespace

EquivalentsTable& equivalents_table(DiskEquivalents& equivalents, int index) {
  return equivalents.*TABLES[index];
}

const EquivalentsTable& equivalents_table(const DiskEquivalents& equivalents, int index) {
  return equivalents.*TABLES[index];
}

int equivalents_selector(const storage::StorageState& storage) {
  // The class flag is tested first and so outranks the disk's.
  if (storage.record.own_equivalents.get() == 1) return CLASS_EQUIVALENTS;
  // disk_customised() is a non-const accessor; the flag is read directly.
  if (storage.equivalents.standard_letter_to_percent.trailing.get() == 1) return SELECT_DISK;
  return SELECT_STANDARD;
}

}  // namespace averaging
