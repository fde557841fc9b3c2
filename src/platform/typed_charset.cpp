/*
 * Finds out how a character set treats the bytes beyond ASCII by converting each of them alone
 * with iconv. The results fill the decoding's table of high bytes and decide between three
 * outcomes: a single-byte set, UTF-8 reading, or a refusal text.
 */
#include "platform/typed_charset.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

std::string refusal(const char* codeset) {
  return std::string("typed letters cannot be read in the character set ") + codeset +
         "; start korva in a UTF-8 locale (such as LANG=C.UTF-8)";
}

}  // namespace

std::string read_typed_charset(const char* codeset, KeyDecoding& decoding) {
  decoding.single_byte = false;
  if (std::strcmp(codeset, "UTF-8") == 0) return {};
  const iconv_t converter = ::iconv_open("UTF-32LE", codeset);
  if (converter == reinterpret_cast<iconv_t>(-1)) return refusal(codeset);
  bool multibyte = false;
  bool any_character = false;
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[8] = {};
    char* in_next = in;
    char* out_next = reinterpret_cast<char*>(out);
    std::size_t in_left = sizeof in;
    std::size_t out_left = sizeof out;
    ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char32_t character = 0;
    if (::iconv(converter, &in_next, &in_left, &out_next, &out_left) !=
        static_cast<std::size_t>(-1)) {
      // The output is little-endian: KOI8-R's 0xC1 gives the bytes 30 04 00 00, so U+0430.
      character = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 |
                                        static_cast<std::uint32_t>(out[3]) << 24);
    } else if (errno == EINVAL) {
      // Other errors leave character at 0, which marks a byte with no character.
      multibyte = true;  // the byte starts a character of several bytes
    }
    decoding.high_bytes[static_cast<std::size_t>(byte - 0x80)] = character;
    any_character = any_character || character != 0;
  }
  ::iconv_close(converter);
  // The table has been overwritten by now, but single_byte is still false.
  if (multibyte) return refusal(codeset);
  decoding.single_byte = any_character;
  return {};
}

}  // namespace platform
