/*
 * Sets the averaging range before computing and turns both return codes into one AveragesResult; a
 * nonzero range result stops before anything is computed.
 */
#include "utilities/current_averages.h"

#include "averaging/average_computation.h"

namespace utilities {

namespace {
constexpr int LETTERS_UNDER_POINTS = -3;
}  // namespace

AveragesResult compute_current_averages(App& app) {
  if (averaging::set_averaging_range(app) != 0) return AveragesResult::too_many_terms;
  if (averaging::compute_averages(app) == LETTERS_UNDER_POINTS) return AveragesResult::refused;
  return AveragesResult::computed;
}

}  // namespace utilities
