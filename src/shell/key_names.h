#pragma once
#include <string>

#include "shell/key_codes.h"

namespace shell {

// A key as the README, the manual page and the help name it: "F1",
// "Ctrl-L", "Esc", "Enter", "Up", "PgDn"; a typed character as itself.
std::string key_name(KeyCode key);

}  // namespace shell
