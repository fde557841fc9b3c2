/*
 * Checks how grades become averages, at two levels. Table cases build a bare class record and call
 * the computation directly, in percentage and in points mode; the later tests run the program and
 * look at the averaging state, the message line and the screen it ends on. There the term range is
 * set first, because the averages are taken over that range. Averages are in tenths of a percent,
 * with entry 0 for the class and entries 1 and up for the students.
 */
#include "averaging/average_computation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "averaging/averaging_state.h"
#include "averaging/clamped_arithmetic.h"
#include "averaging/current_class_averages.h"
#include "averaging/grade_values.h"
#include "averaging_test_class.h"
#include "screen/message_line.h"
#include "support/test_app.h"

using namespace averaging;
using testing_support::Column;
using testing_support::make_class;
using testing_support::TestApp;

namespace {

// An average of -1 stands for a grade that cannot be read, -2 for a student with nothing to grade.
// The totals stay empty in percentage cases, and their checks are then skipped.
struct AverageCase {
  const char* what;
  std::int16_t mode;
  std::vector<Column> columns;
  std::vector<std::int16_t> averages;  // students 1..n
  std::int16_t class_average;
  std::vector<std::int32_t> possible_totals = {};  // points averaging
  std::vector<std::int32_t> score_totals = {};
};

// Weights are in tenths, so the default 10 is a weight of 1.0. Each entry of `grades` belongs to
// the next student, starting with student 1.
Column graded(std::vector<std::string> grades, int weight = 10, std::string points = "100") {
  return Column{points, weight, grades};
}

// 64 assignments of 999 possible points at weight 99.9, all scored in full.
std::vector<Column> largest_class() {
  return std::vector<Column>(64, graded({"999"}, 999, "999"));
}

const std::int16_t P = MODE_PERCENTAGE;
const std::int16_t PTS = MODE_POINTS;

const AverageCase CASES[] = {
    {"a blank counts as zero", P, {graded({"90"}), graded({"80"}), graded({""})}, {567}, 567},
    {"excused leaves the sums", P, {graded({"90"}), graded({"80"}), graded({"X"})}, {850}, 850},
    {"all excused: nothing to grade",
     P,
     {graded({"X", "90"}), graded({"x", "70"})},
     {-2, 800},
     400},
    {"weights", P, {graded({"90"}, 20), graded({"60"}, 10)}, {800}, 800},
    {"weight 0 everywhere", P, {graded({"90"}, 0)}, {-2}, 0},
    {"one class average", P, {graded({"87"}, 7), graded({"88"}, 3)}, {873}, 873},
    {"error and the divisor n",
     P,
     {graded({"80", "90", "9A"}), graded({"80", "90", "100"})},
     {800, 900, -1},
     567},
    {"an error outweighs good grades",
     P,
     {graded({"100", "100"}), graded({"9A", "100"})},
     {-1, 1000},
     500},
    {"letters", P, {graded({"A", "b+"}), graded({"F", "90"})}, {775, 895}, 835},
    {"negative percentage", P, {graded({"-15"}, 10, "10")}, {-500}, -500},
    {"a percentage over 16 bits", P, {graded({"999"}, 10, "1")}, {32767}, 32767},
    {"points", PTS, {graded({"45"}, 10, "50"), graded({"15"}, 10, "20")}, {857}, 857, {70}, {60}},
    {"points: totals drop the fraction", PTS, {graded({"5"}, 15, "5")}, {1000}, 1000, {7}, {7}},
    {"points: excused and missed",
     PTS,
     {graded({"-5", "X"}, 10, "20"), graded({"x", "30"}, 10, "40")},
     {750, 750},
     750,
     {20, 40},
     {15, 30}},
    {"points: error has no totals", PTS, {graded({"1-1"}, 10, "20")}, {-1}, 0, {0}, {0}},
    {"points: sums beyond 32 bits", PTS, largest_class(), {1000}, 1000, {6387206}, {6387206}},
    {"points: an average over 16 bits",
     PTS,
     {graded({"999"}, 10, "1")},
     {32767},
     32767,
     {1},
     {999}},
};

// The averages of a class over all its grades by the built-in equivalents,
// without a program.
AverageResult averages_of(const std::vector<Column>& columns, std::int16_t mode) {
  storage::ClassRecord record{};
  make_class(record, columns);
  // Term 0 takes in all assignments, whatever markers the titles hold.
  const TermRange range = term_range(record, 0);
  const GradeScale scale{mode, storage::built_in_disk_equivalents().standard_letter_to_percent};
  return compute_averages({record, scale, range.first, range.last});
}

// The assignment number counts from 1 and stays 0 when the refusal is not about possible points.
struct RefusalCase {
  const char* what;
  std::int16_t mode;
  std::vector<Column> columns;
  AverageRefusal refusal;
  int zero_points_assignment = 0;
};

// In the second case both assignments lack possible points and the second also has a letter grade;
// the answer is the missing points of assignment 1, so the first one found is named and it comes
// before the letter.
const RefusalCase REFUSALS[] = {
    {"no possible points",
     P,
     {graded({"90"}), graded({""}, 10, "0")},
     AverageRefusal::zero_points,
     2},
    {"blank possible points first",
     PTS,
     {graded({"90"}, 10, "   "), graded({"A"}, 10, "")},
     AverageRefusal::zero_points,
     1},
    {"a letter under points",
     PTS,
     {graded({"90", "80"}), graded({"90", "B"})},
     AverageRefusal::letter_under_points},
};

}  // namespace

TEST(AverageComputation, CasesInBothModes) {
  for (const AverageCase& c : CASES) {
    const AverageResult r = averages_of(c.columns, c.mode);
    EXPECT_EQ(r.refusal, AverageRefusal::none) << c.what;
    for (std::size_t i = 0; i < c.averages.size(); ++i) {
      EXPECT_EQ(r.averages[i + 1], c.averages[i]) << c.what << ", student " << i + 1;
    }
    EXPECT_EQ(r.averages[0], c.class_average) << c.what;
    for (std::size_t i = 0; i < c.possible_totals.size(); ++i) {
      EXPECT_EQ(r.possible_points_totals[i + 1], c.possible_totals[i]) << c.what;
      EXPECT_EQ(r.score_points_totals[i + 1], c.score_totals[i]) << c.what;
    }
  }
}

// The loop runs over entry 0 and all 48 slots, so a refusal may not leave the averages of students
// handled before it was found.
TEST(AverageComputation, RefusalsLeaveEveryAverageZero) {
  for (const RefusalCase& c : REFUSALS) {
    const AverageResult r = averages_of(c.columns, c.mode);
    EXPECT_EQ(r.refusal, c.refusal) << c.what;
    EXPECT_EQ(r.zero_points_assignment, c.zero_points_assignment) << c.what;
    for (int s = 0; s <= storage::MAX_STUDENTS; ++s) {
      EXPECT_EQ(r.averages[s], 0) << c.what;
      EXPECT_EQ(r.possible_points_totals[s], 0) << c.what;
    }
  }
}

TEST(AverageComputation, StudentsBeyondTheCountAverageZero) {
  TestApp t;
  t.start();
  make_class(t.app, {graded({"90"}), graded({"80"})});
  t.app.averaging.mode = MODE_POINTS;
  set_averaging_range(t.app);
  fill_averages_table(t.app);
  EXPECT_EQ(t.app.averaging.averages[2], 0);
  EXPECT_EQ(t.app.averaging.averages[48], 0);
  EXPECT_EQ(t.app.averaging.possible_points_totals[48], 200);  // the common possible sum
  // 170 of 200 points is 85.0 percent, divided by the one student there is; the empty slots do not
  // pull it down.
  EXPECT_EQ(t.app.averaging.averages[0], 850);
}

TEST(AverageComputation, NoStudentsLeavesTheClassAverageZero) {
  TestApp t;
  t.start();
  make_class(t.app, {graded({})});
  set_averaging_range(t.app);
  EXPECT_EQ(fill_averages_table(t.app), 0);
  EXPECT_EQ(t.app.averaging.averages[0], 0);
}

TEST(AverageComputation, ZeroPossiblePointsStopsWithItsNumber) {
  // A zero, blanks, an empty text and several zeros all count as no possible points.
  for (const char* points : {"0", "   ", "", "000"}) {
    TestApp t;
    t.start();
    make_class(t.app, {graded({"90", "80"}), graded({"90", "80"}), graded({"", ""}, 10, points)});
    t.app.averaging.mode = MODE_POINTS;
    set_averaging_range(t.app);
    fill_averages_table(t.app);  // fills the totals
    t.app.averaging.mode = MODE_PERCENTAGE;
    // This refusal returns 0, unlike a letter under points, which returns a code of its own; here
    // the message and the zeroed entries tell of it.
    EXPECT_EQ(fill_averages_table(t.app), 0);
    EXPECT_EQ(t.text_at(0, 4, 32), "Error: Zero pts in assignment  3") << points;
    EXPECT_EQ(t.attr_at(0, 4), 135);
    for (int s = 0; s <= 2; ++s) {
      EXPECT_EQ(t.app.averaging.averages[s], 0);
      // Nothing of an earlier computation is left to be shown.
      EXPECT_EQ(t.app.averaging.possible_points_totals[s], 0);
    }
  }
}

TEST(AverageComputation, LetterUnderPointsRefusesBackInTheGrid) {
  TestApp t;
  t.start();
  make_class(t.app, {graded({"90", "80"}), graded({"90", "B"})});
  t.app.averaging.mode = MODE_POINTS;
  // The refusal has to close this window, or its message would not be seen at the grid.
  t.key(KEY_F6);  // a window is open
  set_averaging_range(t.app);
  EXPECT_EQ(fill_averages_table(t.app), GRADE_LETTER_UNDER_POINTS);
  EXPECT_TRUE(t.at_grid());
  EXPECT_EQ(t.text_at(0, 4, 36), "Can't use letter grades with points.");
  EXPECT_EQ(t.attr_at(0, 4), 135);
}

TEST(AverageComputation, TermsRunBetweenMarkers) {
  TestApp t;
  t.start();
  std::vector<Column> columns;
  // Assignment a has the grade 10 * a, so each range of assignments gives an average of its own.
  for (int a = 1; a <= 10; ++a) columns.push_back(graded({std::to_string(10 * a)}));
  // Index 3 is assignment 4 and index 7 is assignment 8. A marker's assignment belongs to both
  // terms it separates: term 1 is 1..4 with (10 + 20 + 30 + 40) / 4 = 25.0, term 2 is 4..8 with
  // 60.0.
  columns[3].title = "*Term 2";
  columns[7].title = "*Term 3";
  make_class(t.app, columns);
  const struct {
    int term;
    int first, last;
    std::int16_t average;
    const char* message;
  } terms[] = {
      {0, 1, 10, 550, "AVERAGE FOR ALL GRADES"},
      {1, 1, 4, 250, "AVERAGE FOR TERM 1"},
      {2, 4, 8, 600, "AVERAGE FOR TERM 2"},
      {3, 8, 10, 900, "AVERAGE FOR TERM 3"},
  };
  for (const auto& c : terms) {
    t.app.averaging.selected_term = static_cast<std::int16_t>(c.term);
    ASSERT_EQ(set_averaging_range(t.app), 0);
    // The blanks up to 23 characters matter: a shorter message must leave nothing of the longer
    // one for all grades, which was shown before it.
    EXPECT_EQ(t.text_at(0, 4, 23),
              std::string(c.message) + std::string(23 - strlen(c.message), ' '));
    EXPECT_EQ(t.attr_at(0, 4), 135);
    EXPECT_EQ(t.app.averaging.averaging_range[0], c.first) << c.term;
    EXPECT_EQ(t.app.averaging.averaging_range[1], c.last) << c.term;
    fill_averages_table(t.app);
    EXPECT_EQ(t.app.averaging.averages[1], c.average) << c.term;
  }
  // Two markers make three terms, so term 4 does not exist and the call returns 1. The end was
  // already 10 after term 3, so it is the planted 7 that shows the range was not rewritten.
  t.app.averaging.selected_term = 4;
  t.app.averaging.averaging_range[0] = 7;
  EXPECT_EQ(set_averaging_range(t.app), 1);
  EXPECT_EQ(t.app.averaging.averaging_range[0], 7);  // left as it was
  EXPECT_EQ(t.app.averaging.averaging_range[1], 10);
}

TEST(AverageComputation, NoAssignmentsRangeOneToTwoWithoutMessage) {
  TestApp t;
  t.start();
  make_class(t.app, {});
  t.app.averaging.selected_term = 5;
  // A value that must be overwritten: without assignments the range becomes 1..2 whatever term is
  // selected, and a term that does not exist is not refused.
  t.app.averaging.averaging_range[1] = 9;
  screen::clear_message(t.app);
  EXPECT_EQ(set_averaging_range(t.app), 0);
  EXPECT_EQ(t.app.averaging.averaging_range[0], 1);
  EXPECT_EQ(t.app.averaging.averaging_range[1], 2);
  EXPECT_EQ(t.text_at(0, 0, 48), std::string(48, ' '));
}

TEST(AverageComputation, ClampsAndRoundingAtTheEdges) {
  EXPECT_EQ(clamp_to_16_bits(32767), 32767);
  EXPECT_EQ(clamp_to_16_bits(32768), 32767);
  EXPECT_EQ(clamp_to_16_bits(-32768), -32768);
  EXPECT_EQ(clamp_to_16_bits(-32769), -32768);
  EXPECT_EQ(clamp_to_32_bits(2147483647LL), 2147483647);
  EXPECT_EQ(clamp_to_32_bits(2147483648LL), 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int, so the plain negative literal
  // would have a wider type.
  EXPECT_EQ(clamp_to_32_bits(-2147483648LL), -2147483647 - 1);
  EXPECT_EQ(clamp_to_32_bits(-2147483649LL), -2147483647 - 1);
  // An exact half goes to the larger neighbour, also below zero: 1.5 gives 2, -0.5 gives 0, -1.5
  // gives -1 and -3.5 gives -3.
  EXPECT_EQ(rounded_quotient(5, 10), 1);
  EXPECT_EQ(rounded_quotient(4, 10), 0);
  EXPECT_EQ(rounded_quotient(15, 10), 2);
  EXPECT_EQ(rounded_quotient(-5, 10), 0);
  EXPECT_EQ(rounded_quotient(-15, 10), -1);
  EXPECT_EQ(rounded_quotient(7, -2), -3);
}
