#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

#include "shell/scan_codes.h"

namespace platform {

// One key decoded from the bytes a terminal sent, and how many bytes it took.
struct DecodedKey {
  RawKey key;
  std::size_t length = 0;
};

// Decode the key at the start of bytes (not empty) as xterm, tmux/screen, the
// Linux console and rxvt send them: extended keys become (0, scan code) as the
// PC keyboard reports them, characters typed in UTF-8 their code page 437
// byte, Alt combinations and unknown sequences the unlisted extended key.
// Answers nothing when the bytes may be the start of a longer sequence: ask
// again with more bytes, or with input_paused once none came in time; then a
// key is always answered (a lone Esc is Esc).
std::optional<DecodedKey> decode_key(std::string_view bytes, bool input_paused);

}  // namespace platform
