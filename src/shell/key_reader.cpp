#include "shell/key_reader.h"

#include <cstdint>

#include "app.h"
#include "averaging/averaging_settings.h"
#include "grid/grid_drawing.h"
#include "grid/grid_navigation.h"
#include "screen/message_line.h"
#include "screen/screen_services.h"
#include "screen/screen_state.h"
#include "screen/terminal.h"
#include "shell/handler_stack.h"
#include "storage/change_detector.h"
#include "storage/class_files.h"
#include "undo/step_recorder.h"

namespace shell {

namespace {

struct ExtendedKey {
  std::uint8_t scan;
  KeyCode code;
};

// Searched in order; the end pair (scan code 0) answers every other code.
constexpr ExtendedKey EXTENDED_KEY_MAP[] = {
    {scan::UP, KEY_UP},
    {scan::DOWN, KEY_DOWN},
    {scan::LEFT, KEY_LEFT},
    {scan::RIGHT, KEY_RIGHT},
    {scan::HOME, KEY_HOME},
    {scan::END, KEY_END},
    {scan::PGUP, KEY_PGUP},
    {scan::PGDN, KEY_PGDN},
    {scan::CTRL_HOME, KEY_CTRL_HOME},
    {scan::CTRL_END, KEY_CTRL_END},
    {scan::INS, KEY_INS},
    {scan::DEL, KEY_DEL},
    {scan::CTRL_LEFT, KEY_CTRL_LEFT},
    {scan::CTRL_RIGHT, KEY_CTRL_RIGHT},
    {scan::F1, KEY_F1},
    {scan::F2, KEY_F2},
    {scan::F3, KEY_F3},
    {scan::F4, KEY_F4},
    {scan::F5, KEY_F5},
    {scan::F6, KEY_F6},
    {scan::F7, KEY_F7},
    {scan::F8, KEY_F8},
    {scan::F9, KEY_F9},
    {scan::F10, KEY_F10},
    {scan::UNLISTED, KEY_UNKNOWN},
};

constexpr const char* FIELD_PUT_BACK = "KEYS WERE IGNORED: THE FIELD IS AS IT WAS";

bool is_screen_back(RawKey raw) {
  return raw.ascii == 0 && raw.scan == scan::SCREEN_BACK;
}

// Keys typed into a field of the grid were dropped while the terminal was too
// small: what the field holds is part of an edit. It goes back to what it was
// before the edit's first key, and the message says so.
void put_back_cut_edit(App& app) {
  if (!is_active(app, grid::grid_handler) || !undo::drop_open_step(app)) return;
  app.screen.edit_position = 0;
  grid::redraw_grid_screen(app);
  averaging::show_averaging_status(app);
  screen::show_message(app, FIELD_PUT_BACK);
  dispatch(app, KEY_REFRESH);
}

}  // namespace

KeyCode key_code_of(RawKey raw) {
  if (raw.ascii != 0) return raw.ascii;
  for (const ExtendedKey& entry : EXTENDED_KEY_MAP) {
    if (entry.scan == 0 || entry.scan == raw.scan) return entry.code;
  }
  return KEY_UNKNOWN;
}

KeyCode read_key(App& app) {
  for (;;) {
    if (!app.terminal.key_waiting()) {
      // Before the program waits, every change of the keys already read is
      // in the journal, and what the screen then shows is never lost. Right
      // after the main loop's key that is already so.
      if (app.journal != nullptr && app.changes.has_changes_for(storage::ChangeTaker::journal)) {
        storage::journal_changes(app.class_files());
      }
      screen::present(app);
    }
    const RawKey raw = app.terminal.read_raw_key();
    if (!is_screen_back(raw)) return key_code_of(raw);
    put_back_cut_edit(app);
  }
}

KeyCode read_key_as_shown(App& app) {
  for (;;) {
    const RawKey raw = app.terminal.read_raw_key();
    if (!is_screen_back(raw)) return key_code_of(raw);
  }
}

std::optional<KeyCode> poll_key(App& app) {
  const std::optional<RawKey> raw = app.terminal.poll_raw_key();
  if (!raw) return std::nullopt;
  return key_code_of(*raw);
}

}  // namespace shell
