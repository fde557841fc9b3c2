// The grid's per-key cost: a typed grade character with the cursor placed,
// moves that scroll, and a full redraw into the screen buffer.
#include <benchmark/benchmark.h>

#include "grid/grid_drawing.h"
#include "grid/grid_state.h"
#include "screen/screen_state.h"
#include "shell/main_loop.h"
#include "storage/storage_state.h"
#include "support/full_classes.h"
#include "support/test_app.h"

using testing_support::TestApp;

namespace {

struct Grid {
  Grid() {
    t.start();
    bench_support::fill_full_class(t.app, 1);
    grid::redraw_grid_screen(t.app);
  }
  TestApp t;
};

// One grade character through the main loop: the message line cleared, the
// region chosen, the character echoed and stored, the cursor placed.
void BM_TypeGradeCharacter(benchmark::State& state) {
  Grid g;
  for (auto _ : state) {
    shell::handle_key(g.t.app, '8');
    benchmark::DoNotOptimize(g.t.app.storage.record.cells[1][1]);
  }
}
BENCHMARK(BM_TypeGradeCharacter)->Repetitions(9)->ReportAggregatesOnly(true);

// Three characters and Down, as a teacher enters a column of grades; the
// window scrolls one row whenever the cursor passes the last visible student.
void BM_TypeGradeAndMoveDown(benchmark::State& state) {
  Grid g;
  App& app = g.t.app;
  for (auto _ : state) {
    for (KeyCode key : {KeyCode('9'), KeyCode('2'), KeyCode(' '), KEY_DOWN}) {
      shell::handle_key(app, key);
    }
    if (app.grid.current_student == 48) {
      app.grid.current_student = 1;
      grid::make_visible(app, false);
    }
  }
  state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_TypeGradeAndMoveDown)->Repetitions(9)->ReportAggregatesOnly(true);

// Down on the last visible row: the names and every cell are redrawn.
void BM_ScrollOneRow(benchmark::State& state) {
  Grid g;
  App& app = g.t.app;
  app.grid.current_student = 9;
  grid::make_visible(app, false);
  for (auto _ : state) {
    shell::handle_key(app, KEY_DOWN);
    if (app.grid.current_student == 48) {
      app.grid.current_student = 9;
      app.grid.first_visible_student = 1;
      grid::make_visible(app, false);
    }
  }
}
BENCHMARK(BM_ScrollOneRow)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_RedrawGridScreen(benchmark::State& state) {
  Grid g;
  for (auto _ : state) {
    grid::redraw_grid_screen(g.t.app);
    benchmark::DoNotOptimize(g.t.app.screen.buffer);
  }
}
BENCHMARK(BM_RedrawGridScreen)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_RedrawCompressedGridScreen(benchmark::State& state) {
  Grid g;
  g.t.app.grid.layout = grid::LayoutKind::compressed;
  for (auto _ : state) {
    grid::redraw_grid_screen(g.t.app);
    benchmark::DoNotOptimize(g.t.app.screen.buffer);
  }
}
BENCHMARK(BM_RedrawCompressedGridScreen)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
