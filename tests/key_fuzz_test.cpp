// Long random key sequences through the whole program over a disk of real
// class files, with a memory terminal and a memory printer. After every key
// the program's state must stay inside its bounds; every so often, and after
// every run, the files on disk must be whole and must load. A run ends when
// the keys say quit (Esc, y) or when its keys run out, which reads as a
// hang-up; the next run starts over the same directory.
//
// CI runs a bounded number of keys over fixed seeds. A longer run:
//   KORVA_FUZZ_KEYS=10000000 korva_tests --gtest_filter='KeyFuzz*'
// KORVA_FUZZ_SEED=n runs one seed only, and KORVA_FUZZ_KEEP=DIR keeps there
// the files as they were when the failing run started (to reproduce it).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app.h"
#include "averaging/averaging_state.h"
#include "grid/class_opening.h"
#include "grid/grid_navigation.h"
#include "grid/grid_state.h"
#include "print/print_line.h"
#include "screen/screen_state.h"
#include "screen/terminal.h"
#include "shell/handler_stack.h"
#include "shell/key_names.h"
#include "shell/key_reader.h"
#include "shell/main_loop.h"
#include "storage/change_detector.h"
#include "storage/class_files.h"
#include "storage/storage_state.h"
#include "support/disk_checks.h"
#include "support/handler_stack_probe.h"
#include "support/sample_disk.h"
#include "support/test_app.h"
#include "utilities/utilities_state.h"

namespace {

using testing_support::FaultyDataDirectory;
using testing_support::FixedClock;
using testing_support::MemoryPrinter;
using testing_support::MemoryTerminal;
using testing_support::ScratchDir;

constexpr long KEYS_PER_SEED = 60000;
constexpr long KEYS_PER_FAULTY_SEED = 40000;
constexpr int LONGEST_RUN = 6000;       // keys before a run's terminal hangs up
constexpr int DISK_CHECK_EVERY = 1500;  // keys between two checks of the files

// xorshift64*: the same sequence from a seed on every machine and library.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 1) {}
  std::uint64_t next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1DULL;
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

 private:
  std::uint64_t state_;
};

struct KeyGroup {
  int weight;
  std::vector<KeyCode> keys;
};

std::vector<KeyCode> range(KeyCode first, KeyCode last) {
  std::vector<KeyCode> keys;
  for (int k = first; k <= last; ++k) keys.push_back(static_cast<KeyCode>(k));
  return keys;
}

std::vector<KeyCode> ctrl_keys() {
  std::vector<KeyCode> keys;
  for (KeyCode k = 1; k <= 26; ++k) {
    if (k != KEY_BACKSPACE && k != KEY_ENTER) keys.push_back(k);
  }
  return keys;
}

// Weighted toward the keys the screens use. Two further kinds of key are
// made apart from this table: any byte as typed, and an unlisted scan code.
const std::vector<KeyGroup>& key_groups() {
  static const std::vector<KeyGroup> groups = {
      {14, range(KEY_F1, KEY_F10)},
      {16, {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT}},
      {9, {KEY_ENTER}},
      {5, {KEY_ESC}},
      {14, range('0', '9')},
      {9,
       {'A', 'B', 'C', 'D', 'F', 'a', 'b', 'c', 'd', 'f', 'X', 'x', '*', '+', '-', '/', '.', ' '}},
      {4, range('g', 'z')},
      {6, {'y', 'n', 'Y', 'N'}},
      {3, {KEY_BACKSPACE}},
      {5, ctrl_keys()},
      {9,
       {KEY_HOME, KEY_END, KEY_PGUP, KEY_PGDN, KEY_CTRL_HOME, KEY_CTRL_END, KEY_INS, KEY_DEL,
        KEY_CTRL_LEFT, KEY_CTRL_RIGHT}},
  };
  return groups;
}
constexpr int ANY_BYTE_WEIGHT = 3;
constexpr int UNLISTED_SCAN_WEIGHT = 1;

RawKey random_key(Random& random) {
  int total = ANY_BYTE_WEIGHT + UNLISTED_SCAN_WEIGHT;
  for (const KeyGroup& g : key_groups()) total += g.weight;
  int pick = random.below(total);
  for (const KeyGroup& g : key_groups()) {
    if (pick < g.weight) {
      return testing_support::raw_key_of(
          g.keys[static_cast<std::size_t>(random.below(static_cast<int>(g.keys.size())))]);
    }
    pick -= g.weight;
  }
  if (pick < ANY_BYTE_WEIGHT) return {static_cast<std::uint8_t>(1 + random.below(255)), 0};
  return {0, static_cast<std::uint8_t>(random.below(256))};
}

template <std::size_t N>
bool terminated(const char (&field)[N]) {
  return field[N - 1] == '\0';
}

// The bounds every key must leave the program in; empty when they hold.
std::string broken_invariant(const App& app) {
  const screen::ScreenBuffer& b = app.screen.buffer;
  if (b.cursor_row < 0 || b.cursor_row >= screen::ROWS || b.cursor_col < 0 ||
      b.cursor_col >= screen::COLS) {
    return "cursor at " + std::to_string(b.cursor_row) + "," + std::to_string(b.cursor_col);
  }
  using shell::HandlerStackProbe;
  const int level = HandlerStackProbe::level(app);
  if (level < 0 || level >= shell::HANDLER_SLOTS) return "handler level " + std::to_string(level);
  if (HandlerStackProbe::slot(app, level) == nullptr) return "empty handler slot active";
  if (HandlerStackProbe::slot(app, 0) != grid::grid_handler) {
    return "slot 0 is not the grid handler";
  }
  const grid::GridState& g = app.grid;
  if (g.current_student < 0 || g.current_student > storage::MAX_STUDENTS ||
      g.current_assignment < 0 || g.current_assignment > storage::MAX_ASSIGNMENTS ||
      g.first_visible_student < 1 || g.first_visible_student > storage::MAX_STUDENTS ||
      g.first_visible_assignment < 1 || g.first_visible_assignment > storage::MAX_ASSIGNMENTS) {
    return "grid position " + std::to_string(g.current_student) + "/" +
           std::to_string(g.current_assignment) + " first " +
           std::to_string(g.first_visible_student) + "/" +
           std::to_string(g.first_visible_assignment);
  }
  if (app.screen.edit_position < 0 || app.screen.edit_position >= screen::COLS) {
    return "edit position " + std::to_string(app.screen.edit_position);
  }
  const storage::StorageState& st = app.storage;
  if (st.current_class < 1 || st.current_class > storage::MAX_CLASSES || st.list_cursor < 1 ||
      st.list_cursor > storage::MAX_CLASSES) {
    return "class " + std::to_string(st.current_class) + " list " + std::to_string(st.list_cursor);
  }
  if (app.averaging.selected_term < 0 || app.averaging.selected_term > 9 ||
      (app.averaging.mode != averaging::MODE_PERCENTAGE &&
       app.averaging.mode != averaging::MODE_POINTS)) {
    return "averaging term " + std::to_string(app.averaging.selected_term) + " mode " +
           std::to_string(app.averaging.mode);
  }
  // Every text field keeps its terminating zero: no editor writes past it.
  const storage::ClassRecord& r = st.record;
  for (int s = 0; s <= storage::MAX_STUDENTS; ++s) {
    if (!terminated(r.student_numbers[s]) || !terminated(r.names[s]) ||
        !terminated(r.secret_codes[s])) {
      return "student " + std::to_string(s) + " field unterminated";
    }
    for (int a = 0; a <= storage::MAX_ASSIGNMENTS; ++a) {
      if (!terminated(r.cells[a][s])) return "grade cell unterminated";
    }
  }
  for (const storage::AssignmentHeader& h : r.headers) {
    if (!terminated(h.date) || !terminated(h.title) || !terminated(h.points)) {
      return "assignment header unterminated";
    }
  }
  for (const auto& entry : st.directory.entries) {
    if (entry[sizeof entry - 1] != '\0') return "class directory entry unterminated";
  }
  return {};
}

// Printed lines are at most 80 characters between their line ends; a form
// feed ends a page and takes no column.
std::string broken_print_line(std::string& bytes) {
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    std::size_t width = 0;
    for (std::size_t i = start; i < end; ++i) {
      if (bytes[i] == '\0') return "NUL byte printed";
      if (bytes[i] != print::FORM_FEED) ++width;
    }
    if (width > static_cast<std::size_t>(print::LINE_WIDTH)) {
      return "printed line of " + std::to_string(width) + ": " + bytes.substr(start, end - start);
    }
  }
  bytes.erase(0, start);  // keep a line still being printed
  return {};
}

// The program's own names of the keys, so that a reproduction reads like
// what a user types; a typed character in quotes, any other code in hex.
std::string key_name(KeyCode k) {
  if (k == KEY_UNKNOWN) return "Unlisted";
  if (k > 0x20 && k < 0x7F) return std::string("'") + static_cast<char>(k) + "'";
  if (std::string name = shell::key_name(k); name.size() > 1) return name;
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", k);
  return text;
}

// Write faults switched on by the fuzzer.
struct Faults {
  bool disk_full = false;
  bool fail_rename = false;
  std::optional<std::size_t> space_left;
};

std::string describe(const Faults& f) {
  std::string text = "[faults:";
  if (f.disk_full) text += " disk full";
  if (f.fail_rename) text += " rename fails";
  if (f.space_left) text += " " + std::to_string(*f.space_left) + " bytes left";
  if (!f.disk_full && !f.fail_rename && !f.space_left) text += " none";
  return text + "]";
}

// One key handed to the program, with what the fuzzer changed just before.
struct Event {
  RawKey key;
  std::optional<RawKey> polled;  // a key left waiting for the print abort check
  std::optional<Faults> faults;  // the write faults from here on
};

std::string describe(const std::vector<Event>& events) {
  std::string text;
  for (const Event& e : events) {
    if (e.faults) text += describe(*e.faults) + " ";
    if (e.polled) text += "[waiting: " + key_name(shell::key_code_of(*e.polled)) + "] ";
    text += key_name(shell::key_code_of(e.key)) + " ";
  }
  return text;
}

// The kind of a failure: its text up to the first digit, so that shrinking a
// reproduction keeps to the same fault.
std::string kind_of(const std::string& failure) {
  return failure.substr(0, failure.find_first_of("0123456789"));
}

// The regular files at the top of a directory, by name.
using Snapshot = std::map<std::string, std::string>;

std::string file_bytes(const std::string& path) {
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char chunk[8192];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
    std::fclose(f);
  }
  return bytes;
}

Snapshot take_snapshot(const std::string& directory) {
  Snapshot snapshot;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.is_regular_file()) {
      snapshot[entry.path().filename().string()] = file_bytes(entry.path().string());
    }
  }
  return snapshot;
}

void restore(const std::string& directory, const Snapshot& snapshot) {
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.is_regular_file()) std::filesystem::remove(entry.path());
  }
  for (const auto& [name, bytes] : snapshot) {
    std::ofstream(directory + "/" + name, std::ios::binary) << bytes;
  }
}

std::uint32_t fixed_random() {
  return 0x2545F491u;
}

class FuzzTerminal;

// Runs of the program over one directory, keys from a random source or from
// a script, checking the program and the files as it goes.
class KeyFuzz {
 public:
  KeyFuzz(std::string directory, std::map<int, std::size_t> seeded)
      : directory_(std::move(directory)), seeded_(std::move(seeded)) {}

  // Runs of random events from the seed until the keys are used up or a
  // check fails.
  void fuzz(std::uint64_t seed, bool faults, long keys);
  // One run of the given events over the files as they are; the failure, or
  // empty when every check held.
  std::string replay(const std::vector<Event>& events);

  long keys() const { return keys_; }
  int runs() const { return runs_; }
  int writes() const { return writes_; }
  const std::string& failure() const { return failure_; }
  const std::vector<Event>& failing_run() const { return recorded_; }
  const Snapshot& failing_run_start() const { return run_start_; }

  // Called by the terminal for each key the program asks for: check, then
  // hand out the next event's key or end the run with a hang-up.
  RawKey next_key(App& app, FaultyDataDirectory& data, MemoryPrinter& printer);

 private:
  void run_once(bool faults);
  void fail(const std::string& what) {
    if (failure_.empty()) failure_ = what;
  }
  void check_disk();
  void check_saved(const App& app);
  void check_loads();
  Event random_event(Random& random, bool faults);

  std::string directory_;
  std::map<int, std::size_t> seeded_;
  std::function<std::optional<Event>()> source_;
  long keys_ = 0;
  int runs_ = 0;
  int writes_ = 0;
  std::vector<Event> recorded_;
  Snapshot run_start_;
  std::string failure_;
};

// Keys come from the fuzzer, as many as the program asks for (dialogues
// included).
class FuzzTerminal : public MemoryTerminal {
 public:
  FuzzTerminal(KeyFuzz& fuzz, FaultyDataDirectory& data, MemoryPrinter& printer)
      : fuzz_(fuzz), data_(data), printer_(printer) {}
  App* app = nullptr;

  RawKey read_raw_key() override {
    messages.clear();
    return fuzz_.next_key(*app, data_, printer_);
  }

 private:
  KeyFuzz& fuzz_;
  FaultyDataDirectory& data_;
  MemoryPrinter& printer_;
};

struct Session {
  Session(KeyFuzz& fuzz, const std::string& directory)
      : data(directory), terminal(fuzz, data, printer), app(terminal, data, printer, clock) {
    terminal.app = &app;
    app.utilities.random_source = fixed_random;
    app.changes.check_unmarked = true;
  }
  FaultyDataDirectory data;
  MemoryPrinter printer;
  FixedClock clock;
  FuzzTerminal terminal;
  App app;
};

RawKey KeyFuzz::next_key(App& app, FaultyDataDirectory& data, MemoryPrinter& printer) {
  if (failure_.empty()) fail(broken_invariant(app));
  if (failure_.empty()) fail(broken_print_line(printer.bytes));
  if (failure_.empty() && keys_ % DISK_CHECK_EVERY == 0) check_disk();
  std::optional<Event> event;
  if (failure_.empty()) event = source_();
  // The end of a run's keys is the terminal going away.
  if (!event) throw screen::InputClosed(true);
  if (event->faults) {
    data.disk_full = event->faults->disk_full;
    data.fail_rename = event->faults->fail_rename;
    data.space_left = event->faults->space_left;
  }
  MemoryTerminal& terminal = static_cast<MemoryTerminal&>(app.terminal);
  if (event->polled && terminal.polled_keys.size() < 2) {
    terminal.polled_keys.push_back(*event->polled);
  }
  ++keys_;
  return event->key;
}

Event KeyFuzz::random_event(Random& random, bool faults) {
  Event e;
  if (faults && random.below(200) == 0) {
    Faults f;
    f.disk_full = random.below(3) == 0;
    f.fail_rename = random.below(4) == 0;
    if (random.below(3) == 0) {
      f.space_left = static_cast<std::size_t>(random.below(3 * storage::RECORD_SIZE));
    }
    e.faults = f;
  }
  if (random.below(6) == 0) {
    e.polled = random.below(5) == 0 ? RawKey{KEY_ESC, 0} : random_key(random);
  }
  e.key = random_key(random);
  return e;
}

void KeyFuzz::check_disk() {
  const std::vector<std::string> problems = testing_support::disk_problems(directory_, seeded_);
  if (!problems.empty()) fail(problems.front());
}

// After a quit or a hang-up with every write working, the files hold what
// the program held.
void KeyFuzz::check_saved(const App& app) {
  auto same = [&](const std::string& name, const void* data, std::size_t size) {
    const std::string bytes = file_bytes(directory_ + "/" + name);
    if (bytes.size() < size || std::memcmp(bytes.data(), data, size) != 0) {
      fail(name + " does not hold what the program held at the end");
    }
  };
  same(storage::CLASS_DIRECTORY_FILE, &app.storage.directory, sizeof app.storage.directory);
  same(storage::DISK_EQUIVALENTS_FILE, &app.storage.equivalents, sizeof app.storage.equivalents);
  char name[16];
  storage::class_file_name(app.storage.current_class, name);
  same(name, &app.storage.record, sizeof app.storage.record);
}

// Every class file on disk loads into a fresh program.
void KeyFuzz::check_loads() {
  Session loader(*this, directory_);
  shell::start_stack(loader.app, grid::grid_handler);
  for (int n = 1; n <= storage::MAX_CLASSES && failure_.empty(); ++n) {
    char name[16];
    storage::class_file_name(n, name);
    if (!std::filesystem::exists(directory_ + "/" + name)) continue;
    grid::open_class(loader.app, n);
    const std::string broken = broken_invariant(loader.app);
    if (!broken.empty()) fail(std::string(name) + " loads into a broken state: " + broken);
  }
}

void KeyFuzz::run_once(bool faults) {
  auto session = std::make_unique<Session>(*this, directory_);
  ++runs_;
  const int exit_code = shell::run(session->app);
  writes_ += session->data.writes;
  if (!failure_.empty()) return;
  if (!faults) {
    if (exit_code != 0) fail("exit code " + std::to_string(exit_code));
    check_saved(session->app);
  }
  check_disk();
  check_loads();
}

void KeyFuzz::fuzz(std::uint64_t seed, bool faults, long keys) {
  Random random(seed);
  const long end = keys_ + keys;
  while (keys_ < end && failure_.empty()) {
    long budget = std::min<long>(end - keys_, 1 + random.below(LONGEST_RUN));
    run_start_ = take_snapshot(directory_);
    recorded_.clear();
    source_ = [&]() -> std::optional<Event> {
      if (budget-- <= 0) return std::nullopt;
      recorded_.push_back(random_event(random, faults));
      return recorded_.back();
    };
    run_once(faults);
  }
}

std::string KeyFuzz::replay(const std::vector<Event>& events) {
  failure_.clear();
  std::size_t next = 0;
  source_ = [&]() -> std::optional<Event> {
    if (next == events.size()) return std::nullopt;
    return events[next++];
  };
  bool faults = false;
  for (const Event& e : events) faults = faults || e.faults.has_value();
  run_once(faults);
  return failure_;
}

// The shortest run of events found, by cutting ever smaller pieces, that
// still fails the same way from the same files.
std::vector<Event> shrink(const std::string& directory, const std::map<int, std::size_t>& seeded,
                          const Snapshot& start, std::vector<Event> events,
                          const std::string& failure) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  auto still_fails = [&](const std::vector<Event>& candidate) {
    restore(directory, start);
    KeyFuzz again(directory, seeded);
    const std::string f = again.replay(candidate);
    return !f.empty() && kind_of(f) == kind_of(failure);
  };
  for (std::size_t chunk = std::max<std::size_t>(1, events.size() / 2); chunk >= 1; chunk /= 2) {
    for (std::size_t i = 0; i < events.size();) {
      if (std::chrono::steady_clock::now() > deadline) return events;
      std::vector<Event> candidate = events;
      candidate.erase(
          candidate.begin() + static_cast<std::ptrdiff_t>(i),
          candidate.begin() + static_cast<std::ptrdiff_t>(std::min(events.size(), i + chunk)));
      if (still_fails(candidate)) {
        events = candidate;
      } else {
        i += chunk;
      }
    }
    if (chunk == 1) break;
  }
  for (Event& e : events) {
    for (auto strip : {+[](Event& x) { x.polled.reset(); }, +[](Event& x) { x.faults.reset(); }}) {
      Event kept = e;
      strip(e);
      if (!still_fails(events)) e = kept;
    }
  }
  return events;
}

long keys_to_run(long bounded) {
  const char* env = std::getenv("KORVA_FUZZ_KEYS");
  return env != nullptr ? std::atol(env) : bounded;
}

std::vector<std::uint64_t> seeds_to_run(std::vector<std::uint64_t> fixed) {
  if (const char* env = std::getenv("KORVA_FUZZ_SEED")) return {std::strtoull(env, nullptr, 10)};
  return fixed;
}

// Fuzz each seed until its first failure; shrink the run that failed and say
// how to see it again.
void fuzz_seeds(const std::vector<std::uint64_t>& seeds, long keys, bool faults) {
  for (std::uint64_t seed : seeds_to_run(seeds)) {
    ScratchDir dir;
    const std::map<int, std::size_t> seeded = testing_support::write_sample_disk(dir.path());
    KeyFuzz f(dir.path(), seeded);
    f.fuzz(seed, faults, keys);
    std::printf("seed %llu: %ld keys, %d runs, %d writes%s\n",
                static_cast<unsigned long long>(seed), f.keys(), f.runs(), f.writes(),
                faults ? " (failing writes)" : "");
    if (f.failure().empty()) continue;
    const std::vector<Event> shortest =
        shrink(dir.path(), seeded, f.failing_run_start(), f.failing_run(), f.failure());
    if (const char* keep = std::getenv("KORVA_FUZZ_KEEP")) {
      std::filesystem::create_directories(keep);
      restore(keep, f.failing_run_start());
    }
    ScratchDir fresh;
    KeyFuzz on_sample(fresh.path(), testing_support::write_sample_disk(fresh.path()));
    const std::string fresh_failure = on_sample.replay(shortest);
    ADD_FAILURE() << "seed " << seed << (faults ? " (failing writes)" : "") << ", run " << f.runs()
                  << ", key " << f.keys() << ": " << f.failure()
                  << "\n  shortest run that fails so (" << shortest.size()
                  << " keys, title key first): " << describe(shortest)
                  << "\n  from the sample disk: "
                  << (fresh_failure.empty() ? "does not fail" : fresh_failure);
  }
}

TEST(KeyFuzz, RandomKeysKeepTheProgramInBoundsAndTheFilesWhole) {
  fuzz_seeds({1, 2, 3, 4}, keys_to_run(KEYS_PER_SEED), false);
}

TEST(KeyFuzz, RandomKeysWithFailingWritesNeverTearAFile) {
  fuzz_seeds({101, 102}, keys_to_run(KEYS_PER_FAULTY_SEED), true);
}

}  // namespace
