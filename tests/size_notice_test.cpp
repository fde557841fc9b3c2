#include "platform/size_notice.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : " ") + line;
  return text;
}

// Every size from 20x5 up to just below 80x24 shows the whole notice: no
// line wider than the terminal, no more lines than rows, no word lost.
TEST(SizeNotice, FitsEveryTerminalFrom20x5Up) {
  for (int rows = 5; rows <= 24; ++rows) {
    for (int columns = 20; columns <= 140; ++columns) {
      const std::vector<std::string> lines = platform::size_notice_lines(columns, rows);
      const std::string where = std::to_string(columns) + "x" + std::to_string(rows);
      ASSERT_LE(lines.size(), static_cast<std::size_t>(rows)) << where;
      for (const std::string& line : lines)
        ASSERT_LE(line.size(), static_cast<std::size_t>(columns)) << where;
      EXPECT_EQ(joined(lines), "The Korva Gradebook needs at least 80x24 (this one is " + where +
                                   "). Keys are ignored until it is larger.");
    }
  }
}

TEST(SizeNotice, WrapsAtWordsAndSplitsOnlyWhatCannotFit) {
  EXPECT_EQ(platform::size_notice_lines(79, 25),
            (std::vector<std::string>{
                "The Korva Gradebook needs at least 80x24 (this one is 79x25). Keys are ignored",
                "until it is larger."}));
  // Narrower than a word: the word is split, nothing is lost.
  const std::vector<std::string> tiny = platform::size_notice_lines(4, 30);
  EXPECT_EQ(tiny[1], "Korv");
  EXPECT_EQ(tiny[2], "a");
  for (const std::string& line : tiny) EXPECT_LE(line.size(), 4u) << line;
}

}  // namespace
