/*
 * Checks how text is made fit to show: control characters, invalid UTF-8 bytes and backslashes
 * become visible escapes, while valid printable UTF-8 passes unchanged. Text beyond 100 characters
 * is cut and marked with three dots.
 */
#include "platform/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrintableText, ControlsAndStrayBytesAreEscapedAndLongTextCut) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"Smith, Ann", "Smith, Ann"},
      {"Zoë Ågren €", "Zoë Ågren €"},
      {"\x1b]2;title\x07", "\\x1b]2;title\\x07"},
      {"tab\there\r\n", "tab\\x09here\\x0d\\x0a"},
      {"del\x7f", "del\\x7f"},
      {"back\\slash", "back\\\\slash"},
      {"\xc2\x9b"
       "2J and \xc2\xa0",
       "\\xc2\\x9b2J and \xc2\xa0"},  // C1 CSI; no-break space stays
      {"\xff\xfe", "\\xff\\xfe"},
      {"\xc0\xaf overlong", "\\xc0\\xaf overlong"},
      {"\xed\xa0\x80 surrogate", "\\xed\\xa0\\x80 surrogate"},
      {"cut \xe2\x82", "cut \\xe2\\x82"},
      {std::string(100, 'x'), std::string(100, 'x')},
      {std::string(101, 'x'), std::string(100, 'x') + "..."},
      {std::string(150, '\x1b'),
       [] {
         std::string escaped;
         // The limit applies before escaping: 150 control characters give 100 escapes of four
         // characters each, then the dots.
         for (int i = 0; i < 100; ++i) escaped += "\\x1b";
         return escaped + "...";
       }()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::printable(c.text), c.shown) << c.text;
  }
  // Adds single quotes around the text after escaping it as printable() does.
  EXPECT_EQ(platform::quoted("a\x1b"), "'a\\x1b'");
}

}  // namespace
