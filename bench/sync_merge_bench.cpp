// The merge of two full classes (48 students, 64 assignments) edited on two
// machines since they last met: a quarter of the grades changed on each
// side, a sort on one of them, some cells in conflict.
#include <benchmark/benchmark.h>

#include "storage/storage_state.h"
#include "support/full_classes.h"
#include "support/test_app.h"
#include "sync/class_merge.h"
#include "sync/student_slots.h"

namespace {

void BM_MergeTwoFullClasses(benchmark::State& state) {
  testing_support::TestApp t;
  t.start();
  bench_support::fill_full_class(t.app, 1);
  syncing::ClassVersion base;
  base.record = t.app.storage.record;
  syncing::ClassVersion ours = base;
  syncing::ClassVersion theirs = base;
  for (int s = 1; s <= 48; ++s) {
    for (int a = 1; a <= 64; ++a) {
      if ((s + a) % 4 == 0) std::snprintf(ours.record.cells[a][s], 4, "%d", (s + a) % 100);
      if ((s * a) % 4 == 3) std::snprintf(theirs.record.cells[a][s], 4, "%d", (s * a) % 100);
    }
  }
  // Theirs in reverse order, as a sort leaves a class.
  for (int s = 1; s <= 24; ++s) {
    const syncing::StudentSlot top = syncing::slot_of(theirs, s);
    syncing::put_slot(theirs, s, syncing::slot_of(theirs, 49 - s));
    syncing::put_slot(theirs, 49 - s, top);
  }
  std::size_t conflicts = 0;
  for (auto _ : state) {
    const syncing::ClassMerge merge = syncing::merge_class(1, base, ours, theirs);
    conflicts = merge.conflicts.size();
    benchmark::DoNotOptimize(merge.merged.record);
  }
  state.counters["conflicts"] = static_cast<double>(conflicts);
}
BENCHMARK(BM_MergeTwoFullClasses)->Unit(benchmark::kMicrosecond);

}  // namespace
