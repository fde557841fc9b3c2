/*
 * Gathers settings kept in different parts of the App into the input structs of the grade math.
 * statistics_inputs builds on average_inputs, which in turn draws on grade_scale, grading_options
 * and the clock.
 */
#include "averaging/settings_in_force.h"

#include "app.h"
#include "averaging/averaging_state.h"
#include "averaging/class_options_state.h"
#include "averaging/due_dates.h"
#include "averaging/equivalents_tables.h"
#include "platform/clock.h"
#include "storage/storage_state.h"

namespace averaging {

GradeScale grade_scale(const App& app) {
  return {app.averaging.mode,
          equivalents_table(app.storage.equivalents,
                            equivalents_selector(app.storage) + LETTER_TO_PERCENT)};
}

const storage::EquivalentsTable& percent_to_letter_table(const App& app) {
  return equivalents_table(app.storage.equivalents,
                           equivalents_selector(app.storage) + PERCENT_TO_LETTER);
}

const GradingOptions& grading_options(const App& app) {
  return app.class_options.options;
}

AverageInputs average_inputs(const App& app) {
  const GradingOptions& options = grading_options(app);
  // The clock is asked only by a class that counts missing work.
  const std::int32_t today = options.marks_missing() ? today_number(app) : UNKNOWN_DAY;
  // Filled by position: the two ends of the range have the same type, so swapping them would still
  // compile.
  return {app.storage.record,
          grade_scale(app),
          app.averaging.averaging_range[0],
          app.averaging.averaging_range[1],
          options,
          today};
}

StatisticsInputs statistics_inputs(const App& app) {
  // The percent-to-letter table is held by reference, so the result is to be used only while that
  // table lives.
  return {average_inputs(app), percent_to_letter_table(app), app.averaging.selected_term};
}

std::int32_t today_number(const App& app) {
  const platform::Date date = app.clock.today();
  // A date without a day number gives UNKNOWN_DAY, as when the clock is not asked.
  return day_number(date.year, date.month, date.day).value_or(UNKNOWN_DAY);
}

const char* letter_in_force(const App& app, std::int16_t average) {
  return letter_label(percent_to_letter_table(app), average);
}

}  // namespace averaging
