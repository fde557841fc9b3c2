#include "averaging/average_computation.h"

#include <algorithm>
#include <iterator>

#include "averaging/clamped_arithmetic.h"
#include "averaging/due_dates.h"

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

namespace {

// The assignments of the range as the sums see them.
struct RangeColumns {
  int first = 1;
  int last = 0;
  bool points = false;
  bool whole = false;  // averages rounded to a whole percent
  // What an assignment adds to the possible sum: its weight, or under
  // points averaging its weighted possible points.
  std::int64_t worth[MAX_ASSIGNMENTS + 1] = {};
  std::int16_t possible_of[MAX_ASSIGNMENTS + 1] = {};
  std::int64_t common_possible = 0;
};

// A student's average from the sums of the grades that count. A whole
// percent is rounded once, from the sums: 89.45 % is 89, not 89.5 then 90.
std::int16_t average_of_sums(const RangeColumns& columns, std::int64_t score,
                             std::int64_t possible) {
  if (columns.points) score *= 100;
  if (columns.whole) return clamp_to_16_bits(rounded_quotient(score, possible) * 10);
  return clamp_to_16_bits(rounded_quotient(score * 10, possible));
}

void keep_points_totals(AverageResult& result, int s, std::int64_t score, std::int64_t possible) {
  // Weights are tenths: the totals drop the fraction of the weighted points.
  result.score_points_totals[s] = clamp_to_32_bits(score / 10);
  result.possible_points_totals[s] = clamp_to_32_bits(possible / 10);
}

void average_without_options(const AverageInputs& inputs, const RangeColumns& columns,
                             AverageResult& result) {
  const storage::ClassRecord& record = inputs.record;
  const int students = storage::number_of_students(record);
  std::int64_t score_sum[MAX_STUDENTS + 1] = {};
  std::int64_t possible_sum[MAX_STUDENTS + 1];
  bool has_error[MAX_STUDENTS + 1] = {};
  std::fill(std::begin(possible_sum), std::end(possible_sum), columns.common_possible);
  for (int s = 1; s <= students; ++s) {
    for (int a = columns.first; a <= columns.last; ++a) {
      const std::int16_t value =
          value_of_cell(inputs.scale, record.cells[a][s], columns.possible_of[a]);
      if (value == GRADE_LETTER_UNDER_POINTS) {
        result.refusal = AverageRefusal::letter_under_points;
        return;
      }
      if (value == GRADE_EXCUSED) {
        possible_sum[s] -= columns.worth[a];
      } else if (value == GRADE_ERROR) {
        has_error[s] = true;
        break;
      } else {
        score_sum[s] += record.headers[a].weight.get() * std::int64_t{value};
      }
    }
  }
  for (int s = 1; s <= MAX_STUDENTS; ++s) {
    if (possible_sum[s] == 0) {
      result.averages[s] = GRADE_EXCUSED;
    } else if (has_error[s]) {
      result.averages[s] = GRADE_ERROR;
    } else {
      if (columns.points) keep_points_totals(result, s, score_sum[s], possible_sum[s]);
      result.averages[s] = average_of_sums(columns, score_sum[s], possible_sum[s]);
    }
  }
}

// One grade that counts: its weighted score and weighted possible.
struct Graded {
  int assignment;
  std::int64_t score;
  std::int64_t possible;
};

struct Sums {
  std::int64_t score = 0;
  std::int64_t possible = 0;
};

// The grades to drop: of the n grades (each with a possible above 0), the
// d whose removal leaves the highest score / possible. Dinkelbach's method
// on the ratio: with the ratio r of the grades kept so far, the d grades of
// lowest score - r * possible go; when the grades kept then do no better
// than r, r is the best ratio. Compared exactly in 128 bits.
std::uint64_t best_drops(const Graded* grades, int n, int d) {
  Sums all;
  for (int i = 0; i < n; ++i) {
    all.score += grades[i].score;
    all.possible += grades[i].possible;
  }
  int order[MAX_ASSIGNMENTS];
  __int128 key[MAX_ASSIGNMENTS];
  // The ratio of every grade is only a starting point: the first pass
  // always gives a set of grades to keep.
  Sums ratio = all;
  std::uint64_t chosen = 0;
  for (bool first_pass = true;; first_pass = false) {
    for (int i = 0; i < n; ++i) {
      order[i] = i;
      key[i] = static_cast<__int128>(grades[i].score) * ratio.possible -
               static_cast<__int128>(ratio.score) * grades[i].possible;
    }
    // Lowest key first; among equal keys the earlier assignment goes.
    std::partial_sort(order, order + d, order + n, [&key](int x, int y) {
      return key[x] < key[y] || (key[x] == key[y] && x < y);
    });
    std::uint64_t drops = 0;
    Sums kept = all;
    for (int i = 0; i < d; ++i) {
      drops |= std::uint64_t{1} << order[i];
      kept.score -= grades[order[i]].score;
      kept.possible -= grades[order[i]].possible;
    }
    if (!first_pass && static_cast<__int128>(kept.score) * ratio.possible <=
                           static_cast<__int128>(ratio.score) * kept.possible) {
      break;
    }
    chosen = drops;
    ratio = kept;
  }
  std::uint64_t assignments = 0;
  for (int i = 0; i < n; ++i) {
    if (chosen >> i & 1) assignments |= std::uint64_t{1} << (grades[i].assignment - 1);
  }
  return assignments;
}

// Groups of a student's grades: 0 the assignments in no category (all of
// them when there are no categories), c the grades of category c.
constexpr int GROUPS = MAX_CATEGORIES + 1;

struct StudentGrades {
  Graded graded[GROUPS][MAX_ASSIGNMENTS];
  int count[GROUPS] = {};
  bool has_error = false;
};

// The sums of a group after its lowest grades are dropped; the dropped
// ones are added to `dropped`.
Sums group_sums(const Graded* grades, int n, int drop, std::uint64_t& dropped) {
  // Grades that add nothing to the possible cannot change the average, so
  // they are neither dropped nor counted as graded; one grade always stays.
  Graded counted[MAX_ASSIGNMENTS];
  int m = 0;
  for (int i = 0; i < n; ++i) {
    if (grades[i].possible > 0) counted[m++] = grades[i];
  }
  const int d = std::min(drop, m - 1);
  const std::uint64_t drops = d > 0 ? best_drops(counted, m, d) : 0;
  dropped |= drops;
  Sums sums;
  for (int i = 0; i < n; ++i) {
    if (drops >> (grades[i].assignment - 1) & 1) continue;
    sums.score += grades[i].score;
    sums.possible += grades[i].possible;
  }
  return sums;
}

// The weighted mean of the category averages over the categories with
// graded work, their weights scaled up to 100 %, in tenths of a percent
// (whole percents with the rounding of whole ones). Halves round up as in
// the sums; the tolerance absorbs the binary error of the division.
std::int16_t average_of_categories(const RangeColumns& columns, const GradingOptions& options,
                                   const Sums* sums) {
  const bool points = columns.points;
  long double weighted = 0;
  long double weights = 0;
  for (int g = 0; g < GROUPS; ++g) {
    if (sums[g].possible <= 0) continue;
    const int weight = g == 0 ? options.other_weight() : options.categories[g - 1].weight;
    weighted += static_cast<long double>(weight) * static_cast<long double>(sums[g].score) *
                (points ? 1000 : 10) / static_cast<long double>(sums[g].possible);
    weights += weight;
  }
  if (weights == 0) return GRADE_EXCUSED;
  const long double unit = columns.whole ? 10 : 1;
  const long double average = weighted / weights / unit;
  constexpr long double TOLERANCE = 1e-6L;
  // Clamped, then cut toward zero by the conversion: halves round up above
  // zero, and below it the fraction is dropped.
  const long double rounded = average >= 0 ? average + 0.5L + TOLERANCE : average;
  return clamp_to_16_bits(
      static_cast<std::int64_t>(std::clamp<long double>(rounded, INT16_MIN, INT16_MAX)) *
      static_cast<std::int64_t>(unit));
}

void average_with_options(const AverageInputs& inputs, const RangeColumns& columns,
                          AverageResult& result) {
  const storage::ClassRecord& record = inputs.record;
  const GradingOptions& options = inputs.options;
  const bool skip_blanks = options.blanks == BlankRule::skip;
  const bool by_category = options.category_count > 0;
  const int students = storage::number_of_students(record);
  const std::uint64_t missing =
      missing_assignments(record, options, inputs.today, columns.first, columns.last);
  StudentGrades grades;
  for (int s = 1; s <= students; ++s) {
    std::fill(std::begin(grades.count), std::end(grades.count), 0);
    grades.has_error = false;
    for (int a = columns.first; a <= columns.last; ++a) {
      const char* cell = record.cells[a][s];
      const std::int16_t value = value_of_cell(inputs.scale, cell, columns.possible_of[a]);
      if (value == GRADE_LETTER_UNDER_POINTS) {
        result.refusal = AverageRefusal::letter_under_points;
        return;
      }
      if (value == GRADE_ERROR) {
        grades.has_error = true;
        break;
      }
      if (value == GRADE_EXCUSED) continue;
      if (skip_blanks && is_blank_cell(cell)) {
        // Work past its date counts as the zero that the blank is worth.
        if (!(missing >> (a - 1) & 1) || !is_missing_cell(cell)) continue;
        result.missing[s] |= std::uint64_t{1} << (a - 1);
      }
      const int g = by_category ? options.category_of[a] : 0;
      grades.graded[g][grades.count[g]++] = {
          a, record.headers[a].weight.get() * std::int64_t{value}, columns.worth[a]};
    }
    if (grades.has_error) {
      result.averages[s] = GRADE_ERROR;
      continue;
    }
    Sums sums[GROUPS];
    Sums total;
    for (int g = 0; g < GROUPS; ++g) {
      sums[g] = group_sums(grades.graded[g], grades.count[g], options.drop_lowest,
                           result.dropped[s]);
      total.score += sums[g].score;
      total.possible += sums[g].possible;
    }
    if (total.possible == 0) {
      result.averages[s] = GRADE_EXCUSED;
      continue;
    }
    if (columns.points) keep_points_totals(result, s, total.score, total.possible);
    result.averages[s] = by_category ? average_of_categories(columns, options, sums)
                                     : average_of_sums(columns, total.score, total.possible);
  }
  // The rows after the last student as a class without options has them.
  for (int s = students + 1; s <= MAX_STUDENTS; ++s) {
    if (columns.common_possible == 0) {
      result.averages[s] = GRADE_EXCUSED;
      continue;
    }
    if (columns.points) keep_points_totals(result, s, 0, columns.common_possible);
    result.averages[s] = 0;
  }
}

}  // namespace

AverageResult compute_averages(const AverageInputs& inputs) {
  AverageResult result;
  const storage::ClassRecord& record = inputs.record;
  const int students = storage::number_of_students(record);
  RangeColumns columns;
  columns.points = inputs.scale.mode == MODE_POINTS;
  columns.whole = inputs.options.round == RoundRule::whole;
  columns.first = std::max<int>(inputs.first, 1);
  columns.last = std::min<int>(inputs.last, MAX_ASSIGNMENTS);
  for (int a = columns.first; a <= columns.last; ++a) {
    const std::int16_t possible = possible_points(record, a);
    columns.possible_of[a] = possible;
    if (possible == 0) {
      result.refusal = AverageRefusal::zero_points;
      result.zero_points_assignment = a;
      return result;
    }
    const std::int64_t weight = record.headers[a].weight.get();
    columns.worth[a] = columns.points ? possible * weight : weight;
    columns.common_possible += columns.worth[a];
  }

  if (inputs.options.active()) {
    average_with_options(inputs, columns, result);
  } else {
    average_without_options(inputs, columns, result);
  }
  if (result.refusal != AverageRefusal::none) {
    // A refusal leaves every average 0, as before any was computed.
    const AverageRefusal refusal = result.refusal;
    result = AverageResult{};
    result.refusal = refusal;
    return result;
  }

  std::int64_t class_sum = 0;
  int counted = students;
  for (int s = 1; s <= MAX_STUDENTS; ++s) {
    const std::int16_t average = result.averages[s];
    // A student who has left keeps an average but is no part of the class's.
    if (s <= students && inputs.options.is_withdrawn(s)) {
      --counted;
      continue;
    }
    if (average != GRADE_ERROR && average != GRADE_EXCUSED) class_sum += average;
    // With blanks not graded yet, a student with nothing graded so far has
    // no average and does not pull the class average down; otherwise every
    // student counts in the divisor.
    if (average == GRADE_EXCUSED && inputs.options.blanks == BlankRule::skip && s <= students) {
      --counted;
    }
  }
  if (counted != 0) {
    result.averages[0] =
        columns.whole
            ? clamp_to_16_bits(rounded_quotient<std::int64_t>(class_sum, counted * 10) * 10)
            : clamp_to_16_bits(rounded_quotient<std::int64_t>(class_sum, counted));
  }
  return result;
}

}  // namespace averaging
