/*
 * Checks the code page 437 tables in both directions, and how a screen attribute byte becomes
 * bold, reverse, blink and dim. The tests are independent and call pure lookups, with no screen
 * set up.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include "screen/screen_buffer.h"

namespace {

TEST(Cp437, BytesShowAsTheirUnicodeCharacters) {
  const struct {
    std::uint8_t byte;
    char32_t shown;
  } cases[] = {
      {0x00, U' '},
      {0x01, U'☺'},
      {0x1F, U'▼'},
      {'A', U'A'},
      {0x7E, U'~'},
      {0x7F, U'⌂'},
      {0x80, U'Ç'},
      {0x82, U'é'},
      {0x9E, U'₧'},
      {0xB0, U'░'},
      {screen::BOX_TOP_LEFT, U'┌'},
      {screen::BOX_TOP_RIGHT, U'┐'},
      {screen::BOX_BOTTOM_LEFT, U'└'},
      {screen::BOX_BOTTOM_RIGHT, U'┘'},
      {screen::BOX_HORIZONTAL, U'─'},
      {screen::BOX_VERTICAL, U'│'},
      {0xC9, U'╔'},
      {0xCD, U'═'},
      {0xDB, U'█'},
      {0xE1, U'ß'},
      {0xE6, U'µ'},
      {0xFE, U'■'},
      {0xFF, U'\u00A0'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::cp437_to_unicode(c.byte), c.shown) << "byte " << int{c.byte};
  }
}

TEST(Cp437, EveryHighByteReadsBackFromItsCharacter) {
  // The counter is an int because a uint8_t would wrap from 0xFF to 0 and never end the loop.
  // Reading back all 128 bytes also proves that no two share a character.
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const char32_t shown = platform::cp437_to_unicode(static_cast<std::uint8_t>(byte));
    EXPECT_EQ(platform::unicode_to_cp437(shown), byte) << "byte " << byte;
  }
  EXPECT_EQ(platform::unicode_to_cp437(U'€'), std::nullopt);
  // The reverse lookup leaves ASCII out, although byte 0x41 does show as A.
  EXPECT_EQ(platform::unicode_to_cp437(U'A'), std::nullopt);
}

TEST(Cp437, AttributesShowByRole) {
  using platform::AttributeRole;
  // A background other than black gives reverse, so 0x1F is bold and reverse. Foreground 8 is dim,
  // not bold, despite its intensity bit.
  const struct {
    std::uint8_t attribute;
    AttributeRole role;
  } cases[] = {
      {screen::ATTR_NORMAL, {}},
      {screen::ATTR_BRIGHT, {.bold = true}},
      {screen::ATTR_REVERSE, {.reverse = true}},
      {screen::ATTR_BLINK, {.blink = true}},
      {0x00, {}},
      {0x1F, {.bold = true, .reverse = true}},  // bright white on blue
      {0xF0, {.reverse = true, .blink = true}},
      {0x8F, {.bold = true, .blink = true}},
      {screen::ATTR_DIM, {.dim = true}},
      {0x78, {.reverse = true, .dim = true}},  // dark grey on light grey
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::role_of(c.attribute), c.role) << "attribute " << int{c.attribute};
  }
}

}  // namespace
