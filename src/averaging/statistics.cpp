/*
 * Turns a class record into figures in two steps: a collector sorts the students into categories
 * and gathers the counted values as samples, then describe derives the mean, spread, extremes and
 * letter counts from them. assignment_statistics reads the cells of one assignment;
 * averages_statistics takes the results of compute_averages and may refuse instead. Both pass over
 * withdrawn students and hand describe tenths of a percent in student order, on which its choice
 * of the first student with a figure rests.
 */
#include "averaging/statistics.h"

#include <algorithm>
#include <cmath>

#include "averaging/clamped_arithmetic.h"
#include "averaging/due_dates.h"

namespace averaging {

namespace {

constexpr char MAKEUP_MARK = '*';

struct Sample {
  std::int32_t value;  // tenths of a percent
  int student;
};

// The figures of the counted values, given in student order.
void describe(Statistics& st, const Sample* samples, int count,
              const storage::EquivalentsTable& percent_to_letter) {
  st.counted = count;
  // With nothing counted the figures keep their zero defaults, and the divisions by count below
  // are not reached.
  if (count == 0) return;
  std::int64_t sum = 0;
  std::int32_t values[storage::MAX_STUDENTS];
  st.highest = st.lowest = samples[0].value;
  st.highest_student = st.lowest_student = samples[0].student;
  for (int i = 0; i < count; ++i) {
    const Sample& sample = samples[i];
    values[i] = sample.value;
    sum += sample.value;
    // The strict comparison keeps the first student when several share the figure; the ties are
    // counted afterwards.
    if (sample.value > st.highest) {
      st.highest = sample.value;
      st.highest_student = sample.student;
    }
    if (sample.value < st.lowest) {
      st.lowest = sample.value;
      st.lowest_student = sample.student;
    }
    ++st.letters[letter_index(percent_to_letter, clamp_to_16_bits(sample.value))];
  }
  // The count includes the student already named, hence minus one: 950, 950, 870 gives one tie for
  // the highest.
  st.highest_ties = static_cast<int>(std::count(values, values + count, st.highest)) - 1;
  st.lowest_ties = static_cast<int>(std::count(values, values + count, st.lowest)) - 1;
  st.mean = clamp_to_32_bits(rounded_quotient<std::int64_t>(sum, count));

  const double exact_mean = static_cast<double>(sum) / count;
  double squares = 0;
  for (int i = 0; i < count; ++i) squares += (values[i] - exact_mean) * (values[i] - exact_mean);
  // Rounded half up, which for a root is half away from zero, without the
  // maths library: the program links none (see CMakeLists.txt).
  st.deviation = clamp_to_32_bits(static_cast<std::int64_t>(std::sqrt(squares / count) + 0.5));

  std::sort(values, values + count);
  // Four values make middle 2, so the median is the rounded mean of values[1] and values[2], the
  // two central ones; five values take values[2] itself.
  const int middle = count / 2;
  st.median = count % 2 == 1 ? values[middle]
                             : clamp_to_32_bits(rounded_quotient<std::int64_t>(
                                   std::int64_t{values[middle - 1]} + values[middle], 2));
}

}  // namespace

Statistics assignment_statistics(const AverageInputs& inputs,
                                 const storage::EquivalentsTable& percent_to_letter, int a) {
  Statistics st;
  const storage::ClassRecord& record = inputs.record;
  const GradeScale scale{MODE_PERCENTAGE, inputs.scale.letter_to_percent};
  const std::int16_t possible = possible_points(record, a);
  const bool past_due = missing_assignments(record, inputs.options, inputs.today, a, a) != 0;
  Sample samples[storage::MAX_STUDENTS];
  int count = 0;
  const int students = storage::number_of_students(record);
  for (int s = 1; s <= students; ++s) {
    if (inputs.options.is_withdrawn(s)) continue;
    const char* cell = record.cells[a][s];
    const std::int16_t value = value_of_cell(scale, cell, possible);
    if (value == GRADE_EXCUSED) {
      ++st.excused;
      continue;
    }
    const bool makeup = cell[0] == MAKEUP_MARK;
    if (makeup) ++st.makeup;
    // Has to come before the blank test: past the due date a missing cell enters the samples as 0
    // and lowers the mean, instead of being left out.
    if (past_due && is_missing_cell(cell)) {
      ++st.missing;
      samples[count++] = {0, s};
      continue;
    }
    // Nothing typed, or a makeup mark not made up yet: nothing to count.
    if (is_blank_cell(cell)) {
      if (!makeup) ++st.blank;
      continue;
    }
    if (value == GRADE_ERROR) {
      ++st.errors;
    } else {
      // Whole percent to tenths: 87 is stored as 870, the unit the averages already come in.
      samples[count++] = {value * 10, s};
    }
  }
  describe(st, samples, count, percent_to_letter);
  return st;
}

Statistics averages_statistics(const AverageInputs& inputs,
                               const storage::EquivalentsTable& percent_to_letter) {
  Statistics st;
  const AverageResult result = compute_averages(inputs);
  switch (result.refusal) {
    case AverageRefusal::none:
      break;
    case AverageRefusal::zero_points:
      st.refusal = StatisticsRefusal::zero_points;
      st.zero_points_assignment = result.zero_points_assignment;
      return st;
    case AverageRefusal::letter_under_points:
      st.refusal = StatisticsRefusal::letter_under_points;
      return st;
  }
  Sample samples[storage::MAX_STUDENTS];
  int count = 0;
  const int students = storage::number_of_students(inputs.record);
  for (int s = 1; s <= students; ++s) {
    if (inputs.options.is_withdrawn(s)) continue;
    const std::int16_t average = result.averages[s];
    if (average == GRADE_EXCUSED) {
      ++st.excused;
    } else if (average == GRADE_ERROR) {
      ++st.errors;
    } else {
      samples[count++] = {average, s};
    }
  }
  describe(st, samples, count, percent_to_letter);
  return st;
}

int bar_length(int count, int largest, int steps) {
  if (count <= 0 || largest <= 0) return 0;
  // With 34 steps, 1 against a largest of 100 gives 0.34, which rounds to 0 and is lifted to 1.
  return std::max(1, rounded_quotient(count * steps, largest));
}

}  // namespace averaging
