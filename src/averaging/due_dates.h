#pragma once
#include <cstdint>
#include <optional>

#include "averaging/grading_options.h"
#include "storage/class_record.h"

// How long ago an assignment was due, for the blanks that become missing
// work. Days are counted as numbers, 0 being 1 January 1970.
namespace averaging {

// Today's number when nothing is known of it: no date is then past.
inline constexpr std::int32_t UNKNOWN_DAY = 0;

// The number of a day of the calendar; nothing when there is no such day.
std::optional<std::int32_t> day_number(int year, int month, int day);
// The day of an assignment's date as the grid takes it ("09/15/26", a
// leading zero also as a blank), in the century that puts it nearest to
// today; nothing when the date cannot be read.
std::optional<std::int32_t> assignment_day(const storage::AssignmentHeader& header,
                                           std::int32_t today);
// The assignments first..last whose blanks are missing work, bit a - 1 for
// assignment a: dated more than the options' days before today, with blanks
// not graded yet. None without that option or without today.
std::uint64_t missing_assignments(const storage::ClassRecord& record,
                                  const GradingOptions& options, std::int32_t today, int first,
                                  int last);
// Whether a cell of such an assignment is missing work: nothing typed (a
// makeup mark is work on its way).
bool is_missing_cell(const char* cell);

}  // namespace averaging
