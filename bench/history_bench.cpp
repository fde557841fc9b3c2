// A year of a teacher's work in the history file (60,000 changes, about
// 10 MB): the Ctrl-R window of one grade and `korva history --student`, in
// this process (the first lookup writes the history's index; the figures
// that count are bench/history_lookup.py's, of fresh processes).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "cli/subcommands.h"
#include "history/history_line.h"
#include "storage/storage_state.h"
#include "support/test_app.h"
#include "undo/step_recorder.h"
#include "undo/undo_state.h"

namespace {

constexpr int CHANGES = 60000;

// 20 classes of 48 students, 64 assignments with long titles.
std::string year_of_history() {
  std::string text;
  // The indexes nest: the class changes with every entry, the row every 20 entries and the
  // assignment every 960 (20 classes times 48 rows). Entry 1000 is class 1, row 3, assignment 2,
  // and the 60,000 entries end halfway through assignment 63.
  for (int i = 0; i < CHANGES; ++i) {
    history::Entry entry;
    char when[32];
    // Days stop at 28 so that the date exists in every month. The stamps cycle and do not ascend
    // from line to line.
    std::snprintf(when, sizeof when, "2026-%02d-%02d %02d:%02d:%02d", i % 12 + 1, i % 28 + 1,
                  i % 24, i % 60, i % 60);
    entry.when = when;
    entry.class_number = i % 20 + 1;
    entry.class_name = "Biology period " + std::to_string(entry.class_number) +
                       ", room 204B, north wing, 2nd floor";
    entry.row = i / 20 % 48 + 1;
    entry.who = "Student " + std::to_string(entry.row) + ", Patricia";
    const int a = i / 960 % 64 + 1;
    entry.what = "#" + std::to_string(a) + " Chapter " + std::to_string(a) +
                 " quiz, lab report and field notes, graded week " + std::to_string(a % 36 + 1);
    entry.change = std::to_string(60 + i % 40) + " -> " + std::to_string(61 + i % 39);
    text += history::format_line(entry);
  }
  return text;
}

void BM_HistoryWindowOfOneGrade(benchmark::State& state) {
  testing_support::TestApp t;
  t.start();
  t.app.storage.directory.entry(1)[0] = 'B';
  // The same name that year_of_history gives row 1, so the record and the history lines agree on
  // the student.
  std::snprintf(t.app.storage.record.names[1], sizeof t.app.storage.record.names[1], "%s",
                "Student 1, Patricia");
  undo::start_tracking(t.app);
  const std::string text = year_of_history();
  state.counters["bytes"] = static_cast<double>(text.size());
  std::FILE* file = std::fopen((t.dir() + "/history").c_str(), "w");
  std::fwrite(text.data(), 1, text.size(), file);
  // Closed before the loop, so that the buffered tail is in the file when the first window reads
  // it.
  std::fclose(file);
  for (auto _ : state) {
    // Both keys are timed; Escape leaves the window so that the next Ctrl-R opens it anew.
    t.keys({KEY_CTRL_R, KEY_ESC});
  }
  state.counters["lines"] = static_cast<double>(t.app.undo.window.lines.size());
}
BENCHMARK(BM_HistoryWindowOfOneGrade)->Unit(benchmark::kMillisecond);

void BM_HistoryCommandForOneStudent(benchmark::State& state) {
  testing_support::TempDir dir;
  dir.write("history", year_of_history());
  testing_support::FixedClock clock;
  // Row 7 has this name in all 20 classes and comes up in 63 rounds of the rows, so 1,260 of the
  // 60,000 changes are this student's.
  for (auto _ : state) {
    std::ostringstream out, err;
    cli::run_subcommand("history", {"--dir", dir.path(), "--student", "Student 7, Patricia"}, {},
                        clock, out, err);
    benchmark::DoNotOptimize(out.str().size());
  }
}
BENCHMARK(BM_HistoryCommandForOneStudent)->Unit(benchmark::kMillisecond);

}  // namespace
