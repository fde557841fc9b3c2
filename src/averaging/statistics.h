#pragma once
#include <cstdint>

#include "averaging/average_computation.h"
#include "averaging/grade_values.h"
#include "storage/class_record.h"
#include "storage/disk_files.h"

// How a class did, as figures: on one assignment, or over the students'
// averages. A function of the record and the settings; nothing is shown.
namespace averaging {

inline constexpr int LETTER_COUNT = storage::EQUIVALENTS_COUNT;

enum class StatisticsRefusal {
  none,
  no_assignments,       // the class has no assignment in use
  no_such_term,         // the selected term is beyond the class's terms
  zero_points,          // an assignment of the range has 0 possible points
  letter_under_points,  // a letter grade under points averaging
};

// Every figure is in tenths of a percent of the possible points and taken
// over the counted values only. The mean and the median of an even count
// round halves up; the standard deviation divides by the count.
struct Statistics {
  StatisticsRefusal refusal = StatisticsRefusal::none;
  int zero_points_assignment = 0;
  int counted = 0;
  int blank = 0;    // assignments: nothing typed
  int excused = 0;  // assignments: excused cells; averages: nothing to grade
  int makeup = 0;   // assignments: makeup marks, made up (counted) or not yet
  int errors = 0;   // texts that are no grade, or averages with an error
  int missing = 0;  // assignments: blanks counted as missing work (zero)
  std::int32_t mean = 0;
  std::int32_t median = 0;
  std::int32_t deviation = 0;
  std::int32_t highest = 0;
  std::int32_t lowest = 0;
  int highest_student = 0;  // the first student with the figure
  int lowest_student = 0;
  int highest_ties = 0;  // how many other students share it
  int lowest_ties = 0;
  int letters[LETTER_COUNT] = {};  // counted values by letter, A+ first
};

// The grades of assignment a of students 1..n, each the whole percent that
// percentage averaging gives it (letters by the inputs' letter-to-percent
// table, whatever their averaging mode), blanks past the date as missing
// zeros. Students who have left are not counted.
Statistics assignment_statistics(const AverageInputs& inputs,
                                 const storage::EquivalentsTable& percent_to_letter, int a);
// The students' averages as the average computation gives them, but for
// those of students who have left.
Statistics averages_statistics(const AverageInputs& inputs,
                               const storage::EquivalentsTable& percent_to_letter);

// A histogram bar in steps: the largest count takes every step, any count
// above 0 at least one.
int bar_length(int count, int largest, int steps);

}  // namespace averaging
