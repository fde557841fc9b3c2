/*
 * Tests one history line against a filter's class and first day; a condition left unset passes.
 */
#include "history/history_filter.h"

namespace history {

bool in_class_and_days(const EntryView& entry, const Filter& filter) {
  if (filter.class_number != 0 && class_of(entry.class_field) != filter.class_number) return false;
  // Compares only as many characters as since has, so a time within the day "2024-03-05" equals it
  // and passes.
  return filter.since.empty() || entry.when.substr(0, filter.since.size()) >= filter.since;
}

}  // namespace history
