#pragma once
#include <cstdint>
#include <string_view>

#include "grid/grid_regions.h"
#include "undo/step_bytes.h"

namespace undo {

// A grid position and the kind of field there (a class has at most 48
// students and 64 assignments).
struct Place {
  std::uint8_t student = 1;
  std::uint8_t assignment = 1;
  grid::Region region = grid::Region::grade;
  bool operator==(const Place&) const = default;
};

// One undoable step: the changed bytes of the tracked state and, for a named
// step, what they mean. A step of changed fields keeps no text: it is
// described again from its bytes when needed. Kept small: 10,000 of them
// are a normal day's typing.
struct Step {
  // Per changed range its offset and length (4 bytes each, little-endian),
  // the old bytes and the new ones. A step a command named starts with the
  // ranges' length (4 bytes, little-endian) and ends, after the ranges,
  // with its text: the short description for the message line, a line end,
  // then its own line: who, what, two empty fields and the student's row,
  // split by tabs (code page 437).
  StepBytes bytes;
  std::uint32_t sequence = 0;    // run-wide order, to drop the oldest first
  Place place;                   // where the cursor goes after undo or redo
  bool roster_copy : 1 = false;  // changed another class's file: never undone
  bool named : 1 = false;

  // Keeps the ranges and, for a named step, its text.
  void keep(std::string_view ranges, std::string_view text);
  std::string_view ranges() const;
  std::string_view text() const;
};

}  // namespace undo
