// libFuzzer target: arbitrary bytes as the history file, as a class's
// grading options file, as its identities file or as the sync conflicts
// file, read by everything that reads them, or as three versions of a
// class merged. The history: every line split, the lines of a student and
// of a grade found through the index beside it (damaged, or written anew)
// exactly as by reading the whole history, and Ctrl-R's window paged both
// ways on a class whose student bears the name of a line of the file. The
// options: read, and when they can be used, written and read back
// unchanged; then loaded with the class, shown in Ctrl-O's window, changed
// by a withdrawal and a curve and used for the averages. The identities:
// read, and when they can be used, written and read back unchanged; then
// loaded with the class, whose students are sorted, the sort undone, and
// the class saved. The conflicts: read, and when they can be used, written
// and read back unchanged; then loaded at start-up and decided in Ctrl-R's
// window, one taken, one kept, both undone. The merge: the bytes as a class
// file, and as two others that differ from it here and there, merged both
// ways. Anything but a clean run is a fault: a crash, a sanitizer report, a
// cursor off the screen, options, identities or conflicts that change on
// the way through their file, a damaged identities or conflicts file
// written over, a merge that lists the conflicts of one side only.
//
// Input: byte 0 what the bytes are (bit 4 set: a class to merge; else bit
// 3 set: the conflicts file; else bit 2 set: the identities file; else bit
// 0 clear: the history, set: the options file; bit 1: the history's index
// is written before the lookups), byte 1 the assignment of the Ctrl-R cell
// (modulo 49; 0 is the student's name), bytes 2 and 3 how many of the bytes
// after them are the history (little-endian; the rest are its index), then
// the files.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app.h"
#include "averaging/current_class_averages.h"
#include "fuzz_files.h"
#include "grid/class_opening.h"
#include "grid/grid_navigation.h"
#include "grid/grid_state.h"
#include "history/history_index.h"
#include "history/history_line.h"
#include "history/history_lookup.h"
#include "history/history_reader.h"
#include "history/history_text.h"
#include "screen/screen_services.h"
#include "shell/handler_stack.h"
#include "shell/key_codes.h"
#include "shell/main_loop.h"
#include "storage/class_files.h"
#include "storage/class_record.h"
#include "storage/identities_file.h"
#include "storage/options_file.h"
#include "storage/storage_state.h"
#include "sync/class_merge.h"
#include "sync/conflict_decisions.h"
#include "sync/conflicts_file.h"
#include "undo/step_recorder.h"
#include "undo/undo_redo.h"
#include "utilities/student_sort.h"

namespace {

constexpr int CLASS = 1;

// A class of three students, the first named `name` (code page 437), with
// the default headers.
std::vector<std::uint8_t> class_file(const std::string& name) {
  storage::ClassRecord record{};
  storage::set_new_record_defaults(record);
  const std::string names[] = {"CLASS", name.empty() ? std::string("A") : name, "B", "C"};
  for (int s = 0; s < 4; ++s) {
    std::strncpy(record.names[s], names[s].c_str(), sizeof record.names[s] - 1);
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
  return {bytes, bytes + sizeof record};
}

// The program started on the files, with class CLASS written as a class
// whose first student is `name`.
struct Session {
  Session(fuzzing::MemoryDataDirectory& files, const std::string& name) {
    char file_name[16];
    storage::class_file_name(CLASS, file_name);
    files.files[file_name] = class_file(name);
    app = std::make_unique<App>(terminal, files, printer, clock);
    screen::read_video_state(*app);
    shell::start_stack(*app, grid::grid_handler);
    grid::start_data(*app);
  }
  fuzzing::KeylessTerminal terminal;
  fuzzing::CheckingPrinter printer;
  fuzzing::FixedClock clock;
  std::unique_ptr<App> app;
};

void press(App& app, std::initializer_list<KeyCode> keys) {
  for (const KeyCode key : keys) {
    shell::handle_key(app, key);
    if (shell::active_handler(app) == nullptr) std::abort();
  }
}

// The lines of the history, whole, as every reader splits them.
std::vector<std::string> lines_of(fuzzing::MemoryDataDirectory& files) {
  std::vector<std::string> lines;
  if (const auto file = files.open_read(history::HISTORY_FILE)) {
    history::read_lines(
        *file, 0, file->size(),
        [&](const history::LinePlace&, std::string_view line) { lines.emplace_back(line); }, true);
  }
  return lines;
}

// The name of a student that some line of the history speaks of.
std::string name_in(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    const std::optional<history::EntryView> entry = history::split_line(line);
    if (entry && !entry->who.empty()) {
      return history::cp437_of_utf8(entry->who)
          .substr(0, sizeof storage::ClassRecord{}.names[0] - 1);
    }
  }
  return {};
}

// What the lookups find through the index the files hold (or write) must be
// what a reading of the whole history finds.
void look_up_through_the_index(fuzzing::MemoryDataDirectory& files, const std::string& name,
                               int assignment, bool write_first) {
  fuzzing::MemoryDataDirectory whole;
  whole.files[history::HISTORY_FILE] = files.files[history::HISTORY_FILE];
  whole.read_only.insert(history::INDEX_FILE);
  if (write_first) {
    const auto file = files.open_read(history::HISTORY_FILE);
    const std::optional<history::HistoryIndex> base = history::HistoryIndex::open(files, *file);
    if (!history::write_index(files, *file, base ? &*base : nullptr) ||
        !history::HistoryIndex::open(files, *file)) {
      std::abort();  // the memory files never fail a write
    }
  }
  const history::StudentQuery queries[] = {
      {CLASS, 1, name, assignment},
      {CLASS, 1, name, 0},
      {0, 0, name, 0},
  };
  for (const history::StudentQuery& query : queries) {
    if (history::find_student_lines(files, query) != history::find_student_lines(whole, query)) {
      std::abort();
    }
  }
}

void read_history(fuzzing::MemoryDataDirectory& files, int assignment, bool write_index) {
  const std::vector<std::string> lines = lines_of(files);
  for (const std::string& line : lines) {
    if (const std::optional<history::EntryView> entry = history::split_line(line)) {
      history::class_of(entry->class_field);
    }
  }
  const std::string name = name_in(lines);
  look_up_through_the_index(files, history::utf8_of_cp437(name), assignment, write_index);
  Session session(files, name);
  App& app = *session.app;
  for (const int cell : {0, assignment}) {
    app.grid.current_student = 1;
    app.grid.current_assignment = static_cast<std::int16_t>(cell);
    press(app, {KEY_CTRL_R, KEY_PGDN, KEY_PGDN, KEY_PGUP, KEY_ESC});
  }
}

void read_options(fuzzing::MemoryDataDirectory& files) {
  const storage::OptionsFileReading first = storage::read_options_file(files, CLASS);
  if (!first.problem) {
    storage::write_options_file(files, CLASS, first.options);
    const storage::OptionsFileReading again = storage::read_options_file(files, CLASS);
    if (again.problem || !(again.options == first.options)) std::abort();
  }
  Session session(files, "A");
  App& app = *session.app;
  press(app, {KEY_CTRL_O, KEY_DOWN, KEY_PGDN, KEY_ESC});
  // A withdrawal and a curve read and write the options they are kept with.
  press(app, {KEY_CTRL_W, KEY_CTRL_K, '2', KEY_ENTER, KEY_CTRL_Z, KEY_CTRL_W});
  shell::drop_to_grid(app);
  if (averaging::set_averaging_range(app) == 0) averaging::fill_averages_table(app);
  press(app, {KEY_F7, KEY_ESC});
}

void read_identities(fuzzing::MemoryDataDirectory& files, const std::string& bytes) {
  const std::string name = storage::identities_file_name(CLASS);
  const storage::IdentitiesReading first = storage::parse_identities(bytes);
  if (!first.problem) {
    storage::ClassRecord record{};
    const std::string text = storage::identities_text(first.identities, record, first.context);
    const storage::IdentitiesReading again = storage::parse_identities(text);
    if (again.problem ||
        std::memcmp(&again.identities, &first.identities, sizeof first.identities) != 0) {
      std::abort();
    }
  }
  Session session(files, "A");
  App& app = *session.app;
  undo::start_tracking(app);
  utilities::sort_students(app, utilities::SORT_ALPHABETICAL);
  undo::after_key(app);
  undo::undo_step(app);
  grid::save_class(app);
  if (!app.storage.identities_file.damage.empty() &&
      files.files[name] != std::vector<std::uint8_t>(bytes.begin(), bytes.end())) {
    std::abort();
  }
}

void read_conflicts_file(fuzzing::MemoryDataDirectory& files, const std::string& bytes) {
  const syncing::ConflictsReading first = syncing::parse_conflicts(bytes);
  if (!first.problem) {
    const syncing::ConflictsReading again =
        syncing::parse_conflicts(syncing::conflicts_text(first.entries));
    if (again.problem || again.entries != first.entries) std::abort();
  }
  Session session(files, "A");
  App& app = *session.app;
  undo::start_tracking(app);
  syncing::load_conflicts(app);
  press(app, {KEY_CTRL_R, KEY_DOWN, KEY_ENTER, KEY_UP, KEY_ESC, 'l'});
  shell::drop_to_grid(app);
  press(app, {KEY_CTRL_Z, KEY_CTRL_Z, KEY_CTRL_Y});
  if (first.problem && files.files[syncing::CONFLICTS_FILE] !=
                           std::vector<std::uint8_t>(bytes.begin(), bytes.end())) {
    std::abort();
  }
}

// The bytes as a class, and two versions of it with every k-th byte
// changed, merged in either order.
void merge_versions(const std::string& bytes, int k) {
  syncing::ClassVersion base;
  std::string record = bytes;
  record.resize(storage::RECORD_SIZE, '\0');
  if (syncing::read_class_file(record, base)) std::abort();
  syncing::ClassVersion ours = base;
  syncing::ClassVersion theirs = base;
  auto* o = reinterpret_cast<std::uint8_t*>(&ours.record);
  auto* t = reinterpret_cast<std::uint8_t*>(&theirs.record);
  const std::size_t step = 7 + static_cast<std::size_t>(k);
  for (std::size_t i = 0; i < storage::RECORD_SIZE; i += step) o[i] ^= static_cast<std::uint8_t>(i);
  for (std::size_t i = 3; i < storage::RECORD_SIZE; i += step + 2) t[i] = o[i] ^ 0x41;
  const syncing::ClassMerge one = syncing::merge_class(CLASS, base, ours, theirs);
  const syncing::ClassMerge other = syncing::merge_class(CLASS, base, theirs, ours);
  if (one.problem.has_value() != other.problem.has_value()) std::abort();
  if (!one.problem && one.conflicts.size() != other.conflicts.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t HEADER = 4;
  if (size < HEADER) return 0;
  const bool options = (data[0] & 1) != 0;
  const bool write_index = (data[0] & 2) != 0;
  const int assignment = data[1] % 49;
  const std::size_t history_size = std::min<std::size_t>(data[2] | data[3] << 8, size - HEADER);
  const std::string bytes(data + HEADER, data + size);
  fuzzing::MemoryDataDirectory files;
  try {
    if ((data[0] & 16) != 0) {
      merge_versions(bytes, assignment);
    } else if ((data[0] & 8) != 0) {
      files.write_whole(syncing::CONFLICTS_FILE, bytes.data(), bytes.size());
      read_conflicts_file(files, bytes);
    } else if ((data[0] & 4) != 0) {
      files.write_whole(storage::identities_file_name(CLASS), bytes.data(), bytes.size());
      read_identities(files, bytes);
    } else if (options) {
      files.write_whole(storage::options_file_name(CLASS), bytes.data(), bytes.size());
      read_options(files);
    } else {
      files.write_whole(history::HISTORY_FILE, bytes.data(), history_size);
      files.write_whole(history::INDEX_FILE, bytes.data() + history_size,
                        bytes.size() - history_size);
      read_history(files, assignment, write_index);
    }
  } catch (const screen::InputClosed&) {
    // A screen asked for a key: the rest of this input is not reached.
  }
  return 0;
}
