#pragma once
#include <optional>

#include "shell/key_codes.h"
#include "shell/scan_codes.h"

struct App;

namespace shell {

// The key code of one raw key: its ASCII value, or its scan code mapped
// through the extended-key table.
KeyCode key_code_of(RawKey raw);
// Present the screen, wait for one key and return its key code.
KeyCode read_key(App& app);
// A key already waiting, if any, without blocking (the print abort check).
std::optional<KeyCode> poll_key(App& app);

}  // namespace shell
