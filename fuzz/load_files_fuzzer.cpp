// libFuzzer target: arbitrary bytes as clsdir, diskeq, a class file and an
// edit journal; the journal checked against the files and, when it holds
// unsaved edits, restored into them; then everything that reads a loaded
// class: the grid in both layouts, the grade
// searches, the averages display, averages under both modes, and every
// report of the print menu. Anything but a clean run is a fault: a crash, a
// sanitizer report, a cursor off the screen, a printed line over 80 columns.
//
// Input: bytes 0-1 (little-endian, modulo 512) the length of clsdir, bytes
// 2-3 (modulo 256) the length of diskeq, byte 4 the term (low nibble),
// whether a second class holds the same file (bit 4), whether the journal
// bytes are taken as they are (bit 5) or as ranges written into a journal
// begun on the files (bit 5 clear), whether the class files can be read but
// not written (bit 6), byte 5 the student of the one-student reports, bytes
// 6-7 the length of the journal bytes; then clsdir, diskeq, the journal
// bytes and the class file.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app.h"
#include "averaging/averaging_state.h"
#include "averaging/current_class_averages.h"
#include "fuzz_files.h"
#include "grid/class_opening.h"
#include "grid/grid_navigation.h"
#include "print/print_entries.h"
#include "print/print_line.h"
#include "print/print_request.h"
#include "screen/screen_services.h"
#include "shell/handler_stack.h"
#include "shell/main_loop.h"
#include "storage/class_files.h"
#include "storage/disk_files.h"
#include "storage/journal_format.h"
#include "storage/journal_recovery.h"

namespace {

using fuzzing::MemoryDataDirectory;

// A journal begun on the files, with the input's bytes as ranges: a file
// number, a 16-bit offset and a size, then that many bytes. A file's first
// range is its whole image, as the program writes it.
std::string journal_of_ranges(MemoryDataDirectory& files, const std::uint8_t* p, std::size_t n) {
  storage::Fingerprints begun_on{};
  std::vector<std::string> images(storage::JOURNAL_FILES);
  for (int f = 0; f < storage::JOURNAL_FILES; ++f) {
    images[f].assign(storage::journal_image_size(f), '\0');
    const storage::DataDirectory::ReadResult read =
        files.read(storage::journal_file_name(f), images[f].data(), images[f].size());
    begun_on[f] = storage::fingerprint_of(images[f].data(), read.size);
  }
  std::string journal = storage::journal_header(begun_on);
  const std::uint32_t chain = storage::journal_chain(journal);
  std::vector<bool> seen(storage::JOURNAL_FILES);
  std::uint32_t sequence = 0;
  while (n >= 4) {
    const int file = p[0] % storage::JOURNAL_FILES;
    const std::size_t image = images[file].size();
    const std::size_t offset = (p[1] | p[2] << 8) % image;
    const std::size_t size = std::min<std::size_t>({p[3] + 1u, image - offset, n - 4});
    if (size > 0) std::memcpy(images[file].data() + offset, p + 4, size);
    storage::JournalEntryWriter entry(journal, chain, ++sequence);
    if (seen[file]) {
      entry.add(file, offset, p + 4, size);
    } else {
      entry.add(file, 0, images[file].data(), image);
      seen[file] = true;
    }
    entry.end();
    p += 4 + size;
    n -= 4 + size;
  }
  return journal;
}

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
  grid::start_data(app);
  for (const KeyCode key : SCREEN_KEYS) {
    shell::handle_key(app, key);
    check_stack(app);
  }
  shell::drop_to_grid(app);
  for (const std::int16_t mode : {averaging::MODE_PERCENTAGE, averaging::MODE_POINTS}) {
    app.averaging.mode = mode;
    app.averaging.selected_term = static_cast<std::int16_t>(term);
    if (averaging::set_averaging_range(app) == 0) averaging::fill_averages_table(app);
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
  constexpr std::size_t HEADER = 8;
  if (size < HEADER) return 0;
  const std::size_t directory_size =
      std::min<std::size_t>((data[0] | data[1] << 8) % 512u, size - HEADER);
  const std::size_t equivalents_size =
      std::min<std::size_t>((data[2] | data[3] << 8) % 256u, size - HEADER - directory_size);
  const int term = (data[4] & 0x0F) % 10;
  const bool second_class = (data[4] & 0x10) != 0;
  const bool raw_journal = (data[4] & 0x20) != 0;
  const bool read_only = (data[4] & 0x40) != 0;
  const int student = 1 + data[5] % storage::MAX_STUDENTS;
  const std::size_t journal_size = std::min<std::size_t>(
      data[6] | data[7] << 8, size - HEADER - directory_size - equivalents_size);
  const std::uint8_t* p = data + HEADER;

  MemoryDataDirectory files;
  files.files[storage::CLASS_DIRECTORY_FILE].assign(p, p + directory_size);
  p += directory_size;
  files.files[storage::DISK_EQUIVALENTS_FILE].assign(p, p + equivalents_size);
  p += equivalents_size;
  const std::uint8_t* journal = p;
  p += journal_size;
  const std::vector<std::uint8_t> class_file(p, data + size);
  char name[16];
  storage::class_file_name(1, name);
  files.files[name] = class_file;
  if (read_only) files.read_only.insert(name);
  if (second_class) {
    storage::class_file_name(SECOND_CLASS, name);
    files.files[name] = class_file;
    if (read_only) files.read_only.insert(name);
  }

  if (journal_size > 0) {
    const std::string bytes = raw_journal ? std::string(journal, journal + journal_size)
                                          : journal_of_ranges(files, journal, journal_size);
    files.write_whole(storage::JOURNAL_FILE, bytes.data(), bytes.size());
    const storage::JournalCheck check = storage::check_journal(files);
    if (check.state == storage::JournalState::unsaved) {
      // Restored, the journal holds nothing more; a class file that cannot
      // be written keeps it unsaved, and so do its damaged entries, which
      // no restore can take back (the program keeps such a journal aside).
      if (storage::restore_journal(files, check.images) && check.damaged_edits == 0 &&
          storage::check_journal(files).state != storage::JournalState::in_files) {
        std::abort();
      }
    }
  }

  fuzzing::KeylessTerminal terminal;
  fuzzing::CheckingPrinter printer;
  fuzzing::FixedClock clock;
  auto app = std::make_unique<App>(terminal, files, printer, clock);
  try {
    exercise(*app, term, student);
  } catch (const screen::InputClosed&) {
    // A screen asked for a key: the rest of this input is not reached.
  }
  return 0;
}
