/*
 * Checks how the text of a grade cell becomes a number and how an average becomes a letter. Most
 * values are computed without a program, from a zeroed record and the built-in table, by the free
 * function value_of and the rows of VALUE_CASES. GradeFixture starts a program for the tests that
 * depend on the flags choosing between the standard, the disk's and the class's own equivalents.
 * Those tables hold tenths of a percent, ordered from A+ down to F.
 */
#include "averaging/grade_values.h"

#include <gtest/gtest.h>

#include <cstring>

#include "averaging/equivalents_tables.h"
#include "averaging/settings_in_force.h"
#include "storage/storage_state.h"
#include "support/test_app.h"

using namespace averaging;
using testing_support::TestApp;

namespace {

// A grade cell holding `text`.
struct Cell {
  // The cell is zeroed before this body runs, so the characters after the text stay zero. No
  // terminator is copied, and the text must fit the cell.
  explicit Cell(const char* text) { std::memcpy(chars, text, std::strlen(text)); }
  storage::GradeCell chars = {};
};

// A started program, for the settings in force.
struct GradeFixture {
  GradeFixture() { t.start(); }
  std::int16_t value_of(const char* cell) const {
    // Possible points are fixed at 100, so a plain score would equal its percentage.
    return value_of_cell(grade_scale(t.app), Cell(cell).chars, 100);
  }
  std::int16_t letter_of(const char* text) const {
    return letter_value(grade_scale(t.app).letter_to_percent, text);
  }
  TestApp t;
};

// The built-in letter-to-percent table under the given mode.
GradeScale built_in_scale(std::int16_t mode) {
  return {mode, storage::built_in_disk_equivalents().standard_letter_to_percent};
}

// The value of a cell text of an assignment whose possible points read
// `points`, without a program.
std::int16_t value_of(const char* cell, const char* points, std::int16_t mode) {
  storage::ClassRecord record{};
  // The points go in as header text and come back through possible_points, so the cases cover the
  // reading of " 20" and of blanks too.
  std::memcpy(record.headers[1].points, points, std::strlen(points));
  return value_of_cell(built_in_scale(mode), Cell(cell).chars, possible_points(record, 1));
}

// The index is the selector of the set in force (0, 2 or 4) for letter to percent, and one more
// for percent to letter. The values are tenths, A+ first.
void set_table(App& app, int index, std::initializer_list<std::int16_t> values) {
  int i = 0;
  for (std::int16_t v : values)
    equivalents_table(app.storage.equivalents, index).values[i++].set(v);
}

// The expected number is a percentage or points, depending on the mode, or one of the GRADE_
// codes.
struct ValueCase {
  const char* cell;
  const char* points;
  std::int16_t mode;
  std::int16_t expected;
};

// Points missed are taken from the possible points first: -15 of 10 gives (10 - 15) x 100 / 10 =
// -50, and a lone "-" misses nothing. An x excuses the cell even beside text that would otherwise
// be an error, as in "AAx". A letter needs no possible points, so "A" of 0 is still 96. For the
// clamp, 327 of 1 gives 32700, which fits, while 328 of 1 would be 32800 and stops at 32767.
const ValueCase VALUE_CASES[] = {
    // Letters through the built-in letter-to-percent table.
    {"B+", "100", MODE_PERCENTAGE, 89},
    {"b-", "100", MODE_PERCENTAGE, 83},
    {"A", "100", MODE_PERCENTAGE, 96},
    {"F", "100", MODE_PERCENTAGE, 59},
    {"F+", "100", MODE_PERCENTAGE, 59},
    {"F-", "100", MODE_PERCENTAGE, 59},
    {"C ", "100", MODE_PERCENTAGE, 76},
    {" a+", "100", MODE_PERCENTAGE, 100},
    {"d-", "100", MODE_PERCENTAGE, 63},
    // Errors.
    {"E", "100", MODE_PERCENTAGE, GRADE_ERROR},
    {"G", "100", MODE_PERCENTAGE, GRADE_ERROR},
    {"AB", "100", MODE_PERCENTAGE, GRADE_ERROR},
    {"A +", "100", MODE_PERCENTAGE, GRADE_ERROR},
    {"A--", "100", MODE_PERCENTAGE, GRADE_ERROR},
    {"12A", "100", MODE_PERCENTAGE, GRADE_ERROR},
    {"+5", "100", MODE_PERCENTAGE, GRADE_ERROR},
    {"**5", "100", MODE_PERCENTAGE, GRADE_ERROR},
    {"- 5", "100", MODE_PERCENTAGE, GRADE_ERROR},
    {"5 5", "100", MODE_PERCENTAGE, GRADE_ERROR},
    // Makeup and excused marks.
    {"*85", "100", MODE_PERCENTAGE, 85},
    {"*", "100", MODE_PERCENTAGE, GRADE_BLANK},
    {"x", "100", MODE_PERCENTAGE, GRADE_EXCUSED},
    {"X", "100", MODE_PERCENTAGE, GRADE_EXCUSED},
    {"8x", "100", MODE_PERCENTAGE, GRADE_EXCUSED},
    {"*X", "100", MODE_PERCENTAGE, GRADE_EXCUSED},
    {"AAx", "100", MODE_POINTS, GRADE_EXCUSED},
    // Blank cells.
    {"", "100", MODE_PERCENTAGE, GRADE_BLANK},
    {"   ", "100", MODE_PERCENTAGE, GRADE_BLANK},
    // Points missed.
    {"-", "100", MODE_PERCENTAGE, 100},
    {"-5", "20", MODE_PERCENTAGE, 75},
    {" -5", "20", MODE_PERCENTAGE, 75},
    {"-15", "10", MODE_PERCENTAGE, -50},
    // Scores, rounding halves up.
    {"150", "100", MODE_PERCENTAGE, 150},
    {"1", "3", MODE_PERCENTAGE, 33},
    {"2", "3", MODE_PERCENTAGE, 67},
    {"1", "8", MODE_PERCENTAGE, 13},  // 12.5 rounds up
    {"1", "1", MODE_PERCENTAGE, 100},
    {"5", " 20", MODE_PERCENTAGE, 25},  // possible points read leniently
    // Points averaging.
    {"85", "90", MODE_POINTS, 85},
    {"-5", "90", MODE_POINTS, 85},
    {"-15", "10", MODE_POINTS, -5},
    // No possible points: a score has no percentage, but still its points.
    {"85", "0", MODE_PERCENTAGE, GRADE_ERROR},
    {"-5", "   ", MODE_PERCENTAGE, GRADE_ERROR},
    {"A", "0", MODE_PERCENTAGE, 96},
    {"85", "0", MODE_POINTS, 85},
    // A percentage beyond 16 bits is clamped.
    {"999", "1", MODE_PERCENTAGE, 32767},
    {"327", "1", MODE_PERCENTAGE, 32700},
    {"328", "1", MODE_PERCENTAGE, 32767},
};

}  // namespace

TEST(GradeValues, ValueOfEveryKindOfCell) {
  for (const ValueCase& c : VALUE_CASES) {
    EXPECT_EQ(value_of(c.cell, c.points, c.mode), c.expected)
        << "cell \"" << c.cell << "\", points \"" << c.points << "\", mode " << c.mode;
  }
}

TEST(GradeValues, TextsBeyondACellClampAtBothEnds) {
  const GradeScale percentage = built_in_scale(MODE_PERCENTAGE);
  EXPECT_EQ(value_of_grade_text(percentage, 1, "-999"), -32768);  // (1 - 999) x 100
  EXPECT_EQ(value_of_grade_text(percentage, 1, "-328"), -32700);
  // Too long for a 32-bit integer as well, so the reading of the digits must not overflow before
  // the clamp.
  EXPECT_EQ(value_of_grade_text(percentage, 1, "99999999999"), 32767);
  const GradeScale points = built_in_scale(MODE_POINTS);
  EXPECT_EQ(value_of_grade_text(points, 1, "99999"), 32767);
  EXPECT_EQ(value_of_grade_text(points, 1, "32767"), 32767);
}

TEST(GradeValues, LetterUnderPointsIsRefused) {
  // Any letter of the grade range, E included, is refused the same way.
  for (const char* cell : {"A", "b+", "e", "F-"}) {
    // The code differs from GRADE_ERROR, which "E" gives under percentage averaging.
    EXPECT_EQ(value_of(cell, "90", MODE_POINTS), GRADE_LETTER_UNDER_POINTS) << cell;
  }
}

TEST(GradeValues, EquivalentsSelectorFollowsTheFlags) {
  GradeFixture f;
  App& app = f.t.app;
  EXPECT_EQ(equivalents_selector(app.storage), 0);
  app.storage.equivalents.disk_customised().set(1);
  // The class's own set outranks the disk's: once its flag is set, the disk's flag no longer
  // changes the selector.
  EXPECT_EQ(equivalents_selector(app.storage), 2);
  app.storage.record.own_equivalents.set(1);
  EXPECT_EQ(equivalents_selector(app.storage), 4);
  app.storage.equivalents.disk_customised().set(0);
  EXPECT_EQ(equivalents_selector(app.storage), 4);
}

TEST(GradeValues, LetterValuesComeFromTheSetInForceRounded) {
  GradeFixture f;
  App& app = f.t.app;
  // Both sets are filled before a flag is set, so the first check below shows that a filled table
  // has no effect until its flag selects it.
  set_table(app, 2, {1000, 965, 964, 890, 860, 830, 790, 760, 730, 690, 660, 630, 5});
  set_table(app, 4, {1000, 700, 930, 890, 860, 830, 790, 760, 730, 690, 660, 630, 590});
  EXPECT_EQ(f.letter_of("A"), 96);  // standard
  app.storage.equivalents.disk_customised().set(1);
  EXPECT_EQ(f.letter_of("A"), 97);   // 96.5 rounds up
  EXPECT_EQ(f.letter_of("A-"), 96);  // 96.4 rounds down
  EXPECT_EQ(f.letter_of("F"), 1);    // 0.5 rounds up
  EXPECT_EQ(f.value_of("a-"), 96);
  app.storage.record.own_equivalents.set(1);
  EXPECT_EQ(f.letter_of("a"), 70);
  EXPECT_EQ(f.letter_of("e"), GRADE_ERROR);
  EXPECT_EQ(f.letter_of("9"), GRADE_ERROR);
}

TEST(GradeValues, LetterLabels) {
  GradeFixture f;
  // Each number in the percent-to-letter table is the highest average that still gets its letter:
  // 830 is a B- and 831 a B. Above the top entry it stays A+. Of the negative averages here just
  // -2, nothing to grade, gives X; the others give F.
  const struct {
    std::int16_t average;
    const char* label;
  } cases[] = {
      {1000, "  A+"}, {961, "  A+"},  {960, "  A"},    {850, "  B"}, {831, "  B"},
      {830, "  B-"},  {591, "  D-"},  {590, "  F"},    {0, "  F"},   {-1, "  F"},
      {-2, "  X"},    {1200, "  A+"}, {-32768, "  F"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(letter_in_force(f.t.app, c.average), c.label) << c.average;
  }
  // The class's own percent-to-letter table, not descending: the lookup
  // only follows the numbers up from F.
  f.t.app.storage.record.own_equivalents.set(1);
  // D- ends at 900, above the entries for D up to B+. So 850 stops at D-, while 901 passes D- and
  // the lower bounds after it until A-, which ends at 930.
  set_table(f.t.app, 5, {1000, 960, 930, 890, 860, 830, 790, 760, 730, 690, 660, 900, 500});
  EXPECT_STREQ(letter_in_force(f.t.app, 500), "  F");
  EXPECT_STREQ(letter_in_force(f.t.app, 501), "  D-");
  EXPECT_STREQ(letter_in_force(f.t.app, 850), "  D-");
  EXPECT_STREQ(letter_in_force(f.t.app, 901), "  A-");
}

TEST(GradeValues, LabelsOfEveryLetter) {
  const char* expected[] = {"  A+", "  A",  "  A-", "  B+", "  B",  "  B-", "  C+",
                            "  C",  "  C-", "  D+", "  D",  "  D-", "  F"};
  // The index is the position in the equivalents tables, 0 for A+ and 12 for F.
  for (int i = 0; i < 13; ++i) EXPECT_STREQ(letter_label_of_index(i), expected[i]);
}
