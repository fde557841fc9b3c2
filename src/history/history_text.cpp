/*
 * Converts text between code page 437 and UTF-8 one character at a time. Bytes below 0x80 pass
 * unchanged both ways; the others go through the platform's conversions.
 */
#include "history/history_text.h"

#include <cstdint>

#include "platform/cp437.h"

namespace history {

std::string utf8_of_cp437(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x80) {
      out.push_back(c);
    } else {
      platform::append_utf8(out, platform::cp437_to_unicode(byte));
    }
  }
  return out;
}

std::string cp437_of_utf8(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    if (lead < 0x80) {
      out.push_back(text[i++]);
      continue;
    }
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // The shift leaves the lead byte's own bits: for C3 A9 the mask is 0x1F, so 3 and then 0x29
    // make 0xE9.
    char32_t code = length == 1 ? 0 : lead & (0x7F >> length);
    bool whole = length > 1 && i + length <= text.size();
    for (std::size_t k = 1; whole && k < length; ++k) {
      const auto next = static_cast<std::uint8_t>(text[i + k]);
      whole = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    const auto byte = whole ? platform::unicode_to_cp437(code) : std::nullopt;
    out.push_back(byte ? static_cast<char>(*byte) : '?');
    // A broken sequence costs one '?' and one byte, so reading resumes at the very next byte.
    i += whole ? length : 1;
  }
  return out;
}

}  // namespace history
