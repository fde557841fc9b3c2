#pragma once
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
};

// One row per key.
std::span<const GlobalKey> global_keys();

// The global command keys act before the key is dispatched. Returns the key
// to dispatch, or nothing when the key has been used up.
std::optional<KeyCode> act_on_global_key(App& app, KeyCode key);

}  // namespace shell
