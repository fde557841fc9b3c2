#include "storage/snapshot_retention.h"

#include <charconv>
#include <map>

#include "storage/backups.h"

namespace storage {

namespace {

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
long days_since_epoch(int year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const long era = (year >= 0 ? year : year - 399) / 400;
  const long year_of_era = year - era * 400;
  const long day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

// Read without the locale, whose tables would cost memory to touch.
int digits(const std::string& text, std::size_t at, std::size_t count) {
  int value = 0;
  std::from_chars(text.data() + at, text.data() + at + count, value);
  return value;
}

}  // namespace

std::vector<bool> snapshots_kept(const std::vector<std::string>& oldest_first,
                                 const BackupTime& now) {
  const std::size_t count = oldest_first.size();
  std::vector<bool> kept(count, false);
  for (std::size_t i = count > NEWEST_KEPT ? count - NEWEST_KEPT : 0; i < count; ++i) {
    kept[i] = true;
  }
  const long today = days_since_epoch(now.year, now.month, now.day);
  const long this_month = now.year * 12L + now.month - 1;
  // The newest of each day and month seen, by its index; later names are newer.
  std::map<long, std::size_t> newest_of_day;
  std::map<long, std::size_t> newest_of_month;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& name = oldest_first[i];
    const int year = digits(name, 0, 4);
    const int month = digits(name, 4, 2);
    const long day = days_since_epoch(year, month, digits(name, 6, 2));
    if (day <= today && day > today - DAYS_KEPT) newest_of_day[day] = i;
    const long month_number = year * 12L + month - 1;
    if (month_number <= this_month && month_number > this_month - MONTHS_KEPT) {
      newest_of_month[month_number] = i;
    }
  }
  for (const auto& [day, i] : newest_of_day) kept[i] = true;
  for (const auto& [month, i] : newest_of_month) kept[i] = true;
  return kept;
}

}  // namespace storage
