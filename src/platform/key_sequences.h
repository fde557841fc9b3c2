#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "shell/scan_codes.h"

namespace platform {

// One key decoded from the bytes a terminal sent, and how many bytes it took.
struct DecodedKey {
  RawKey key;
  std::size_t length = 0;
};

// What the terminal and the locale tell about the bytes of keys.
struct KeyDecoding {
  // The terminal's own strings for F1..F10 (terminfo's kf1..kf10, empty
  // where it has none). They win over what the same bytes mean elsewhere: a
  // vt100 sends the keypad's ESC O t for F5, which is otherwise the keypad's 4.
  std::array<std::string, 10> function_keys;
  // In a locale of one byte per character (ISO-8859-1 and the like): the
  // character of each byte 0x80..0xFF, 0 where the byte is none. Empty when
  // typed text is UTF-8.
  std::array<char32_t, 128> high_bytes{};
  bool single_byte = false;
};
inline const KeyDecoding UTF8_KEYS{};

// Decode the key at the start of bytes (not empty) as xterm, tmux/screen, the
// Linux console and rxvt send them: extended keys become (0, scan code) as the
// PC keyboard reports them, typed characters their code page 437 byte, Esc
// and a digit a function key (0 is F10), Esc and any other key an Esc (the
// key comes next), unknown sequences the unlisted extended key.
// Answers nothing when the bytes may be the start of a longer sequence: ask
// again with more bytes, or with input_paused once none came in time; then a
// key is always answered (a lone Esc is Esc).
std::optional<DecodedKey> decode_key(std::string_view bytes, bool input_paused,
                                     const KeyDecoding& decoding = UTF8_KEYS);

}  // namespace platform
