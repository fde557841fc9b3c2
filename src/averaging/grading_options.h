#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "storage/class_record.h"

// How one class grades beyond the weights and possible points of its
// assignments: what a blank cell means, how many low grades are dropped,
// weighted categories of assignments, how averages are rounded, when blanks
// become missing work, and which students have left. A plain value: the
// options file, the command line and the options window read and write it
// whole.
namespace averaging {

inline constexpr int MAX_CATEGORIES = 8;
inline constexpr int CATEGORY_NAME_LENGTH = 12;
inline constexpr int MAX_DROPPED = 9;
inline constexpr int FULL_WEIGHT = 100;
inline constexpr int MAX_MISSING_AFTER = 999;
inline constexpr std::int16_t MISSING_OFF = -1;

enum class BlankRule : std::uint8_t {
  zero,  // a blank cell counts as a grade of 0
  skip,  // a blank cell is not graded yet and counts like an excused grade
};

enum class RoundRule : std::uint8_t {
  tenth,  // averages in tenths of a percent
  whole,  // averages rounded to a whole percent before their letter
};

struct Category {
  char name[CATEGORY_NAME_LENGTH + 1] = {};
  std::int16_t weight = 0;  // whole percent
  bool operator==(const Category&) const = default;
};

struct GradingOptions {
  BlankRule blanks = BlankRule::zero;
  std::int8_t drop_lowest = 0;  // 0..MAX_DROPPED per student (per category)
  std::int8_t category_count = 0;
  Category categories[MAX_CATEGORIES] = {};
  // By assignment: 0 in no category, c in categories[c - 1]. Slot 0 unused.
  std::uint8_t category_of[storage::MAX_ASSIGNMENTS + 1] = {};
  RoundRule round = RoundRule::tenth;
  // With blanks not graded yet, the blanks of an assignment dated more than
  // this many days ago are missing work and count as zero; MISSING_OFF for
  // never.
  std::int16_t missing_after = MISSING_OFF;
  // By student slot: bit s set for a student who has left the class. Slot 0
  // is the sorts' scratch slot, which a mark crosses while students move.
  std::uint64_t withdrawn = 0;

  bool operator==(const GradingOptions&) const = default;
  // Whether a student's grades are gathered other than without options:
  // blanks skipped, grades dropped or categories weighted.
  bool active() const { return blanks != BlankRule::zero || drop_lowest != 0 || category_count; }
  // Whether blanks past their assignment's date count as missing zeros.
  bool marks_missing() const { return blanks == BlankRule::skip && missing_after != MISSING_OFF; }
  bool is_withdrawn(int slot) const { return (withdrawn >> slot & 1) != 0; }
  void set_withdrawn(int slot, bool left);
  // The weight of the assignments in no category: what the named ones leave.
  int other_weight() const;
  // The category numbered 1.. with this name (letter case ignored), or 0.
  int find_category(std::string_view name) const;
  // Adds a category at the end; its number, or 0 when all are taken.
  int add_category(std::string_view name, int weight);
  // Removes category c; its assignments are then in no category.
  void remove_category(int c);
};

// Why the options cannot be used, in a short lower-case sentence, or
// nothing: names 1..12 printable characters, different, weights adding up
// to at most 100, N within 0..9, every assignment in an existing category.
std::optional<std::string> options_problem(const GradingOptions& options);
// Whether a category name has the form options_problem accepts.
bool is_category_name(std::string_view name);

// "SKIP BLANKS, DROP 1, CATEGORIES, WHOLE %, MISSING AFTER 14 DAYS": the
// options that change averages; empty when none.
std::string options_mark(const GradingOptions& options);

// A set of numbers (bit n - 1 for n) as ranges, "1-4, 9".
std::string ranges_text(std::uint64_t set);
// The assignments of category c (0: in no category) as ranges, "1-4, 9".
std::string assignment_ranges(const GradingOptions& options, int c);
// Assignments written as numbers and ranges ("1-4, 9 12"), 1..64, as a
// set: bit a - 1 for assignment a. Nothing when the text cannot be read.
std::optional<std::uint64_t> read_assignment_ranges(std::string_view text);

// The options as the text of an options file: a version line, then
// "key = value" lines. A class without options gives the version line and
// the two default values.
std::string options_text(const GradingOptions& options);

struct OptionsReading {
  std::optional<GradingOptions> options;
  int line = 0;       // the line that could not be used, from 1
  std::string error;  // why, when there is no options value
};
// Reads options_text's form back; every problem names its line.
OptionsReading read_options_text(std::string_view text);

}  // namespace averaging
