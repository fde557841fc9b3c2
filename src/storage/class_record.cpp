/*
 * Counts the students and assignments in use by scanning a class record from slot 1, and fills a
 * record with a new class's starting values.
 */
#include "storage/class_record.h"

#include <cstring>

namespace storage {

namespace {
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
}  // namespace

int number_of_students(const ClassRecord& record) {
  int count = 0;
  for (int s = 1; s <= MAX_STUDENTS; ++s) {
    const char first = record.names[s][0];
    // The first empty name ends the scan: with names in slots 1, 2 and 4 the count is 2.
    if (first == ' ' || first == '\0') break;
    ++count;
  }
  return count;
}

int number_of_assignments(const ClassRecord& record) {
  int count = 0;
  for (int a = 1; a <= MAX_ASSIGNMENTS; ++a) {
    const AssignmentHeader& h = record.headers[a];
    // Position 1 is tested too, so a date like " 9/15/24" counts despite its leading blank.
    const bool counts =
        is_digit(h.date[0]) || is_digit(h.date[1]) || (h.title[0] != ' ' && h.title[0] != '\0');
    if (!counts) break;
    ++count;
  }
  return count;
}

void set_new_record_defaults(ClassRecord& record) {
  for (int a = 1; a <= MAX_ASSIGNMENTS; ++a) {
    record.headers[a].weight.set(10);
    std::memcpy(record.headers[a].points, "100", 4);
  }
}

void clear_to_new_record(ClassRecord& record,
                         const Le16 (&standard_letter_to_percent)[EQUIVALENTS_COUNT]) {
  // Zeroes every field, so it must precede the defaults and tables set below.
  record = ClassRecord{};
  for (auto& number : record.student_numbers) std::memcpy(number, "  ", 3);
  set_new_record_defaults(record);
  for (int i = 0; i < EQUIVALENTS_COUNT; ++i) {
    record.class_percent_to_letter[i] = standard_letter_to_percent[i];
    record.class_letter_to_percent[i] = standard_letter_to_percent[i];
  }
}

}  // namespace storage
