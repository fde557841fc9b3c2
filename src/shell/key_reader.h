#pragma once
#include <optional>

#include "shell/key_codes.h"
#include "shell/scan_codes.h"

struct App;

namespace shell {

// The key code of one raw key: its ASCII value, or its scan code mapped
// through the extended-key table.
KeyCode key_code_of(RawKey raw);
// Present the screen, wait for one key and return its key code. When a key
// is already waiting it is taken without presenting, so a burst of keys is
// handled in full and shown once, before the next wait for the user.
KeyCode read_key(App& app);
// Wait for one key without presenting: the screen is shown already.
KeyCode read_key_as_shown(App& app);
// A key already waiting, if any, without blocking (the print abort check).
std::optional<KeyCode> poll_key(App& app);

}  // namespace shell
