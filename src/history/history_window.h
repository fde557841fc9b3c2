#pragma once
#include <optional>

#include "shell/key_codes.h"

struct App;

namespace history {

inline constexpr const char* NO_CHANGES_RECORDED = "NO CHANGES RECORDED";

// Ctrl-R at the grid: on a grade cell, a window with that cell's changes;
// on a student's name or number, that student's changes; newest first.
// Elsewhere, and above the grid, nothing. The key is used up.
std::optional<KeyCode> history_key(App& app, KeyCode key);

// The window: PgUp and PgDn page it; Esc closes it as every window.
void history_window_opener(App& app, KeyCode key);
void history_window_handler(App& app, KeyCode key);

}  // namespace history
