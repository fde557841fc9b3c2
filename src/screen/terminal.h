#pragma once
#include <optional>
#include <stdexcept>

#include "screen/screen_buffer.h"
#include "shell/scan_codes.h"

namespace screen {

// What the display adapter reports once at start-up.
struct VideoState {
  std::uint8_t mode = 3;  // 80-column colour text mode
  std::uint16_t columns = COLS;
  std::uint8_t page = 0;
};

// Thrown by a terminal's key read when no key can ever come again (the
// script of a memory terminal ran out, or the real terminal hung up).
struct InputClosed : std::runtime_error {
  explicit InputClosed(bool went_away) : std::runtime_error("input closed"), hangup(went_away) {}
  bool hangup;  // true: the user's terminal went away, save as at quit
};

// The character screen and keyboard below the screen services.
class Terminal {
 public:
  virtual ~Terminal() = default;
  virtual VideoState read_video_state() { return {}; }
  // Make the real display show the buffer (cells, cursor position and shape).
  virtual void present(const ScreenBuffer& buffer) = 0;
  // Wait for one key press; throws InputClosed when none can come. Answers
  // {0, scan::SCREEN_BACK} once the screen shows again after keys typed
  // while it could not be shown were dropped.
  virtual RawKey read_raw_key() = 0;
  // A key already waiting, if any, without blocking.
  virtual std::optional<RawKey> poll_raw_key() = 0;
  // Whether the next read_raw_key answers at once, without waiting for the
  // user (keys typed fast or pasted arrive together): the screen need not be
  // presented before it.
  virtual bool key_waiting() { return false; }
  // No key can come any more (a hang-up, a termination signal): the next
  // read throws InputClosed.
  virtual bool closed() { return false; }
};

}  // namespace screen
