#pragma once
#include <cstddef>
#include <cstdint>

#include "storage/little_endian.h"

namespace storage {

inline constexpr int MAX_STUDENTS = 48;
inline constexpr int MAX_ASSIGNMENTS = 64;
inline constexpr int EQUIVALENTS_COUNT = 13;  // A+ .. F

// One assignment header, 37 bytes.
struct AssignmentHeader {
  char date[9];    // "MM/DD/YY" + NUL
  char title[21];  // up to 19 typed characters + NUL (combine may store 20)
  Le16 weight;     // tenths: 10 = 1.0
  std::uint8_t reserved;
  char points[4];  // possible points: 3 characters + NUL
};
static_assert(sizeof(AssignmentHeader) == 37);
static_assert(offsetof(AssignmentHeader, date) == 0);
static_assert(offsetof(AssignmentHeader, title) == 9);
static_assert(offsetof(AssignmentHeader, weight) == 30);
static_assert(offsetof(AssignmentHeader, reserved) == 32);
static_assert(offsetof(AssignmentHeader, points) == 33);

using GradeCell = char[4];  // up to 3 characters + NUL

// The current class in memory and, byte for byte, its class file. The secret
// codes of all 48 students are kept, so the record is 17,068 bytes; shorter
// files (the older 17,051-byte form among them) still load.
struct ClassRecord {
  char student_numbers[49][3];   // slot 0 unused; "  " + NUL when empty
  char names[49][21];            // slot 0 is the class name
  AssignmentHeader headers[65];  // header 0 unused
  GradeCell cells[65][49];       // [assignment][student]
  Le16 class_percent_to_letter[EQUIVALENTS_COUNT];
  std::uint8_t reserved_after_percent_to_letter[26];
  Le16 class_letter_to_percent[EQUIVALENTS_COUNT];
  Le16 own_equivalents;  // 1: the class grades by its own tables
  std::uint8_t reserved_after_flag[30];
  char secret_codes[49][13];  // slot 0 unused
};

inline constexpr std::size_t RECORD_SIZE = 17068;
static_assert(sizeof(ClassRecord) == RECORD_SIZE);
static_assert(alignof(ClassRecord) == 1);
static_assert(offsetof(ClassRecord, student_numbers) == 0);
static_assert(offsetof(ClassRecord, names) == 147);
static_assert(offsetof(ClassRecord, headers) == 1176);
static_assert(offsetof(ClassRecord, cells) == 3581);
static_assert(offsetof(ClassRecord, class_percent_to_letter) == 16321);
static_assert(offsetof(ClassRecord, reserved_after_percent_to_letter) == 16347);
static_assert(offsetof(ClassRecord, class_letter_to_percent) == 16373);
static_assert(offsetof(ClassRecord, own_equivalents) == 16399);
static_assert(offsetof(ClassRecord, reserved_after_flag) == 16401);
static_assert(offsetof(ClassRecord, secret_codes) == 16431);

// Counted from the record on every use: consecutive names from student 1
// whose first character is neither blank nor NUL.
int number_of_students(const ClassRecord& record);
// Consecutive headers from 1 with a digit in date position 0 or 1, or a
// title whose first character is neither blank nor NUL.
int number_of_assignments(const ClassRecord& record);

// Weight 10 and possible points "100" in headers 1..64.
void set_new_record_defaults(ClassRecord& record);
// All zero, student numbers "  ", the defaults, and both class tables from
// the given letter-to-percent values.
void clear_to_new_record(ClassRecord& record,
                         const Le16 (&standard_letter_to_percent)[EQUIVALENTS_COUNT]);

}  // namespace storage
