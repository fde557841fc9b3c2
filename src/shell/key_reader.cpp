#include "shell/key_reader.h"

#include <cstdint>

#include "app.h"
#include "screen/screen_services.h"
#include "storage/edit_journal.h"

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

}  // namespace

KeyCode key_code_of(RawKey raw) {
  if (raw.ascii != 0) return raw.ascii;
  for (const ExtendedKey& entry : EXTENDED_KEY_MAP) {
    if (entry.scan == 0 || entry.scan == raw.scan) return entry.code;
  }
  return KEY_UNKNOWN;
}

KeyCode read_key(App& app) {
  if (!app.terminal.key_waiting()) {
    // Before the program waits, every change of the keys already read is in
    // the journal, and what the screen then shows is never lost. Right
    // after the main loop's key that is already so.
    if (app.journal != nullptr && !app.shell.keys_journaled) {
      app.journal->record_changes(app.storage);
    }
    screen::present(app);
  }
  return read_key_as_shown(app);
}

KeyCode read_key_as_shown(App& app) {
  return key_code_of(app.terminal.read_raw_key());
}

std::optional<KeyCode> poll_key(App& app) {
  const std::optional<RawKey> raw = app.terminal.poll_raw_key();
  if (!raw) return std::nullopt;
  return key_code_of(*raw);
}

}  // namespace shell
