// The all-classes print entries over a full disk: 20 classes of 48 students
// and 64 assignments, printed to a memory printer.
#include <benchmark/benchmark.h>

#include "print/print_request.h"
#include "support/full_classes.h"
#include "support/test_app.h"

using testing_support::TestApp;

namespace {

struct FullDisk {
  FullDisk() {
    t.start();
    bench_support::write_full_classes(t.app);
  }
  TestApp t;
};

void print_entry(benchmark::State& state, print::PrintRequest request) {
  FullDisk disk;
  std::size_t bytes = 0;
  for (auto _ : state) {
    disk.t.printer.bytes.clear();
    print::print_request(disk.t.app, request);
    bytes = disk.t.printer.bytes.size();
  }
  state.counters["printed_bytes"] = static_cast<double>(bytes);
}

void BM_PrintAllClassAverages(benchmark::State& state) {
  print_entry(state, {.entry = 1});
}
void BM_PrintAutoGradePosting(benchmark::State& state) {
  print_entry(state, {.entry = 4});
}
// The threshold in tenths of a percent. The full classes' averages run from
// 107.9 % to 116.3 % (many grades are above their possible points), so the
// thresholds are 110 % and 112 %, under which some and then most students
// fall: a report that prints what it finds, not an empty one.
void BM_PrintLowGradesAllClasses(benchmark::State& state) {
  print_entry(state, {.entry = 8, .low_average = static_cast<int>(state.range(0))});
}
void BM_PrintAllReportCards(benchmark::State& state) {
  print_entry(state, {.entry = 10});
}

BENCHMARK(BM_PrintAllClassAverages)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PrintAutoGradePosting)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PrintLowGradesAllClasses)
    ->Arg(1100)
    ->Arg(1120)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PrintAllReportCards)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
