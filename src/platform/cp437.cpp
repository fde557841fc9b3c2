/*
 * Converts between code page 437 bytes, Unicode characters and UTF-8, and turns display attributes
 * into roles. Both directions for the upper 128 bytes rest on one table, HIGH_GLYPHS, indexed by
 * the byte minus 0x80, so its order must not change. utf8_to_cp437 works one character at a time
 * through read_utf8_char and gives up on the first it cannot convert.
 */
#include "platform/cp437.h"

namespace platform {

namespace {

constexpr char32_t LOW_GLYPHS[32] = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
};

constexpr char32_t HOUSE = U'⌂';  // 0x7F

// The length of a UTF-8 character by its first byte, or 0 for a byte that cannot start one: the
// continuation bytes 0x80-0xBF, 0xC0 and 0xC1 (which could only begin overlong forms), and
// everything above 0xF4.
std::size_t utf8_length(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

constexpr char32_t HIGH_GLYPHS[128] = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç',      U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä',
    U'Å', U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û',      U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥',
    U'₧', U'ƒ', U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ',      U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼',
    U'¡', U'«', U'»', U'░', U'▒', U'▓', U'│', U'┤',      U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗',
    U'╝', U'╜', U'╛', U'┐', U'└', U'┴', U'┬', U'├',      U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩',
    U'╦', U'╠', U'═', U'╬', U'╧', U'╨', U'╤', U'╥',      U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘',
    U'┌', U'█', U'▄', U'▌', U'▐', U'▀', U'α', U'ß',      U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ',
    U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩', U'≡',      U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈',
    U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

}  // namespace

char32_t cp437_to_unicode(std::uint8_t byte) {
  if (byte < 0x20) return LOW_GLYPHS[byte];
  if (byte < 0x7F) return byte;
  if (byte == 0x7F) return HOUSE;
  return HIGH_GLYPHS[byte - 0x80];
}

// Searches the upper half only, so ASCII and the low symbols such as ☺ give nothing; utf8_to_cp437
// therefore handles ASCII before calling this.
std::optional<std::uint8_t> unicode_to_cp437(char32_t code_point) {
  for (int i = 0; i < 128; ++i) {
    if (HIGH_GLYPHS[i] == code_point) return static_cast<std::uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

// For example, 0x78 has low bits 8 and a lit background, so it is dim and reverse but not bold.
AttributeRole role_of(std::uint8_t attribute) {
  const bool dark_grey = (attribute & 0x0F) == 0x08;
  return {
      .bold = (attribute & 0x08) != 0 && !dark_grey,
      .reverse = (attribute & 0x70) != 0,
      .blink = (attribute & 0x80) != 0,
      .dim = dark_grey,
  };
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // é (0xE9) becomes 0xC3 0xA9: the top bits give 0xC0 | 3, the low six give 0x80 | 0x29.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

Utf8Char read_utf8_char(std::string_view bytes) {
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  const std::size_t length = utf8_length(lead);
  if (length == 0) return {std::nullopt, 1};
  // The shift leaves just the lead byte's payload bits: mask 0x1F for two bytes, 0x0F for three,
  // 0x07 for four.
  char32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return {std::nullopt, i, true};
    const auto next = static_cast<std::uint8_t>(bytes[i]);
    // The offending byte is not counted in the length, as it may itself start the next character.
    if ((next & 0xC0) != 0x80) return {std::nullopt, i};
    code_point = (code_point << 6) | (next & 0x3F);
  }
  return {code_point, length};
}

std::optional<std::string> utf8_to_cp437(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const Utf8Char c = read_utf8_char(text);
    if (!c.code_point) return std::nullopt;
    if (*c.code_point < 0x80) {
      out += static_cast<char>(*c.code_point);
    } else if (const std::optional<std::uint8_t> byte = unicode_to_cp437(*c.code_point)) {
      out += static_cast<char>(*byte);
    } else {
      return std::nullopt;
    }
    text.remove_prefix(c.length);
  }
  return out;
}

std::string cp437_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      // Only the high table: the lower bytes never get here, and a lookup
      // the compiler cannot prove in bounds would fail the build.
      append_utf8(out, HIGH_GLYPHS[byte - 0x80]);
    }
  }
  return out;
}

}  // namespace platform
