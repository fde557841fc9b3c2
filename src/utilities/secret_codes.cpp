#include "utilities/secret_codes.h"

#include <cstdio>

#include "app.h"
#include "grid/class_opening.h"
#include "grid/grid_drawing.h"
#include "grid/grid_state.h"
#include "shell/handler_stack.h"
#include "storage/change_detector.h"
#include "storage/class_files.h"
#include "storage/storage_state.h"
#include "undo/step_recorder.h"
#include "utilities/student_sort.h"
#include "utilities/utilities_state.h"

namespace utilities {

namespace {

constexpr std::uint32_t FIRST_CODE = 1000;
constexpr std::uint32_t CODE_COUNT = 9000;  // 1000..9999
// The step from a code already given to the next candidate. It has no
// factor in common with 9000, so stepping visits every code before coming
// back, and a class of at most 48 always finds free ones.
constexpr std::uint32_t REPEAT_STEP = 7919;

// A bijective 32-bit mix (the finaliser of MurmurHash3).
std::uint32_t mix(std::uint32_t h) {
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

// The code of one name key under the seed: every key character, with its
// position, goes through the mix that the seed started, and the seed comes
// in again at the end: without the seed the codes cannot be worked out from
// the names.
std::uint32_t code_of_key(const char (&key)[20], std::uint32_t seed) {
  std::uint32_t h = mix(seed);
  for (std::uint32_t q = 0; q < sizeof key; ++q) {
    h = mix(h ^ ((q + 1) << 8 | static_cast<std::uint8_t>(key[q])));
  }
  return FIRST_CODE + mix(h ^ seed) % CODE_COUNT;
}

// The disk's secret seed, kept in two words of diskeq that nothing else uses
// (both zero: none yet). The first time it is needed it is drawn from the
// random source (never zero); `drawn` tells the caller to write diskeq at
// once, so that the same roster gets the same codes in every later run.
std::uint32_t disk_seed(App& app, bool& drawn) {
  storage::DiskEquivalents& eq = app.storage.equivalents;
  Le16& low = eq.disk_letter_to_percent.trailing;
  Le16& high = eq.disk_percent_to_letter.trailing;
  std::uint32_t seed = static_cast<std::uint32_t>(static_cast<std::uint16_t>(high.get())) << 16 |
                       static_cast<std::uint16_t>(low.get());
  drawn = seed == 0;
  while (seed == 0) seed = app.utilities.random_source();
  low.set(static_cast<std::int16_t>(seed & 0xFFFF));
  high.set(static_cast<std::int16_t>(seed >> 16));
  app.changes.mark(low);
  app.changes.mark(high);
  return seed;
}

bool already_given(const std::int16_t (&codes)[49], int before, std::uint32_t code) {
  for (int p = 1; p < before; ++p) {
    if (codes[p] == static_cast<std::int16_t>(code)) return true;
  }
  return false;
}

// The codes of students 1..n from their keys in name key table 0: four
// digits, 1000..9999, all different.
void generate_codes(App& app, std::uint32_t seed, std::int16_t (&codes)[49]) {
  const int n = storage::number_of_students(app.storage.record);
  for (int p = 1; p <= n; ++p) {
    std::uint32_t code = code_of_key(app.utilities.name_keys[0][p], seed);
    // A repeat (two students with the same key, or a chance equality) steps
    // on until the code is new.
    while (already_given(codes, p, code)) {
      code = FIRST_CODE + (code - FIRST_CODE + REPEAT_STEP) % CODE_COUNT;
    }
    codes[p] = static_cast<std::int16_t>(code);
  }
}

}  // namespace

void assign_secret_codes(App& app) {
  bool drawn = false;
  const std::uint32_t seed = disk_seed(app, drawn);
  storage::DataDirectory::WriteResult written = storage::DataDirectory::WriteResult::ok;
  if (drawn) {
    written = storage::save_data_file(app.class_files(), storage::JOURNAL_DISK_EQUIVALENTS,
                                      &app.storage.equivalents);
  }
  build_name_keys(app, 0);
  std::int16_t codes[49] = {};
  generate_codes(app, seed, codes);
  storage::ClassRecord& record = app.storage.record;
  const int n = storage::number_of_students(record);
  for (int p = 1; p <= n; ++p) {
    // Four digits and a terminator; the rest of the slot keeps its bytes.
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04d", codes[p]);
    for (int i = 0; i < 5; ++i) record.secret_codes[p][i] = digits[i];
  }
  app.changes.mark(record.secret_codes);
  undo::name_step(app, "assigned secret codes");
  app.grid.codes_shown = 1;
  grid::redraw_grid_screen(app);
  if (written != storage::DataDirectory::WriteResult::ok) grid::show_write_failure(app, written);
  shell::close_top(app);
}

}  // namespace utilities
