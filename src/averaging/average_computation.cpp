#include "averaging/average_computation.h"

#include <algorithm>
#include <iterator>

#include "averaging/clamped_arithmetic.h"

namespace averaging {

namespace {

constexpr char TERM_MARKER = '*';

using storage::MAX_ASSIGNMENTS;
using storage::MAX_STUDENTS;

}  // namespace

TermRange term_range(const storage::ClassRecord& record, int term) {
  TermRange range;
  const int assignments = storage::number_of_assignments(record);
  if (assignments == 0) return range;
  int boundaries[MAX_ASSIGNMENTS + 2];
  int count = 0;
  boundaries[count++] = 1;
  for (int a = 1; a <= assignments; ++a) {
    if (record.headers[a].title[0] == TERM_MARKER) boundaries[count++] = a;
  }
  boundaries[count++] = assignments;
  const int terms = count - 1;
  if (term > terms) {
    range.exists = false;
    return range;
  }
  range.named = true;
  if (term >= 1) {
    range.first = static_cast<std::int16_t>(boundaries[term - 1]);
    range.last = static_cast<std::int16_t>(boundaries[term]);
  } else {
    range.first = 1;
    range.last = static_cast<std::int16_t>(assignments);
  }
  return range;
}

AverageResult compute_averages(const AverageInputs& inputs) {
  AverageResult result;
  const storage::ClassRecord& record = inputs.record;
  const bool points = inputs.scale.mode == MODE_POINTS;
  const int students = storage::number_of_students(record);
  const int first = std::max<int>(inputs.first, 1);
  const int last = std::min<int>(inputs.last, MAX_ASSIGNMENTS);

  // What an assignment adds to the possible sum: its weight, or under
  // points averaging its weighted possible points.
  std::int64_t worth[MAX_ASSIGNMENTS + 1] = {};
  std::int16_t possible_of[MAX_ASSIGNMENTS + 1] = {};
  std::int64_t common_possible = 0;
  for (int a = first; a <= last; ++a) {
    const std::int16_t possible = possible_points(record, a);
    possible_of[a] = possible;
    if (possible == 0) {
      result.refusal = AverageRefusal::zero_points;
      result.zero_points_assignment = a;
      return result;
    }
    const std::int64_t weight = record.headers[a].weight.get();
    worth[a] = points ? possible * weight : weight;
    common_possible += worth[a];
  }

  std::int64_t score_sum[MAX_STUDENTS + 1] = {};
  std::int64_t possible_sum[MAX_STUDENTS + 1];
  bool has_error[MAX_STUDENTS + 1] = {};
  std::fill(std::begin(possible_sum), std::end(possible_sum), common_possible);
  for (int s = 1; s <= students; ++s) {
    for (int a = first; a <= last; ++a) {
      const std::int16_t value = value_of_cell(inputs.scale, record.cells[a][s], possible_of[a]);
      if (value == GRADE_LETTER_UNDER_POINTS) {
        result.refusal = AverageRefusal::letter_under_points;
        return result;
      }
      if (value == GRADE_EXCUSED) {
        possible_sum[s] -= worth[a];
      } else if (value == GRADE_ERROR) {
        has_error[s] = true;
        break;
      } else {
        score_sum[s] += record.headers[a].weight.get() * std::int64_t{value};
      }
    }
  }

  std::int64_t class_sum = 0;
  for (int s = 1; s <= MAX_STUDENTS; ++s) {
    std::int16_t average;
    if (possible_sum[s] == 0) {
      average = GRADE_EXCUSED;
    } else if (has_error[s]) {
      average = GRADE_ERROR;
    } else {
      std::int64_t score = score_sum[s];
      if (points) {
        // Weights are tenths: the totals drop the fraction of the weighted points.
        result.score_points_totals[s] = clamp_to_32_bits(score / 10);
        result.possible_points_totals[s] = clamp_to_32_bits(possible_sum[s] / 10);
        score *= 100;
      }
      average = clamp_to_16_bits(rounded_quotient(score * 10, possible_sum[s]));
    }
    result.averages[s] = average;
    if (average != GRADE_ERROR && average != GRADE_EXCUSED) class_sum += average;
  }
  if (students != 0)
    result.averages[0] = clamp_to_16_bits(rounded_quotient<std::int64_t>(class_sum, students));
  return result;
}

}  // namespace averaging
