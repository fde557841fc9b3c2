#include "screen/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "averaging/number_reading.h"

namespace {

// Each call gets a heap buffer of exactly the field width, so a write
// past it is caught by the address sanitizer.
std::string formatted(std::int16_t value, int width, int decimals) {
  const auto text = std::make_unique<char[]>(static_cast<std::size_t>(width) + 2);
  std::memset(text.get(), '#', static_cast<std::size_t>(width) + 2);
  screen::format_number(value, text.get(), width, decimals);
  return text.get();
}

TEST(FormatNumber, Table) {
  const struct {
    std::int16_t value;
    int width;
    int decimals;
    const char* text;
  } cases[] = {
      // weights, width 3 with a point
      {10, 3, 1, " 1.0"},
      {215, 3, 1, "21.5"},
      {5, 3, 1, "  .5"},
      {999, 3, 1, "99.9"},
      {100, 3, 1, "10.0"},
      {1000, 3, 1, "ER.R"},
      {0, 3, 1, "  . "},
      {-2, 3, 1, "  . "},
      {-1, 3, 1, "ER.R"},
      // averages, width 4 with a point
      {1000, 4, 1, "100.0"},
      {875, 4, 1, " 87.5"},
      {1, 4, 1, "   .1"},
      {9999, 4, 1, "999.9"},
      {10000, 4, 1, "ERR."},
      {0, 4, 1, "   ."},
      {-2, 4, 1, "   ."},
      {-1, 4, 1, "ERR."},
      // whole numbers
      {1000, 3, 0, "ERR"},
      {999, 3, 0, "999"},
      {100, 3, 0, "100"},
      {101, 3, 0, "101"},
      {7, 2, 0, " 7"},
      {21, 2, 0, "21"},
      {99, 2, 0, "99"},
      {100, 2, 0, "ERR"},
      {0, 2, 0, "   "},
      {0, 5, 0, "   "},  // three blanks whatever the width
      {-2, 5, 0, "   "},
      {-1, 5, 0, "ERR"},
      {50, 5, 0, "   50"},
      {10203, 5, 0, "10203"},
      {32767, 5, 0, "32767"},
      {4005, 4, 0, "4005"},
      // below -2 has no value of its own: an error
      {-3, 3, 0, "ERR"},
      {-5, 4, 1, "ERR."},
      {-32768, 5, 0, "ERR"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatted(c.value, c.width, c.decimals), c.text)
        << "value " << c.value << " width " << c.width << " decimals " << c.decimals;
  }
}

TEST(ReadNumber, Table) {
  const struct {
    const char* text;
    std::int16_t value;
  } cases[] = {
      {"100", 100},
      {"  7", 7},
      {"007", 7},
      {"\t+ +12", 12},  // any mix of blanks, tabs and plus signs first
      {"+-3", -3},
      {"-5", -5},
      {"-0", 0},
      {"- 5", 0},  // nothing is skipped after the minus sign
      {"--5", 0},
      {"-+5", 0},
      {"12ab", 12},  // digits up to the first non-digit
      {"1 2", 1},
      {" 99 ", 99},
      {"", 0},
      {"   ", 0},
      {"abc", 0},
      {"\n5", 0},  // line ends are not skipped
      {"\r5", 0},
      {"32767", 32767},
      {"32768", -32768},  // digits accumulate modulo 65536
      {"40000", -25536},
      {"65535", -1},
      {"65536", 0},
      {"65537", 1},
      {"-32768", -32768},
      {"-32769", 32767},
      {"99999999999999999999", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(averaging::read_number(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(FormatPointsTotal, Table) {
  const struct {
    std::int32_t total;
    const char* text;
  } cases[] = {
      {0, "   "},       {-2, "   "},      {-1, "ERR"},        {-3, "ERR"},
      {7, "    7"},     {12345, "12345"}, {32767, "32767"},   {32768, "32768"},
      {99999, "99999"}, {100000, "ERR"},  {INT32_MAX, "ERR"}, {INT32_MIN, "ERR"},
  };
  for (const auto& c : cases) {
    const auto text = std::make_unique<char[]>(7);
    screen::format_points_total(c.total, text.get());
    EXPECT_STREQ(text.get(), c.text) << c.total;
  }
}

}  // namespace
