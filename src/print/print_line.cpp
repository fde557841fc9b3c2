/*
 * Builds fixed-column print lines in memory and sends them, or raw text, to the printer through
 * print_bytes. PrintLine is filled by column; send_line writes it up to its first zero, adds the
 * line ends and blanks it for reuse. A line goes out shorter than 80 characters when
 * put_number_cut has left a zero in it.
 */
#include "print/print_line.h"

#include <cstring>

#include "print/printer_channel.h"
#include "screen/number_text.h"

namespace print {

namespace {

constexpr char LINE_END[] = {13, 10};
// A number text with its terminator: "ERR" and a point take 5 bytes.
constexpr int NUMBER_TEXT_SIZE = 8;

}  // namespace

void PrintLine::blank() {
  std::memset(text, ' ', LINE_WIDTH);
  text[LINE_WIDTH] = '\0';
}

void PrintLine::place_field(int column, const char* field, std::size_t size) {
  int at = column;
  for (std::size_t i = 0; i < size && field[i] != '\0' && at < LINE_WIDTH; ++i)
    text[at++] = field[i];
  // The blank stands where the terminating zero would go and so wipes one character after the
  // text; place neighbouring texts from left to right.
  if (at < LINE_WIDTH) text[at] = ' ';
}

void PrintLine::place(int column, const char* t) {
  place_field(column, t, LINE_WIDTH);
}

void PrintLine::place_number(int column, std::int16_t value, int width, int decimals) {
  char number[NUMBER_TEXT_SIZE];
  screen::format_number(value, number, width, decimals);
  place(column, number);
}

void PrintLine::put_number_cut(int column, std::int16_t value, int width, int decimals) {
  char number[NUMBER_TEXT_SIZE];
  screen::format_number(value, number, width, decimals);
  int at = column;
  for (const char* p = number; *p != '\0' && at < LINE_WIDTH; ++p) text[at++] = *p;
  // The highest index written is 80, the spare byte after the 80 columns.
  text[at] = '\0';
}

void PrintLine::place_points_total(int column, std::int32_t total) {
  char number[NUMBER_TEXT_SIZE];
  screen::format_points_total(total, number);
  place(column, number);
}

void PrintLine::fill(int first, int last, char c) {
  for (int i = first; i <= last && i < LINE_WIDTH; ++i) text[i] = c;
}

bool PrintLine::put_average_cut(int column, std::int16_t average) {
  put_number_cut(column, average, 4, 1);
  // Four digits and the point take five characters, so column + 4 is the last one; the shorter ERR
  // text has its zero there.
  const char last = text[column + 4];
  return last >= '0' && last <= '9';
}

void send_line(App& app, PrintLine& line, int n) {
  print_bytes(app, line.text, std::strlen(line.text));
  line_ends(app, n);
  line.blank();
}

void line_ends(App& app, int n) {
  for (int i = 0; i < n; ++i) print_bytes(app, LINE_END, sizeof LINE_END);
}

void repeat(App& app, char c, int count) {
  char run[LINE_WIDTH];
  while (count > 0) {
    // A count of 200 goes out as 80, 80 and 40; zero or less sends nothing.
    const int chunk = count < LINE_WIDTH ? count : LINE_WIDTH;
    std::memset(run, c, static_cast<std::size_t>(chunk));
    print_bytes(app, run, static_cast<std::size_t>(chunk));
    count -= chunk;
  }
}

void form_feed(App& app) {
  repeat(app, FORM_FEED, 1);
}

void write_text(App& app, const char* text) {
  print_bytes(app, text, std::strlen(text));
}

void write_field(App& app, const char* field, std::size_t size) {
  print_bytes(app, field, strnlen(field, size));
}

}  // namespace print
