/*
 * Finds the assignments whose date lies so far back that blank cells count as missing work. An
 * assignment's date text is read into month, day and two-digit year, placed in the century nearest
 * to today and turned into a day number, so that lateness is a plain subtraction. The result is a
 * set with one bit for each assignment.
 */
#include "averaging/due_dates.h"

#include <algorithm>
#include <cstdlib>

#include "averaging/grade_values.h"

namespace averaging {

namespace {

constexpr char DATE_SEPARATOR = '/';
constexpr char MAKEUP_MARK = '*';

bool is_leap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table; day_number tests it before calling.
int days_in_month(int year, int month) {
  constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap(year) ? 29 : DAYS[month - 1];
}

// Two places of a date: two digits, or a blank and a digit.
std::optional<int> two_digits(const char* text) {
  const bool first_digit = text[0] >= '0' && text[0] <= '9';
  if (!first_digit && text[0] != ' ') return std::nullopt;
  if (text[1] < '0' || text[1] > '9') return std::nullopt;
  return (first_digit ? (text[0] - '0') * 10 : 0) + (text[1] - '0');
}

}  // namespace

// Counts from 1 January 1970, which gives 4 * 146097 + 135080 - 719468 = 0.
std::optional<std::int32_t> day_number(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month)) return std::nullopt;
  // Days from 1 March of year 0, so that the leap day ends a year.
  const int y = month <= 2 ? year - 1 : year;
  // Division truncates toward zero, so negative years are shifted by 399 to round down.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int year_of_era = y - era * 400;
  const int day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

std::optional<std::int32_t> assignment_day(const storage::AssignmentHeader& header,
                                           std::int32_t today) {
  const char* date = header.date;
  if (date[2] != DATE_SEPARATOR || date[5] != DATE_SEPARATOR) return std::nullopt;
  const auto month = two_digits(date);
  const auto day = two_digits(date + 3);
  const auto year = two_digits(date + 6);
  if (!month || !day || !year) return std::nullopt;
  std::optional<std::int32_t> nearest;
  for (const int century : {1900, 2000, 2100}) {
    // With today in 2025, year 24 becomes 2024 rather than 1924 or 2124. Centuries in which the
    // day does not exist drop out: 02/29/00 can only be 2000.
    const auto candidate = day_number(century + *year, *month, *day);
    if (candidate && (!nearest || std::abs(*candidate - today) < std::abs(*nearest - today))) {
      nearest = candidate;
    }
  }
  return nearest;
}

std::uint64_t missing_assignments(const storage::ClassRecord& record,
                                  const GradingOptions& options, std::int32_t today, int first,
                                  int last) {
  if (!options.marks_missing() || today == UNKNOWN_DAY) return 0;
  std::uint64_t set = 0;
  // The limits keep the header index and the shift in range whatever first and last are.
  for (int a = std::max(first, 1); a <= std::min(last, storage::MAX_ASSIGNMENTS); ++a) {
    const auto due = assignment_day(record.headers[a], today);
    // Strictly more days than allowed: with 7, an assignment due on day 100 is still open on 107
    // and missing on 108.
    if (due && today - *due > options.missing_after) set |= std::uint64_t{1} << (a - 1);
  }
  return set;
}

// A leading makeup mark rules the cell out, whatever is_blank_cell makes of the rest.
bool is_missing_cell(const char* cell) {
  return cell[0] != MAKEUP_MARK && is_blank_cell(cell);
}

}  // namespace averaging
