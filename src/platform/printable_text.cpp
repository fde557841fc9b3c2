/*
 * Two separate passes copy text byte by byte into a new string and put hex escapes from
 * append_escaped in place of control bytes. printable decodes as it goes: utf8_length tells it how
 * many bytes to copy together, and 0 sends the byte to be escaped; quoted wraps that result.
 * terminal_safe goes by byte values without checking UTF-8, and leaves backslashes single, so its
 * escapes cannot be told from the same characters in the input.
 */
#include "platform/printable_text.h"

#include <cstdint>

namespace platform {

namespace {

constexpr const char* CUT = "...";

void append_escaped(std::string& out, std::uint8_t byte) {
  constexpr const char* HEX = "0123456789abcdef";
  out += "\\x";
  out += HEX[byte >> 4];
  out += HEX[byte & 0xF];
}

// The length of the well-formed UTF-8 character at text[i] (shortest form,
// no surrogates, at most U+10FFFF), or 0.
std::size_t utf8_length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  const std::uint8_t lead = byte(i);
  std::size_t length = 0;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  // 0xC0 and 0xC1 could only begin an overlong form, and 0x80 to 0xBF only continue a character,
  // so they fall through to 0.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // Only the second byte's range depends on the lead: E0 80 80 would be an overlong U+0000,
    // while E0 A0 80 is U+0800, the first to need three bytes.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A character cut off by the end of the text counts as malformed; this also keeps the reads
  // below in bounds.
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::string printable(std::string_view text) {
  std::string out;
  std::size_t shown = 0;
  for (std::size_t i = 0; i < text.size(); ++shown) {
    // Each pass counts one, whether it writes a letter or a four-character escape. Exactly
    // MAX_SHOWN_CHARACTERS end the loop first and get no "...".
    if (shown == MAX_SHOWN_CHARACTERS) return out + CUT;
    const auto byte = static_cast<std::uint8_t>(text[i]);
    if (byte == '\\') {
      out += "\\\\";
      ++i;
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += text[i];
      ++i;
    } else {
      const std::size_t length = byte >= 0x80 ? utf8_length(text, i) : 0;
      // U+0080..U+009F are controls too (CSI among them).
      const bool c1_control =
          byte == 0xC2 && length == 2 && static_cast<std::uint8_t>(text[i + 1]) < 0xA0;
      if (length > 0 && !c1_control) {
        out.append(text.substr(i, length));
        i += length;
      } else {
        // A malformed byte is skipped alone, so the next may still start a character: E2 41 gives
        // \xe2A.
        const std::size_t escaped = c1_control ? 2 : 1;
        for (std::size_t k = 0; k < escaped; ++k) {
          append_escaped(out, static_cast<std::uint8_t>(text[i + k]));
        }
        i += escaped;
      }
    }
  }
  return out;
}

// Built without operator+ on a literal, which GCC 12 misreads under -O2 as
// an overlapping copy (-Wrestrict).
std::string quoted(std::string_view text) {
  std::string out(1, '\'');
  out += printable(text);
  out += '\'';
  return out;
}

std::string terminal_safe(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    const bool layout = byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f';
    const bool c1_control = byte == 0xC2 && i + 1 < text.size() &&
                            static_cast<std::uint8_t>(text[i + 1]) >= 0x80 &&
                            static_cast<std::uint8_t>(text[i + 1]) < 0xA0;
    if ((byte < 0x20 && !layout) || byte == 0x7F) {
      append_escaped(out, byte);
    } else if (c1_control) {
      append_escaped(out, byte);
      append_escaped(out, static_cast<std::uint8_t>(text[++i]));
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace platform
