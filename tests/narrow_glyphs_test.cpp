#include "platform/narrow_glyphs.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"

namespace {

using platform::LineGlyph;
using platform::narrow_glyph;

// Single, double and mixed lines all become the one line-drawing character
// of their shape, with an ASCII stand-in of the same shape.
TEST(NarrowGlyphs, BoxCharactersTakeTheirShape) {
  const struct {
    char32_t character;
    LineGlyph line;
    char ascii;
  } cases[] = {
      {U'─', LineGlyph::horizontal, '-'},  {U'═', LineGlyph::horizontal, '-'},
      {U'║', LineGlyph::vertical, '|'},    {U'┌', LineGlyph::upper_left, '+'},
      {U'╔', LineGlyph::upper_left, '+'},  {U'╕', LineGlyph::upper_right, '+'},
      {U'╙', LineGlyph::lower_left, '+'},  {U'╝', LineGlyph::lower_right, '+'},
      {U'╟', LineGlyph::tee_right, '+'},   {U'╡', LineGlyph::tee_left, '+'},
      {U'╤', LineGlyph::tee_down, '+'},    {U'╨', LineGlyph::tee_up, '+'},
      {U'╫', LineGlyph::cross, '+'},       {U'▓', LineGlyph::checkerboard, '#'},
      {U'►', LineGlyph::arrow_right, '>'}, {U'é', LineGlyph::none, 'e'},
      {U'Ñ', LineGlyph::none, 'N'},
  };
  for (const auto& c : cases) {
    const platform::NarrowGlyph glyph = narrow_glyph(c.character);
    EXPECT_EQ(glyph.line, c.line) << static_cast<unsigned>(c.character);
    EXPECT_EQ(glyph.ascii, c.ascii) << static_cast<unsigned>(c.character);
  }
}

// Whatever a cell holds, a terminal without UTF-8 gets a printable ASCII
// character for it.
TEST(NarrowGlyphs, EveryPcCharacterHasAPrintableAsciiStandIn) {
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t character = platform::cp437_to_unicode(static_cast<std::uint8_t>(byte));
    if (character < 0x80) continue;
    const char ascii = narrow_glyph(character).ascii;
    EXPECT_TRUE(ascii >= 0x20 && ascii < 0x7F) << byte;
  }
  EXPECT_EQ(narrow_glyph(U'\u4E00').ascii, '?');
}

}  // namespace
