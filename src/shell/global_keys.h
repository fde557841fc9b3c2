#pragma once
#include <cstddef>
#include <optional>
#include <span>

#include "shell/key_codes.h"

struct App;

namespace shell {

// A command key that acts on whatever screen is active. The action returns
// the key to dispatch afterwards, or nothing when the key has been used up.
struct GlobalKey {
  KeyCode key;
  const char* name;  // short and stable, for the README and --help
  std::optional<KeyCode> (*act)(App& app, KeyCode key);
  // The key and a few words on the help's fourth page (at most
  // HELP_ENTRY_WIDTH characters), or nullptr for a key the three pages
  // before it describe.
  const char* help;
};
inline constexpr std::size_t HELP_ENTRY_WIDTH = 24;

// One row per key.
std::span<const GlobalKey> global_keys();

// The global command keys act before the key is dispatched. Returns the key
// to dispatch, or nothing when the key has been used up.
std::optional<KeyCode> act_on_global_key(App& app, KeyCode key);

}  // namespace shell
