#pragma once
#include <cstdint>
#include <string>

#include "averaging/average_computation.h"
#include "storage/class_record.h"

// Curving one assignment: every grade raised by a rule, as a function of the
// record; the caller writes the cells it answers. Only scores and points
// missed are curved, each in its own form ("-5" curved by 2 is "-3"), in
// whole points with halves rounded up; letters, excused and makeup marks,
// blanks, entry errors and the grades of students who have left stay as
// they are.
namespace averaging {

enum class CurveMethod : std::uint8_t {
  add,   // add some points to every grade
  top,   // scale so that the highest grade becomes the possible points
  mean,  // scale so that the class mean becomes a percentage
};

struct CurveRequest {
  CurveMethod method = CurveMethod::add;
  int points = 0;        // add: the points added
  int mean_percent = 0;  // mean: the mean to reach, whole percent
  // Results may pass the possible points (never a points-missed cell, which
  // cannot say more than full points).
  bool extra_credit = false;
};

enum class CurveRefusal : std::uint8_t {
  none,
  no_possible_points,  // the assignment has 0 possible points
  no_grades,           // no score or points missed to curve
  top_is_full,         // the highest grade already has the possible points
  mean_reached,        // the mean is already at least the percentage asked
  mean_unreachable,    // not even full points for all give that mean
};

struct CurveResult {
  CurveRefusal refusal = CurveRefusal::none;
  int changed = 0;  // cells whose grade the curve changes
  // The assignment's mean as the statistics give it (tenths of a percent),
  // before and after; valid when some grade counts.
  bool has_mean = false;
  std::int32_t mean_before = 0;
  std::int32_t mean_after = 0;
  // Every cell of the assignment after the curve, by student.
  storage::GradeCell cells[storage::MAX_STUDENTS + 1] = {};
};

// "71.2": a mean in tenths of a percent, as the curve's messages say it.
std::string mean_text(std::int32_t tenths);

// Assignment a of the inputs' record (its letters valued by their table, its
// options telling who has left and what is missing work).
CurveResult curve_assignment(const AverageInputs& inputs, int a, const CurveRequest& request);

}  // namespace averaging
