#pragma once
#include "storage/disk_files.h"

namespace storage {
struct StorageState;
}

namespace averaging {

// The six tables of the disk equivalents by index: 0/1 standard, 2/3
// disk-customised, 4/5 the active class; even letter-to-percent, odd
// percent-to-letter. The equivalents selector plus 0 or 1 picks a table.
inline constexpr int LETTER_TO_PERCENT = 0;
inline constexpr int PERCENT_TO_LETTER = 1;
inline constexpr int CLASS_EQUIVALENTS = 4;

// 0 standard, 2 disk-customised, 4 the class's own equivalents: by the
// current class's flag, else the disk's.
int equivalents_selector(const storage::StorageState& storage);
storage::EquivalentsTable& equivalents_table(storage::DiskEquivalents& equivalents, int index);
const storage::EquivalentsTable& equivalents_table(const storage::DiskEquivalents& equivalents,
                                                   int index);

}  // namespace averaging
