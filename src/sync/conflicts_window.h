#pragma once
#include <optional>

#include "shell/key_codes.h"

struct App;

namespace syncing {

inline constexpr const char* NO_CONFLICTS_LEFT = "NO SYNC CONFLICTS LEFT";

// Ctrl-R at the grid: while sync conflicts are open, the window that
// decides them; otherwise the history of the field (history::history_key).
std::optional<KeyCode> conflicts_or_history_key(App& app, KeyCode key);

// The window: a line per open conflict (class, student, field, this
// machine's value, the other's), the highlighted one's values in full
// below. Up/Down and PgUp/PgDn move; Return takes the other machine's
// value, Esc keeps this machine's; L leaves the rest for later. It closes
// when none is left.
void conflicts_window_opener(App& app, KeyCode key);
void conflicts_window_handler(App& app, KeyCode key);

}  // namespace syncing
