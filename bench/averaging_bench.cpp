// The cost of averages: computing a full class, F7 from the key to the drawn
// averages display, and the statistics window's drawing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "averaging/averaging_state.h"
#include "averaging/class_options_state.h"
#include "averaging/current_class_averages.h"
#include "averaging/statistics_window.h"
#include "screen/screen_state.h"
#include "shell/main_loop.h"
#include "storage/storage_state.h"
#include "support/test_app.h"

using testing_support::TestApp;

namespace {

// 48 students by 64 assignments with every kind of grade: scores, points
// missed, letters, makeup marks, excused marks and blanks, over mixed
// weights and possible points.
void fill_class(App& app) {
  static const char* const GRADES[] = {"85", "-5", "B+", "*90", "X", "100",
                                       "a-", "",   "7",  "-12", "C", "93"};
  storage::ClassRecord& r = app.storage.record;
  for (int s = 1; s <= 48; ++s) std::snprintf(r.names[s], sizeof r.names[s], "Student %02d", s);
  for (int a = 1; a <= 64; ++a) {
    std::snprintf(r.headers[a].title, sizeof r.headers[a].title, "Assignment %02d", a);
    r.headers[a].weight.set(static_cast<std::int16_t>(5 + a % 20));
    std::snprintf(r.headers[a].points, sizeof r.headers[a].points, "%d", 20 + a % 5 * 20);
    for (int s = 1; s <= 48; ++s) std::strcpy(r.cells[a][s], GRADES[(a * 7 + s) % 12]);
  }
}

struct FullClass {
  FullClass() {
    t.start();
    fill_class(t.app);
  }
  TestApp t;
};

void BM_ComputeAverages(benchmark::State& state) {
  FullClass c;
  for (auto _ : state) {
    averaging::set_averaging_range(c.t.app);
    averaging::fill_averages_table(c.t.app);
    benchmark::DoNotOptimize(c.t.app.averaging.averages);
  }
}
BENCHMARK(BM_ComputeAverages)->Repetitions(9)->ReportAggregatesOnly(true);

// The same class with all three grading options: blanks skipped, the
// lowest N dropped in each of 8 categories of 8 assignments.
void BM_ComputeAveragesWithOptions(benchmark::State& state) {
  FullClass c;
  averaging::GradingOptions& options = c.t.app.class_options.options;
  options.blanks = averaging::BlankRule::skip;
  options.drop_lowest = static_cast<std::int8_t>(state.range(0));
  const int weights[] = {15, 15, 15, 15, 10, 10, 10, 10};
  for (int k = 0; k < averaging::MAX_CATEGORIES; ++k) {
    const std::string name = "Category " + std::to_string(k + 1);
    options.add_category(name, weights[k]);
  }
  for (int a = 1; a <= 64; ++a) options.category_of[a] = static_cast<std::uint8_t>(1 + (a - 1) % 8);
  for (auto _ : state) {
    averaging::set_averaging_range(c.t.app);
    averaging::fill_averages_table(c.t.app);
    benchmark::DoNotOptimize(c.t.app.averaging.averages);
  }
}
BENCHMARK(BM_ComputeAveragesWithOptions)
    ->Arg(2)
    ->Arg(9)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// F7 through the main loop: grade cells and status line redrawn, averages
// computed, the display drawn.
void BM_F7ToDrawnDisplay(benchmark::State& state) {
  FullClass c;
  for (auto _ : state) {
    shell::handle_key(c.t.app, KEY_F7);
    benchmark::DoNotOptimize(c.t.app.screen.buffer);
  }
}
BENCHMARK(BM_F7ToDrawnDisplay)->Repetitions(9)->ReportAggregatesOnly(true);

// Ctrl-G's window redrawn for one assignment, and for the students'
// averages (computed afresh, as every redraw does).
void draw_statistics_window(benchmark::State& state, bool averages) {
  FullClass c;
  shell::handle_key(c.t.app, KEY_CTRL_G);
  c.t.app.averaging.statistics.averages = averages;
  for (auto _ : state) {
    averaging::draw_statistics(c.t.app);
    benchmark::DoNotOptimize(c.t.app.screen.buffer);
  }
}
void BM_DrawAssignmentStatistics(benchmark::State& state) {
  draw_statistics_window(state, false);
}
BENCHMARK(BM_DrawAssignmentStatistics)->Repetitions(9)->ReportAggregatesOnly(true);
void BM_DrawAverageStatistics(benchmark::State& state) {
  draw_statistics_window(state, true);
}
BENCHMARK(BM_DrawAverageStatistics)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
