#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "grid/grid_regions.h"
#include "history/history_window_state.h"
#include "shell/shell_state.h"
#include "storage/data_directory.h"
#include "storage/disk_files.h"

namespace undo {

// A grid position and the kind of field there.
struct Place {
  std::int16_t student = 1;
  std::int16_t assignment = 1;
  grid::Region region = grid::Region::grade;
  bool operator==(const Place&) const = default;
};

// Where the keys go: the active screen and, at the grid, the field and
// whether names or codes show. A step of typing lasts while this stays.
struct Spot {
  Handler screen = nullptr;
  Place place;
  std::int16_t codes_shown = 0;
  bool operator==(const Spot&) const = default;
};

// One undoable step: the changed bytes of the tracked state and, for a named
// step, what they mean. A step of changed fields keeps no text: it is
// described again from its bytes when needed. Kept small: 10,000 of them
// are a normal day's typing.
struct Step {
  // Per range its offset and length (4 bytes each, little-endian), the old
  // bytes and the new ones; then, for a step a command named, its text: the
  // short description for the message line, a line end, then one line per
  // change: who, what, old and new split by tabs (code page 437).
  std::string bytes;
  std::uint32_t ranges_length = 0;  // the ranges' part of bytes
  std::uint32_t sequence = 0;       // run-wide order, to drop the oldest first
  Place place;                      // where the cursor goes after undo or redo
  bool roster_copy = false;         // changed another class's file: never undone

  std::string_view ranges() const { return std::string_view(bytes).substr(0, ranges_length); }
  bool named() const { return bytes.size() > ranges_length; }
  std::string_view text() const { return std::string_view(bytes).substr(ranges_length); }
};

struct ClassSteps {
  std::deque<Step> done;    // oldest first
  std::deque<Step> undone;  // the next one to redo last
};

// The step being made, between keys.
struct Tracker {
  bool started = false;
  int tracked_class = 0;
  std::vector<std::uint8_t> snapshot;  // the tracked state when the open step began
  std::vector<std::uint8_t> scratch;   // the converted parts of the state now
  bool step_open = false;
  Spot step_spot;         // where the open step's first change was made
  Place step_grid_place;  // the grid position when it was made
  Spot last_spot;         // where the previous key left the keys
  Place last_grid_place;  // the grid position after the last key at the grid
  std::string step_name;  // set by a command that names its step
  std::string step_who;
  std::string step_brief;
};

struct UndoState {
  Tracker tracker;
  ClassSteps classes[storage::MAX_CLASSES];
  std::uint32_t next_sequence = 1;
  std::size_t memory = 0;  // bytes held by the steps of every class
  // The history file, open for appending once the first line is written.
  std::unique_ptr<storage::DataDirectory::AppendFile> history_file;
  bool history_failed = false;  // a history line could not be added
  bool history_failure_shown = false;
  history::HistoryWindowState window;
};

}  // namespace undo
