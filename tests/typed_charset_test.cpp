#include "platform/typed_charset.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/key_sequences.h"
#include "shell/key_reader.h"

namespace {

// The code page 437 bytes the keys of a typed text decode to.
std::string typed(const std::string& bytes, const platform::KeyDecoding& decoding) {
  std::string keys;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::optional<platform::DecodedKey> key =
        platform::decode_key(std::string_view(bytes).substr(at), true, decoding);
    if (!key) return keys + "<waits>";
    keys += static_cast<char>(shell::key_code_of(key->key));
    at += key->length;
  }
  return keys;
}

TEST(TypedCharset, ALatinOneLocaleIsReadInLatinOne) {
  platform::KeyDecoding decoding;
  EXPECT_EQ(platform::read_typed_charset("ISO-8859-1", decoding), "");
  EXPECT_TRUE(decoding.single_byte);
  // "Zoë Ågren" as a Latin-1 terminal sends it: every letter arrives, as its
  // code page 437 byte. A letter the code page lacks (Õ) is the unlisted key.
  EXPECT_EQ(typed("Zo\xEB \xC5gren \xD5", decoding), "Zo\x89 \x8Fgren \xFF");
  // What UTF-8 reading made of the same bytes: two letters silently gone.
  EXPECT_EQ(typed("Zo\xEB \xC5gren", platform::UTF8_KEYS), "Zo\xFF \xFFgren");
}

TEST(TypedCharset, UtfEightAndAsciiLocalesReadUtfEight) {
  for (const char* codeset : {"UTF-8", "ANSI_X3.4-1968"}) {
    platform::KeyDecoding decoding;
    EXPECT_EQ(platform::read_typed_charset(codeset, decoding), "") << codeset;
    EXPECT_FALSE(decoding.single_byte) << codeset;
    EXPECT_EQ(typed("Zo\xC3\xAB", decoding), "Zo\x89") << codeset;
  }
}

TEST(TypedCharset, ASetOfSeveralBytesPerCharacterIsRefusedSayingWhy) {
  for (const char* codeset : {"EUC-JP", "NO-SUCH-SET"}) {
    platform::KeyDecoding decoding;
    EXPECT_EQ(platform::read_typed_charset(codeset, decoding),
              std::string("typed letters cannot be read in the character set ") + codeset +
                  "; start korva in a UTF-8 locale (such as LANG=C.UTF-8)");
  }
}

}  // namespace
