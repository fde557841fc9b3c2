// The all-classes print entries over a full disk: 20 classes of 48 students
// and 64 assignments, printed to a memory printer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "print/print_request.h"
#include "storage/class_files.h"
#include "support/test_app.h"

using testing_support::TestApp;

namespace {

// Every kind of grade but letters under points; the same 48 names in every
// class, so each report card gathers a line from all 20 classes.
void fill_full_class(App& app, int n) {
  static const char* const GRADES[] = {"85", "-5", "B+", "*90", "X", "100",
                                       "a-", "",   "7",  "-12", "C", "93"};
  storage::ClassRecord& r = app.storage.record;
  std::snprintf(app.storage.directory.entry(n), 21, "Class %02d", n);
  std::memcpy(r.names[0], app.storage.directory.entry(n), 21);
  for (int s = 1; s <= 48; ++s) {
    std::snprintf(r.student_numbers[s], sizeof r.student_numbers[s], "%2d", s);
    std::snprintf(r.names[s], sizeof r.names[s], "Student %02d", s);
    std::snprintf(r.secret_codes[s], sizeof r.secret_codes[s], "CODE%02d", s);
  }
  for (int a = 1; a <= 64; ++a) {
    std::snprintf(r.headers[a].date, sizeof r.headers[a].date, "09/%02d/26", a % 28 + 1);
    std::snprintf(r.headers[a].title, sizeof r.headers[a].title, "Assignment %02d", a);
    r.headers[a].weight.set(static_cast<std::int16_t>(5 + a % 20));
    std::snprintf(r.headers[a].points, sizeof r.headers[a].points, "%d", 20 + a % 5 * 20);
    for (int s = 1; s <= 48; ++s) std::strcpy(r.cells[a][s], GRADES[(a * 7 + s * n) % 12]);
  }
}

struct FullDisk {
  FullDisk() {
    t.start();
    for (int n = 20; n >= 1; --n) {
      fill_full_class(t.app, n);
      char name[16];
      storage::class_file_name(n, name);
      t.data.write_whole(name, &t.app.storage.record, sizeof t.app.storage.record);
    }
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
// Every student with an average counts as low: the most pages.
void BM_PrintLowGradesAllClasses(benchmark::State& state) {
  print_entry(state, {.entry = 8, .low_average = 9999});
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
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PrintAllReportCards)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
