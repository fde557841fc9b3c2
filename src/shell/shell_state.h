#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "screen/screen_buffer.h"
#include "shell/handler.h"
#include "shell/key_codes.h"
#include "shell/line_prompt.h"

struct App;

namespace shell {

inline constexpr int HANDLER_SLOTS = 19;
// The window area, where every window is drawn: rows 5..21, columns 24..79.
inline constexpr int WINDOW_AREA_TOP = 5;
inline constexpr int WINDOW_AREA_LEFT = 24;
inline constexpr int WINDOW_AREA_ROWS = 17;
inline constexpr int WINDOW_AREA_COLUMNS = 56;

// Rows and columns of the window area that a screen covers, both inclusive
// and counted within the area.
struct AreaRect {
  std::int8_t top = 0;
  std::int8_t left = 0;
  std::int8_t bottom = WINDOW_AREA_ROWS - 1;
  std::int8_t right = WINDOW_AREA_COLUMNS - 1;
};

// The open screens, the grid at the bottom: each screen's handler, with its
// opener in the slot above until the opener has drawn the screen. Only the
// verbs of the handler stack read or change it.
class HandlerStack {
  Handler slots[HANDLER_SLOTS] = {};
  std::int16_t handler_level = 0;
  // Per slot of a screen's handler and opener: the level it was opened
  // from (0: from the grid) and the part of the window area it covers (its
  // window, or all of the area for a screen drawn otherwise).
  std::int16_t opened_from[HANDLER_SLOTS] = {};
  AreaRect covered[HANDLER_SLOTS] = {};
  // Per level a screen was opened from: the window area as it showed then,
  // with the screen of that level on top.
  screen::Cell area_at[HANDLER_SLOTS][WINDOW_AREA_ROWS][WINDOW_AREA_COLUMNS] = {};

  friend void start_stack(App& app, Handler bottom);
  friend void push_handler_pair(App& app, Handler handler, Handler opener);
  friend void open_window(App& app, KeyCode key, int top, int left, int bottom, int right,
                          int title);
  friend void close_top(App& app);
  friend void drop_to_grid(App& app);
  friend void return_to_previous(App& app);
  friend void reopen_current(App& app);
  friend void redraw_over_menu(App& app, Handler menu_opener, Handler window_opener);
  friend Handler active_handler(const App& app);
  friend bool is_open(const App& app, Handler handler);
  friend bool is_opening(const App& app, Handler handler);
  friend void repaint_screens_below(App& app);
  // The stack's own tests set and read raw states.
  friend struct HandlerStackProbe;
};

struct ShellState {
  HandlerStack handlers;
  std::int16_t help_page_offset = 0;
  LinePromptState line_prompt;
  bool data_started = false;    // the files are read and class 1 is loaded
  bool quit_confirmed = false;  // the main loop ends after this key
  // Run once the title is shown, before its key is read (the start-up
  // backup), so the title never waits for it.
  std::function<void()> while_title_waits;
  // What the recovery of an interrupted run's journal did; shown once the first
  // class is on screen, before the outcome below.
  std::string recovery_message;
  // The outcome of work that goes on beside the keys (the start-up backup
  // on its own thread): asked once the first class is on screen, then at
  // each key until it has one. Nothing while the work goes on; then a
  // message to show on the message line, or "" for none.
  std::function<std::optional<std::string>()> background_outcome;
};

}  // namespace shell
