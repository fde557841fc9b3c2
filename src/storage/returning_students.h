#pragma once
#include <bitset>
#include <string_view>

#include "storage/class_identities.h"
#include "storage/class_record.h"

namespace storage {

// Where the students of a class stood in an earlier record of it: a
// student's row there is the row of the same identity, else a row without
// one that holds the same name (the blanks after a name do not count).
// Each earlier row is given to one student only, the first who asks.
class ReturningStudents {
 public:
  // The records are kept by reference and must outlive this.
  ReturningStudents(const ClassRecord& earlier, const ClassIdentities& earlier_ids);
  // The earlier row of the student with this identity (empty: none) and
  // name (code page 437, without the blanks after it), taken for it; 0 when
  // the student was in none.
  int take(std::string_view id, std::string_view name);
  // Gives an earlier row to the student already known to have been there.
  void keep(int row) { taken_[static_cast<std::size_t>(row)] = true; }

 private:
  const ClassRecord& earlier_;
  const ClassIdentities& ids_;
  std::bitset<MAX_STUDENTS + 1> taken_;
};

// A name slot without the blanks after it, up to its terminator.
std::string_view name_without_blanks(const char (&slot)[21]);

}  // namespace storage
