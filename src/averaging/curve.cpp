#include "averaging/curve.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "averaging/clamped_arithmetic.h"
#include "averaging/statistics.h"

namespace averaging {

namespace {

constexpr int CELL_CHARACTERS = 3;
constexpr int MOST_POINTS = 999;  // what three places hold
constexpr char MAKEUP_MARK = '*';
constexpr char POINTS_MISSED = '-';
// The mean's factors in thousandths, up to a thousandfold.
constexpr std::int64_t FACTOR_UNIT = 1000;
constexpr std::int64_t LARGEST_FACTOR = 1000 * FACTOR_UNIT;

// A grade the curve changes: its points and whether it is written as
// points missed.
struct CurvedGrade {
  bool missed = false;
  int points = 0;
};

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// A score or points missed, nothing for any other cell.
std::optional<CurvedGrade> curved_grade_of(const char* cell, int possible) {
  const char text[CELL_CHARACTERS + 1] = {cell[0], cell[1], cell[2], '\0'};
  if (std::strpbrk(text, "xX") != nullptr || text[0] == MAKEUP_MARK) return std::nullopt;
  const char* p = text;
  while (*p == ' ') ++p;
  if (*p == '\0') return std::nullopt;
  CurvedGrade grade;
  grade.missed = *p == POINTS_MISSED;
  if (grade.missed) ++p;
  if (!grade.missed && !is_digit(*p)) return std::nullopt;
  int value = 0;
  for (; is_digit(*p); ++p) value = value * 10 + (*p - '0');
  while (*p == ' ') ++p;
  if (*p != '\0') return std::nullopt;
  grade.points = grade.missed ? possible - value : value;
  return grade;
}

void write_cell(storage::GradeCell& cell, const CurvedGrade& grade, int possible) {
  const std::string text = grade.missed ? POINTS_MISSED + std::to_string(possible - grade.points)
                                        : std::to_string(grade.points);
  std::memset(cell, 0, sizeof cell);
  std::memcpy(cell, text.data(), std::min<std::size_t>(text.size(), CELL_CHARACTERS));
}

// The points a curve may give a grade: never fewer than it has, no more than
// the possible points without extra credit (unless it had more already),
// and never more than full points for points missed.
int bounded(const CurvedGrade& grade, int curved, int possible, bool extra_credit) {
  int most = MOST_POINTS;
  if (grade.missed) {
    most = possible;
  } else if (!extra_credit) {
    most = std::max(grade.points, possible);
  }
  return std::max(grade.points, std::min(curved, most));
}

struct Curving {
  const AverageInputs& inputs;
  int a;
  int possible;
  bool extra_credit;
  // By student: the grade to curve, or none.
  std::optional<CurvedGrade> grades[storage::MAX_STUDENTS + 1];
  int highest = 0;
  bool any = false;
};

// The cells with each grade's points given by `curve`, and how many changed.
template <typename Curve>
int apply(const Curving& c, Curve curve, storage::GradeCell* cells) {
  int changed = 0;
  for (int s = 1; s <= storage::MAX_STUDENTS; ++s) {
    std::memcpy(cells[s], c.inputs.record.cells[c.a][s], sizeof cells[s]);
    if (!c.grades[s]) continue;
    CurvedGrade grade = *c.grades[s];
    grade.points = bounded(grade, curve(grade.points), c.possible, c.extra_credit);
    if (grade.points == c.grades[s]->points) continue;
    write_cell(cells[s], grade, c.possible);
    ++changed;
  }
  return changed;
}

// The statistics of the assignment with these cells.
Statistics figures_with(const Curving& c, const storage::GradeCell* cells) {
  storage::ClassRecord record = c.inputs.record;
  std::memcpy(record.cells[c.a], cells, sizeof record.cells[c.a]);
  const AverageInputs& in = c.inputs;
  const AverageInputs trial{record, in.scale, in.first, in.last, in.options, in.today};
  // Only the mean is read, not the letters.
  return assignment_statistics(trial, storage::EquivalentsTable{}, c.a);
}

// The cells scaled by a factor in thousandths; how many changed.
int scale(const Curving& c, std::int64_t factor, storage::GradeCell* cells) {
  return apply(
      c,
      [factor](int points) {
        return static_cast<int>(std::min<std::int64_t>(
            rounded_quotient<std::int64_t>(points * factor, FACTOR_UNIT), MOST_POINTS));
      },
      cells);
}

}  // namespace

std::string mean_text(std::int32_t tenths) {
  const std::int32_t magnitude = std::abs(tenths);
  return (tenths < 0 ? "-" : "") + std::to_string(magnitude / 10) + "." +
         std::to_string(magnitude % 10);
}

CurveResult curve_assignment(const AverageInputs& inputs, int a, const CurveRequest& request) {
  CurveResult result;
  // A refusal leaves every cell as it is.
  const auto refuse = [&](CurveRefusal refusal) {
    result.refusal = refusal;
    result.changed = 0;
    std::memcpy(result.cells, inputs.record.cells[a], sizeof result.cells);
    return result;
  };
  const int possible = possible_points(inputs.record, a);
  if (possible <= 0) return refuse(CurveRefusal::no_possible_points);
  Curving c{inputs, a, possible, request.extra_credit, {}};
  const int students = storage::number_of_students(inputs.record);
  for (int s = 1; s <= students; ++s) {
    if (inputs.options.is_withdrawn(s)) continue;
    c.grades[s] = curved_grade_of(inputs.record.cells[a][s], possible);
    if (!c.grades[s]) continue;
    c.highest = c.any ? std::max(c.highest, c.grades[s]->points) : c.grades[s]->points;
    c.any = true;
  }
  const Statistics before = figures_with(c, inputs.record.cells[a]);
  result.has_mean = before.counted > 0;
  result.mean_before = before.mean;
  if (!c.any) return refuse(CurveRefusal::no_grades);
  switch (request.method) {
    case CurveMethod::add:
      result.changed = apply(
          c, [&request](int points) { return points + request.points; }, result.cells);
      break;
    case CurveMethod::top: {
      if (c.highest >= possible) return refuse(CurveRefusal::top_is_full);
      if (c.highest <= 0) return refuse(CurveRefusal::no_grades);
      const int highest = c.highest;
      result.changed = apply(
          c,
          [highest, possible](int points) { return rounded_quotient(points * possible, highest); },
          result.cells);
      break;
    }
    case CurveMethod::mean: {
      const std::int32_t target = request.mean_percent * 10;
      if (before.mean >= target) return refuse(CurveRefusal::mean_reached);
      const auto reaches = [&](std::int64_t factor) {
        scale(c, factor, result.cells);
        return figures_with(c, result.cells).mean >= target;
      };
      if (!reaches(LARGEST_FACTOR)) return refuse(CurveRefusal::mean_unreachable);
      // The smallest factor that reaches the mean; the mean grows with it.
      std::int64_t low = FACTOR_UNIT;
      std::int64_t high = LARGEST_FACTOR;
      while (low < high) {
        const std::int64_t middle = low + (high - low) / 2;
        if (reaches(middle)) {
          high = middle;
        } else {
          low = middle + 1;
        }
      }
      result.changed = scale(c, high, result.cells);
      break;
    }
  }
  result.mean_after = figures_with(c, result.cells).mean;
  return result;
}

}  // namespace averaging
