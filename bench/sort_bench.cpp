// Sorting a full class of 48 students, redraw of the grid screen included.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "averaging/averaging_state.h"
#include "averaging/current_class_averages.h"
#include "storage/storage_state.h"
#include "support/test_app.h"
#include "utilities/student_sort.h"

namespace {

// 48 students in an order that neither sort leaves alone, with grades in
// all 64 assignments.
void full_class(App& app) {
  storage::ClassRecord& r = app.storage.record;
  for (int s = 1; s <= 48; ++s) {
    std::snprintf(r.names[s], sizeof r.names[s], "Student %02d, P.", (s * 29) % 48 + 1);
    std::snprintf(r.student_numbers[s], sizeof r.student_numbers[s], "%2d", s);
    for (int a = 1; a <= 64; ++a) {
      std::snprintf(r.cells[a][s], sizeof r.cells[a][s], "%d", 40 + (s * 7 + a * 3) % 60);
    }
  }
  for (int a = 1; a <= 64; ++a)
    std::snprintf(r.headers[a].date, sizeof r.headers[a].date, "01/01/26");
}

void sort_bench(benchmark::State& state, utilities::SortKind kind) {
  testing_support::TestApp t;
  t.start();
  full_class(t.app);
  averaging::set_averaging_range(t.app);
  averaging::fill_averages_table(t.app);
  const storage::ClassRecord unsorted = t.app.storage.record;
  std::int16_t averages[49];
  std::memcpy(averages, t.app.averaging.averages, sizeof averages);
  for (auto _ : state) {
    // Back to the unsorted class (a 17 KB copy, a small part of the time).
    t.app.storage.record = unsorted;
    std::memcpy(t.app.averaging.averages, averages, sizeof averages);
    utilities::sort_students(t.app, kind);
    benchmark::DoNotOptimize(t.app.storage.record);
  }
}

void BM_SortAlphabetical(benchmark::State& state) {
  sort_bench(state, utilities::SORT_ALPHABETICAL);
}
void BM_SortByRank(benchmark::State& state) {
  sort_bench(state, utilities::SORT_BY_RANK);
}

BENCHMARK(BM_SortAlphabetical)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SortByRank)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
