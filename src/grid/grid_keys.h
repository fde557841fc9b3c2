#pragma once
#include "shell/key_codes.h"

namespace grid {

// The keys the grid itself acts on, beyond the characters typed into its
// fields; the global keys (shell/global_keys.h) act before it. The README
// and the manual page list them beside the global keys.
inline constexpr KeyCode GRID_KEYS[] = {
    KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_HOME, KEY_END, KEY_PGUP, KEY_PGDN, KEY_ENTER, KEY_F9,
};

}  // namespace grid
