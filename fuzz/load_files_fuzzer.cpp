// libFuzzer target: arbitrary bytes as clsdir, diskeq and a class file, then
// everything that reads a loaded class: the grid in both layouts, the grade
// searches, the averages display, averages under both modes, and every
// report of the print menu. Anything but a clean run is a fault: a crash, a
// sanitizer report, a cursor off the screen, a printed line over 80 columns.
//
// Input: bytes 0-1 (little-endian, modulo 512) the length of clsdir, bytes
// 2-3 (modulo 256) the length of diskeq, byte 4 the term (low nibble) and
// whether a second class holds the same file (bit 4), byte 5 the student of
// the one-student reports; then clsdir, diskeq and the class file.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app.h"
#include "averaging/current_class_averages.h"
#include "grid/grid_navigation.h"
#include "print/print_entries.h"
#include "print/print_line.h"
#include "print/print_request.h"
#include "screen/screen_services.h"
#include "shell/handler_stack.h"
#include "shell/main_loop.h"
#include "storage/class_files.h"
#include "storage/disk_files.h"

namespace {

// The data files held in memory, so that each input costs no file system.
class MemoryDataDirectory : public storage::DataDirectory {
 public:
  std::map<std::string, std::vector<std::uint8_t>> files;

  bool exists(const std::string& name) override { return files.count(name) != 0; }
  ReadResult read(const std::string& name, void* buffer, std::size_t max) override {
    const auto found = files.find(name);
    if (found == files.end()) return {ReadStatus::cannot_open, 0, ENOENT};
    const std::size_t n = std::min(max, found->second.size());
    if (n > 0) std::memcpy(buffer, found->second.data(), n);
    return {ReadStatus::ok, n, 0};
  }
  ReadResult read_whole(const std::string& name, std::string& bytes) override {
    const auto found = files.find(name);
    if (found == files.end()) return {ReadStatus::cannot_open, 0, ENOENT};
    bytes.assign(found->second.begin(), found->second.end());
    return {ReadStatus::ok, bytes.size(), 0};
  }
  bool create_empty(const std::string& name) override {
    files.try_emplace(name);
    return true;
  }
  WriteResult overwrite_start(const std::string& name, const void* data,
                              std::size_t size) override {
    const auto found = files.find(name);
    if (found == files.end()) return WriteResult::cannot_open;
    if (found->second.size() < size) found->second.resize(size);
    if (size > 0) std::memcpy(found->second.data(), data, size);
    return WriteResult::ok;
  }
  WriteResult write_whole(const std::string& name, const void* data, std::size_t size) override {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    files[name].assign(bytes, bytes + size);
    return WriteResult::ok;
  }
  // The loading and the reports never touch folders.
  int write_new(const std::string&, const void*, std::size_t) override { return ENOTSUP; }
  EntryKind kind_of(const std::string& name) override {
    return files.count(name) != 0 ? EntryKind::file : EntryKind::none;
  }
  int list(const std::string&, std::vector<Entry>&) override { return ENOTSUP; }
  int make_folder(const std::string&) override { return ENOTSUP; }
  int rename(const std::string&, const std::string&) override { return ENOTSUP; }
  int remove_file(const std::string&) override { return ENOTSUP; }
  int remove_folder(const std::string&) override { return ENOTSUP; }
  int sync_folder(const std::string&) override { return ENOTSUP; }
  bool append(const std::string& name, const void* data, std::size_t size) override {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::vector<std::uint8_t>& file = files[name];
    file.insert(file.end(), bytes, bytes + size);
    return true;
  }
};

// No key ever comes: a screen that waits for one ends the input.
class KeylessTerminal : public screen::Terminal {
 public:
  void present(const screen::ScreenBuffer& buffer) override {
    if (buffer.cursor_row < 0 || buffer.cursor_row >= screen::ROWS || buffer.cursor_col < 0 ||
        buffer.cursor_col >= screen::COLS) {
      std::abort();
    }
  }
  RawKey read_raw_key() override { throw screen::InputClosed(false); }
  std::optional<RawKey> poll_raw_key() override { return std::nullopt; }
};

// Every printed line fits 80 columns between its line ends (a form feed
// takes no column).
class CheckingPrinter : public print::Printer {
 public:
  bool write(const void* data, std::size_t size) override {
    for (const char c : std::string(static_cast<const char*>(data), size)) {
      if (c == '\n' || c == '\r') {
        width_ = 0;
      } else if (c != print::FORM_FEED && ++width_ > print::LINE_WIDTH) {
        std::abort();
      }
    }
    return true;
  }

 private:
  int width_ = 0;
};

class FixedClock : public platform::Clock {
 public:
  platform::Date today() override { return {22, 12, 2026}; }
};

constexpr int SECOND_CLASS = 7;
constexpr KeyCode SCREEN_KEYS[] = {KEY_F7, KEY_F5,     KEY_F9, KEY_CTRL_E, KEY_CTRL_T, KEY_CTRL_B,
                                   KEY_F8, KEY_CTRL_L, KEY_F5, KEY_F7,     KEY_PGDN,   KEY_REFRESH};

// The level stays inside the slots, on a filled one.
void check_stack(const App& app) {
  if (shell::active_handler(app) == nullptr) std::abort();
}

void exercise(App& app, int term, int student) {
  screen::read_video_state(app);
  shell::start_stack(app, grid::grid_handler);
  storage::start_data(app);
  for (const KeyCode key : SCREEN_KEYS) {
    shell::handle_key(app, key);
    check_stack(app);
  }
  shell::drop_to_grid(app);
  for (const std::int16_t mode : {averaging::MODE_PERCENTAGE, averaging::MODE_POINTS}) {
    app.averaging.mode = mode;
    app.averaging.selected_term = static_cast<std::int16_t>(term);
    if (averaging::set_averaging_range(app) == 0) averaging::compute_averages(app);
    shell::drop_to_grid(app);
    for (int entry = 0; entry < print::PRINT_ENTRY_COUNT; ++entry) {
      print::PrintRequest request;
      request.entry = entry;
      request.term = term;
      request.student = student;
      request.first_assignment = student;
      request.low_average = 100 * student;
      print::print_request(app, request);
      check_stack(app);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t HEADER = 6;
  if (size < HEADER) return 0;
  const std::size_t directory_size =
      std::min<std::size_t>((data[0] | data[1] << 8) % 512u, size - HEADER);
  const std::size_t equivalents_size =
      std::min<std::size_t>((data[2] | data[3] << 8) % 256u, size - HEADER - directory_size);
  const int term = (data[4] & 0x0F) % 10;
  const bool second_class = (data[4] & 0x10) != 0;
  const int student = 1 + data[5] % storage::MAX_STUDENTS;
  const std::uint8_t* p = data + HEADER;

  MemoryDataDirectory files;
  files.files[storage::CLASS_DIRECTORY_FILE].assign(p, p + directory_size);
  p += directory_size;
  files.files[storage::DISK_EQUIVALENTS_FILE].assign(p, p + equivalents_size);
  p += equivalents_size;
  const std::vector<std::uint8_t> class_file(p, data + size);
  char name[16];
  storage::class_file_name(1, name);
  files.files[name] = class_file;
  if (second_class) {
    storage::class_file_name(SECOND_CLASS, name);
    files.files[name] = class_file;
  }

  KeylessTerminal terminal;
  CheckingPrinter printer;
  FixedClock clock;
  auto app = std::make_unique<App>(terminal, files, printer, clock);
  try {
    exercise(*app, term, student);
  } catch (const screen::InputClosed&) {
    // A screen asked for a key: the rest of this input is not reached.
  }
  return 0;
}
