#pragma once
#include <cstdint>

#include "averaging/average_computation.h"
#include "averaging/grade_values.h"
#include "averaging/statistics_text.h"

struct App;

// The averaging settings of the program and the current class, gathered as
// the inputs of the grade math.
namespace averaging {

// The averaging mode and the letter-to-percent table in force.
GradeScale grade_scale(const App& app);
const storage::EquivalentsTable& percent_to_letter_table(const App& app);
// The grading options of the current class.
const GradingOptions& grading_options(const App& app);
// The current class over the averaging range.
AverageInputs average_inputs(const App& app);
// The current class's statistics by the settings in force.
StatisticsInputs statistics_inputs(const App& app);
// Today by the program's clock, as a day number (due_dates.h).
std::int32_t today_number(const App& app);
// The letter of an average by the equivalents in force.
const char* letter_in_force(const App& app, std::int16_t average);

}  // namespace averaging
