#pragma once
#include <cstddef>
#include <cstdint>

struct App;

namespace print {

inline constexpr int LINE_WIDTH = 80;
inline constexpr char FORM_FEED = 12;

// One 80-column print line and its terminating zero. Texts are placed at
// fixed columns; sending writes the characters up to the terminating zero,
// so a whole line goes out as 80 characters, trailing blanks included.
struct PrintLine {
  char text[LINE_WIDTH + 1];
  PrintLine() { blank(); }
  // 80 blanks and the terminating zero.
  void blank();
  // Copy a text to the column and blank the place of its terminating zero,
  // so the line stays whole. A text that runs past column 79 is cut there.
  void place(int column, const char* text);
  // As place, for a field slot that may fill its whole size without a NUL.
  void place_field(int column, const char* field, std::size_t size);
  // A number text (format_number) placed so that the line stays whole.
  void place_number(int column, std::int16_t value, int width, int decimals);
  // A number text written straight into the line: its terminating zero cuts
  // the line there, until a later text placed over it makes it whole again.
  void put_number_cut(int column, std::int16_t value, int width, int decimals);
  // A points total in a 5-digit field, the line kept whole.
  void place_points_total(int column, std::int32_t total);
  // The character at each column of first..last (both included).
  void fill(int first, int last, char c);
  // An average (tenths of a percent, 4 digits with one decimal) written
  // straight into the line. True when its text ends in a digit: a real
  // average, not blanks or "ERR" with a point.
  bool put_average_cut(int column, std::int16_t average);
};

// Write the line, then n line ends (13, 10), then blank it again.
void send_line(App& app, PrintLine& line, int line_ends);
// n line ends.
void line_ends(App& app, int n);
// The character count times (runs of blanks or dashes, the form feed).
void repeat(App& app, char c, int count);
void form_feed(App& app);
// A text as it is, no line end.
void write_text(App& app, const char* text);
// As write_text, for a field slot that may fill its whole size without a NUL.
void write_field(App& app, const char* field, std::size_t size);

}  // namespace print
