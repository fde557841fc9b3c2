#pragma once
#include <cstdint>

#include "averaging/grade_values.h"
#include "averaging/grading_options.h"
#include "storage/class_record.h"

// The averages of a class as a function of its record and the averaging
// settings; nothing here shows, prints or stores anything.
namespace averaging {

// The assignments a term averages: term 0 all of them, term t those from
// the (t-1)th to the tth boundary (1, every title beginning with the term
// marker, the last assignment).
struct TermRange {
  // False when the class has fewer terms; first and last then mean nothing.
  bool exists = true;
  // A class without assignments gets 1..2 and no message naming its range.
  bool named = false;
  std::int16_t first = 1;
  std::int16_t last = 2;
};
TermRange term_range(const storage::ClassRecord& record, int term);

// Everything the averages depend on.
struct AverageInputs {
  const storage::ClassRecord& record;
  GradeScale scale;
  std::int16_t first;  // the averaging range
  std::int16_t last;
  // The class's options; the defaults average as a class without them.
  GradingOptions options{};
  // Today's day number (due_dates.h), for the blanks that are missing work;
  // UNKNOWN_DAY makes none missing.
  std::int32_t today = 0;
};

enum class AverageRefusal {
  none,
  // An assignment of the range has 0 possible points; every average is 0.
  zero_points,
  // A letter grade under points averaging; every average is 0 and the
  // caller abandons its work.
  letter_under_points,
};

struct AverageResult {
  AverageRefusal refusal = AverageRefusal::none;
  int zero_points_assignment = 0;
  // By student; 0 holds the class average. Tenths of a percent, or -1 for
  // an error, -2 for nothing to grade.
  std::int16_t averages[storage::MAX_STUDENTS + 1] = {};
  // Points averaging only: whole points.
  std::int32_t possible_points_totals[storage::MAX_STUDENTS + 1] = {};
  std::int32_t score_points_totals[storage::MAX_STUDENTS + 1] = {};
  // By student: the grades dropped, bit a - 1 for assignment a.
  std::uint64_t dropped[storage::MAX_STUDENTS + 1] = {};
  // By student: the blanks counted as missing work, bit a - 1 for assignment a.
  std::uint64_t missing[storage::MAX_STUDENTS + 1] = {};
  bool operator==(const AverageResult&) const = default;
};

AverageResult compute_averages(const AverageInputs& inputs);

}  // namespace averaging
