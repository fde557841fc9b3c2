#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_window_state.h"
#include "shell/shell_state.h"
#include "storage/change_detector.h"
#include "storage/data_directory.h"
#include "storage/disk_files.h"
#include "undo/step.h"

namespace undo {

// Where the keys go: the active screen and, at the grid, the field and
// whether names or codes show. A step of typing lasts while this stays.
struct Spot {
  Handler screen = nullptr;
  Place place;
  std::int16_t codes_shown = 0;
  bool operator==(const Spot&) const = default;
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
  // Where the state may differ from the snapshot: what the change detector
  // found since the snapshot was last the state.
  storage::PartSpans touched{};
  bool step_open = false;
  Spot step_spot;         // where the open step's first change was made
  Place step_grid_place;  // the grid position when it was made
  Spot last_spot;         // where the previous key left the keys
  Place last_grid_place;  // the grid position after the last key at the grid
  std::string step_name;  // set by a command that names its step
  std::string step_who;
  std::string step_brief;
  int step_row = 0;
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
