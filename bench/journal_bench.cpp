// What the edit journal costs: a typed grade character with and without
// it, as the median and 99th percentile of single keys (the key path never
// flushes: the count of flushes on it is reported and must stay 0), and the
// recovery of a journal of 10,000 entries (read, checked against the files,
// replayed and every changed file saved).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/posix_data_directory.h"
#include "shell/main_loop.h"
#include "storage/journal_format.h"
#include "storage/journal_recovery.h"
#include "support/test_app.h"

namespace {

using testing_support::regular_files;
using testing_support::TempDir;
using testing_support::TestApp;

// One grade character into student 1's or 2's first grade, every one a
// change; between them an untimed Down or Up.
void type_grades(benchmark::State& state, bool journal) {
  TestApp t;
  if (journal) t.keep_journal(storage::JOURNAL_SYNC_DELAY);
  t.start();
  std::vector<double> key_us;
  const int flushes = t.data.flushes_here;
  int n = 0;
  for (auto _ : state) {
    const auto digit = static_cast<KeyCode>('1' + n % 9);
    const auto before = std::chrono::steady_clock::now();
    shell::handle_key(t.app, digit);
    key_us.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - before)
            .count());
    shell::handle_key(t.app, n % 2 == 0 ? KEY_DOWN : KEY_UP);
    ++n;
  }
  std::sort(key_us.begin(), key_us.end());
  state.counters["median_us"] = key_us[key_us.size() / 2];
  state.counters["p99_us"] = key_us[key_us.size() * 99 / 100];
  state.counters["key_path_flushes"] = t.data.flushes_here - flushes;
}

void BM_GradeKeyWithoutJournal(benchmark::State& state) {
  type_grades(state, false);
}
BENCHMARK(BM_GradeKeyWithoutJournal)->Iterations(20000);

void BM_GradeKeyWithJournal(benchmark::State& state) {
  type_grades(state, true);
}
BENCHMARK(BM_GradeKeyWithJournal)->Iterations(20000);

void BM_RecoverTenThousandEntryJournal(benchmark::State& state) {
  constexpr int ENTRIES = 10000;
  TempDir dir;
  {
    // An interrupted run: 10,000 grade characters, then gone without a save.
    TestApp t(dir.path());
    t.keep_journal();
    t.start();
    for (int n = 0; n < ENTRIES; ++n) {
      shell::handle_key(t.app, static_cast<KeyCode>('1' + n % 9));
      shell::handle_key(t.app, n % 2 == 0 ? KEY_DOWN : KEY_UP);
    }
  }
  const std::map<std::string, std::string> left = regular_files(dir.path());
  platform::PosixDataDirectory data(dir.path());
  for (auto _ : state) {
    state.PauseTiming();
    for (const auto& [name, bytes] : left) std::ofstream(dir.file(name), std::ios::binary) << bytes;
    state.ResumeTiming();
    const storage::JournalCheck check = storage::check_journal(data);
    if (check.state != storage::JournalState::unsaved ||
        !storage::restore_journal(data, check.images)) {
      state.SkipWithError("the journal was not restored");
      break;
    }
  }
  state.counters["entries"] =
      static_cast<double>(storage::read_journal(left.at(storage::JOURNAL_FILE)).entries.size());
}
BENCHMARK(BM_RecoverTenThousandEntryJournal)->Unit(benchmark::kMillisecond);

}  // namespace
