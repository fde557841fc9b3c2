#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The Unicode character shown for a code page 437 byte: the glyphs of the PC
// screen font, so 0x01-0x1F and 0x7F show as their symbols and 0x00 as a blank.
char32_t cp437_to_unicode(std::uint8_t byte);

// The code page 437 byte above 0x7F that shows this character, if any. Used to
// read characters typed in a UTF-8 terminal.
std::optional<std::uint8_t> unicode_to_cp437(char32_t code_point);

// Append a character of the Basic Multilingual Plane as UTF-8.
void append_utf8(std::string& out, char32_t c);

// How a display attribute is shown on a terminal: by role, not by colour, so
// the screen reads well in light and dark terminal themes.
struct AttributeRole {
  bool bold = false;
  bool reverse = false;
  bool blink = false;
  bool operator==(const AttributeRole&) const = default;
};

// Bit 3 (intense foreground) is bold, a lit background (bits 4-6) is reverse
// video, bit 7 is blink; 7, 15, 112 and 135 are normal, bold, reverse, blink.
AttributeRole role_of(std::uint8_t attribute);

}  // namespace platform
