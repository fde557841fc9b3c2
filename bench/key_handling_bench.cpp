// One ordinary key through the whole core on a full class: read from the
// memory terminal (which presents the screen first), the global-key checks,
// the grid handler and the field editor echoing the character into a grade
// cell. And a typed cell as a teacher types it, journal and undo on: the two
// digits of a grade read together, then a cursor key that closes the step.
#include <benchmark/benchmark.h>

#include "grid/grid_drawing.h"
#include "shell/key_reader.h"
#include "shell/main_loop.h"
#include "shell/scan_codes.h"
#include "storage/storage_state.h"
#include "support/full_classes.h"
#include "support/test_app.h"

namespace {

void BM_GradeCharacterTyped(benchmark::State& state) {
  testing_support::TestApp t;
  t.start();
  bench_support::fill_full_class(t.app, 1);
  grid::redraw_grid_screen(t.app);
  // The grade cell fills after three characters; further ones replace its
  // last character, so every iteration does the same work.
  for (auto _ : state) {
    t.terminal.push({'8', 0x09});
    shell::handle_key(t.app, shell::read_key(t.app));
  }
  benchmark::DoNotOptimize(t.app.storage.record.cells[1][1][0]);
}
BENCHMARK(BM_GradeCharacterTyped);

void BM_TypedCellWithJournalAndUndo(benchmark::State& state) {
  testing_support::TestApp t;
  t.keep_journal();
  t.terminal.keys_arrive_together = true;
  t.start();
  bench_support::fill_full_class(t.app, 1);
  grid::redraw_grid_screen(t.app);
  int n = 0;
  for (auto _ : state) {
    t.terminal.push({static_cast<std::uint8_t>('6' + n % 4), 0});
    t.terminal.push({static_cast<std::uint8_t>('0' + n % 10), 0});
    shell::handle_key(t.app, shell::read_key(t.app));
    shell::handle_key(t.app, shell::read_key(t.app));
    // Down the nine visible rows and back up, as the typing benchmark goes.
    t.terminal.push({0, n % 16 < 8 ? scan::DOWN : scan::UP});
    shell::handle_key(t.app, shell::read_key(t.app));
    ++n;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TypedCellWithJournalAndUndo);

}  // namespace
