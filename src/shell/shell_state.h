#pragma once
#include <cstdint>

#include "screen/screen_buffer.h"
#include "shell/key_codes.h"

struct App;

// Every screen's key handling. Called with KEY_REFRESH to redraw what it owns.
using Handler = void (*)(App&, KeyCode);

namespace shell {

inline constexpr int HANDLER_SLOTS = 19;
// The help window's cells: rows 9..21, columns 24..79.
inline constexpr int HELP_ROWS = 13;
inline constexpr int HELP_COLUMNS = 56;

struct ShellState {
  Handler slots[HANDLER_SLOTS] = {};
  std::int16_t handler_level = 0;
  std::int16_t help_page_offset = 0;
  // What the help window covers, as it was when the help opened.
  screen::Cell under_help[HELP_ROWS][HELP_COLUMNS] = {};
  bool data_started = false;    // the files are read and class 1 is loaded
  bool quit_confirmed = false;  // the main loop ends after this key
  // Shown on the message line once the first class is on screen (a failed
  // start-up backup); owned by the caller for the whole run.
  const char* start_message = nullptr;
};

}  // namespace shell
