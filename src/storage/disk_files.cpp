/*
 * Fills all six equivalents tables with the same built-in percentages and clears their trailing
 * words, so no setting starts switched on.
 */
#include "storage/disk_files.h"

#include <initializer_list>

namespace storage {

DiskEquivalents built_in_disk_equivalents() {
  static constexpr std::int16_t BUILT_IN[EQUIVALENTS_COUNT] = {1000, 960, 930, 890, 860, 830, 790,
                                                               760,  730, 690, 660, 630, 590};
  DiskEquivalents eq{};
  for (EquivalentsTable* table :
       {&eq.standard_letter_to_percent, &eq.standard_percent_to_letter, &eq.disk_letter_to_percent,
        &eq.disk_percent_to_letter, &eq.class_letter_to_percent, &eq.class_percent_to_letter}) {
    // Values are tenths of a percent: 1000 is 100.0 for A+, 590 is 59.0 for F.
    for (int i = 0; i < EQUIVALENTS_COUNT; ++i) table->values[i].set(BUILT_IN[i]);
    table->trailing.set(0);
  }
  return eq;
}

}  // namespace storage
