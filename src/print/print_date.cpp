/*
 * Turns the clock's current date into text of one fixed width, so whatever follows it on a line
 * keeps its column.
 */
#include "print/print_date.h"

#include "app.h"
#include "platform/clock.h"

namespace print {

namespace {

char digit(int n) {
  return static_cast<char>('0' + n % 10);
}

}  // namespace

void date_text(App& app, char (&out)[DATE_TEXT_SIZE]) {
  const platform::Date today = app.clock.today();
  const int month = today.month;
  const int day = today.day;
  // The second remainder keeps the result in 0..99 for negative years too: -1 becomes 99.
  const int year = (today.year % 100 + 100) % 100;
  out[0] = month >= 10 ? digit(month / 10) : ' ';
  out[1] = digit(month);
  out[2] = '-';
  out[3] = digit(day / 10);
  out[4] = digit(day);
  out[5] = '-';
  out[6] = digit(year / 10);
  out[7] = digit(year);
  out[8] = '\0';
}

}  // namespace print
