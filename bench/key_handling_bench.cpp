// One ordinary key through the whole core on a full class: read from the
// memory terminal (which presents the screen first), the global-key checks,
// the grid handler and the field editor echoing the character into a grade
// cell.
#include <benchmark/benchmark.h>

#include "grid/grid_drawing.h"
#include "shell/key_reader.h"
#include "shell/main_loop.h"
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

}  // namespace
