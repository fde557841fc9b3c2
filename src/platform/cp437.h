#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The Unicode character shown for a code page 437 byte: the glyphs of the PC
// screen font, so 0x01-0x1F and 0x7F show as their symbols and 0x00 as a blank.
char32_t cp437_to_unicode(std::uint8_t byte);

// The code page 437 byte above 0x7F that shows this character, if any. Used to
// read characters typed in a UTF-8 terminal.
std::optional<std::uint8_t> unicode_to_cp437(char32_t code_point);

// Append a character of the Basic Multilingual Plane as UTF-8.
void append_utf8(std::string& out, char32_t c);

// One character at the start of UTF-8 bytes (not empty).
struct Utf8Char {
  // Nothing when the bytes are not UTF-8; length is then the bytes to skip.
  std::optional<char32_t> code_point;
  std::size_t length = 0;
  // The bytes end inside the character.
  bool truncated = false;
};
Utf8Char read_utf8_char(std::string_view bytes);

// UTF-8 text as code page 437 bytes, ASCII unchanged; nothing when it is not
// UTF-8 or holds a character the code page lacks.
std::optional<std::string> utf8_to_cp437(std::string_view text);
// Code page 437 bytes as UTF-8, ASCII and control bytes unchanged.
std::string cp437_to_utf8(std::string_view bytes);

// How a display attribute is shown on a terminal: by role, not by colour, so
// the screen reads well in light and dark terminal themes.
struct AttributeRole {
  bool bold = false;
  bool reverse = false;
  bool blink = false;
  bool dim = false;
  bool operator==(const AttributeRole&) const = default;
};

// Bit 3 (intense foreground) is bold, but dim with a black foreground (dark
// grey); a lit background (bits 4-6) is reverse video, bit 7 is blink; 7,
// 15, 112, 135 and 8 are normal, bold, reverse, blink and dim.
AttributeRole role_of(std::uint8_t attribute);

}  // namespace platform
