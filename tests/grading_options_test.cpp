/*
 * Checks the options that change how averages are formed: skipped blanks, dropped grades, weighted
 * categories, whole percents and missing work, together with the text they are saved as. Most
 * tests describe a class as columns of grades, build the options with options_of and pass both
 * through averages_of, which fills a fresh record and calls compute_averages. In the results,
 * index 0 is the class and students start at 1, averages are tenths of a percent, and sets of
 * assignments are bit sets with assignment 1 in the lowest bit. The later tests cover dates, the
 * saved text and its error messages, and the short mark that names the active options.
 */
#include "averaging/grading_options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "averaging/average_computation.h"
#include "averaging/clamped_arithmetic.h"
#include "averaging/due_dates.h"
#include "averaging_test_class.h"

using namespace averaging;
using testing_support::Column;
using testing_support::make_class;

namespace {

const std::int16_t P = MODE_PERCENTAGE;
const std::int16_t PTS = MODE_POINTS;

// The grades are those of students 1, 2 and so on for one assignment. With the default weight of
// 10 everywhere, the average is the plain mean of the percentages.
Column graded(std::vector<std::string> grades, std::string points = "100", int weight = 10) {
  return Column{points, weight, grades};
}

// Options from a compact description: categories as (name, weight,
// assignments).
struct CategoryRow {
  // The assignments are a text such as "1-4, 9"; an empty one makes a category that has a weight
  // but no assignments.
  std::string name;
  int weight;
  std::string assignments;
};
// Builds the options the way the program does, through add_category, whose returned number marks
// the assignments of the category. Assignments named in no row keep the entry they have in a new
// GradingOptions.
GradingOptions options_of(BlankRule blanks, int drop,
                          const std::vector<CategoryRow>& categories = {}) {
  GradingOptions options;
  options.blanks = blanks;
  options.drop_lowest = static_cast<std::int8_t>(drop);
  for (const CategoryRow& row : categories) {
    const int c = options.add_category(row.name, row.weight);
    // The ranges must be readable, since the result is used without a check. "1-2" gives the bits
    // 0 and 1, so assignment a is tested at bit a - 1.
    const std::uint64_t set = *read_assignment_ranges(row.assignments);
    for (int a = 1; a <= 64; ++a) {
      if (set >> (a - 1) & 1) options.category_of[a] = static_cast<std::uint8_t>(c);
    }
  }
  return options;
}

// A last of 0 stands for the last column. No date is passed for today, so blanks cannot become
// missing work here.
AverageResult averages_of(const std::vector<Column>& columns, std::int16_t mode,
                          const GradingOptions& options, int first = 1, int last = 0) {
  storage::ClassRecord record{};
  make_class(record, columns);
  if (last == 0) last = static_cast<int>(columns.size());
  const GradeScale scale{mode, storage::built_in_disk_equivalents().standard_letter_to_percent};
  return compute_averages(
      {record, scale, static_cast<std::int16_t>(first), static_cast<std::int16_t>(last), options});
}

// Assignment numbers as the dropped bit set.
std::uint64_t bits(std::initializer_list<int> assignments) {
  std::uint64_t set = 0;
  // The shifted 1 has to be 64 bits wide to reach assignment 64. Assignments 2 and 3 give 2 + 4 =
  // 6.
  for (const int a : assignments) set |= std::uint64_t{1} << (a - 1);
  return set;
}

const BlankRule ZERO = BlankRule::zero;
const BlankRule SKIP = BlankRule::skip;

// One class with its options and the results worked out by hand. An average of -2 means that there
// is nothing to grade and -1 that a grade can't be read. The totals are compared only if
// possible_totals is filled, and then score_totals needs as many entries.
struct OptionsCase {
  const char* what;
  std::int16_t mode;
  std::vector<Column> columns;
  GradingOptions options;
  std::vector<std::int16_t> averages;  // students 1..n, tenths
  std::vector<std::uint64_t> dropped;  // students 1..n
  int first = 1;
  int last = 0;
  std::vector<std::int32_t> possible_totals = {};  // points averaging
  std::vector<std::int32_t> score_totals = {};
};

// 0/1, 50/100 and 100/100: the lowest percentage (0 %) is the wrong drop,
// dropping 50/100 leaves 100/101.
const std::vector<Column> SMALL_ZERO = {graded({"0"}, "1"), graded({"50"}), graded({"100"})};

// In SMALL_ZERO, dropping the 0 of 1 would leave 150 of 200, 75 %, against 99.0 % for 100 of 101.
// With weights, dropping the 0 leaves 75 %, dropping the 50 leaves 1000 / 11 = 90.9 %. In the last
// two cases student 3 keeps 150 of 200 among the quizzes and 70 of 100 outside: (75 + 70) / 2 =
// 72.5 %, although the totals, 220 of 300, would give 73.3 %. Student 2's quizzes are both 90 %,
// and the first one goes.
const OptionsCase CASES[] = {
    {"blanks skipped: a blank is not graded yet",
     P,
     {graded({"80", "", "70"}), graded({"", "", "X"})},
     options_of(SKIP, 0),
     {800, -2, 700},
     {0, 0, 0}},
    {"blanks counted as zero, as without options",
     P,
     {graded({"80"}), graded({""})},
     options_of(ZERO, 0, {{"All", 100, "1-2"}}),
     {400},
     {0}},
    {"a makeup mark with nothing after it is blank",
     P,
     {graded({"90"}), graded({"*"})},
     options_of(SKIP, 0),
     {900},
     {0}},
    {"points: drop 1 is not the lowest percentage",
     PTS,
     SMALL_ZERO,
     options_of(ZERO, 1),
     {990},
     {bits({2})},
     1,
     0,
     {101},
     {100}},
    {"weights: drop 1 is not the lowest percentage",
     P,
     {graded({"0"}, "100", 1), graded({"50"}), graded({"100"})},
     options_of(ZERO, 1),
     {909},
     {bits({2})}},
    {"points: drop 2 keeps 100 of 101",
     PTS,
     {graded({"0"}, "1"), graded({"50"}), graded({"60"}), graded({"100"})},
     options_of(ZERO, 2),
     {990},
     {bits({2, 3})},
     1,
     0,
     {101},
     {100}},
    {"drop: the issue's 40 of 50 stays, 50 of 200 goes",
     PTS,
     {graded({"40"}, "50"), graded({"50"}, "200"), graded({"95"}, "100")},
     options_of(ZERO, 1),
     {900},
     {bits({2})},
     1,
     0,
     {150},
     {135}},
    {"drop: one grade always stays; excused and errors are never dropped",
     P,
     {graded({"60", "60", "60"}), graded({"X", "", "9A"}), graded({"", "", "90"})},
     options_of(SKIP, 2),
     {600, 600, -1},
     {0, 0, 0}},
    {"drop only within the range (a term)",
     P,
     {graded({"10"}), graded({"50"}), graded({"90"}), graded({"20"})},
     options_of(ZERO, 1),
     {900},
     {bits({2})},
     2,
     3},
    {"categories: weighted mean of the category averages",
     P,
     {graded({"90", "90"}), graded({"80", "80"}), graded({"70", "X"})},
     options_of(ZERO, 0, {{"Tests", 60, "1-2"}, {"Quizzes", 40, "3"}}),
     {790, 850},  // 0.6 * 85 + 0.4 * 70; no graded quiz: tests alone
     {0, 0}},
    {"categories: one without assignments is left out, the others scaled up",
     P,
     {graded({"90"}), graded({"80"}), graded({"70"})},
     options_of(ZERO, 0, {{"Tests", 50, "1-2"}, {"Quizzes", 30, "3"}, {"Homework", 20, ""}}),
     {794},  // (50 * 85 + 30 * 70) / 80 = 79.375
     {0}},
    {"categories: assignments in none share what the weights leave",
     P,
     {graded({"90"}), graded({"70"})},
     options_of(ZERO, 0, {{"Tests", 50, "1"}}),
     {800},
     {0}},
    {"categories: a half tenth rounds up",
     P,
     {graded({"90"}), graded({"91"}), graded({"85"})},
     options_of(ZERO, 0, {{"Tests", 50, "1-2"}, {"Quizzes", 50, "3"}}),
     {878},  // (90.5 + 85) / 2 = 87.75
     {0}},
    {"categories: only a category of weight 0 graded: nothing to grade",
     P,
     {graded({"", "90"}), graded({"80", "80"})},
     options_of(SKIP, 0, {{"Tests", 100, "1"}}),
     {-2, 900},
     {0, 0}},
    {"points with categories: points add up within each category",
     PTS,
     {graded({"40"}, "50"), graded({"90"}), graded({"5"}, "10"), graded({"10"}, "10")},
     options_of(ZERO, 0, {{"Tests", 50, "1-2"}, {"Homework", 50, "3-4"}}),
     {808},  // (130 / 150 + 15 / 20) / 2 = 80.83 %
     {0},
     1,
     0,
     {170},
     {145}},
    {"all three: drop 1 in each category, blanks skipped",
     P,
     {graded({"40", "45", "30"}, "50"), graded({"50", "180", "150"}, "200"),
      graded({"90", "", "70"}), graded({"10", "8", ""}, "10")},
     options_of(SKIP, 1, {{"Quizzes", 50, "1-2"}}),
     {900, 850, 725},
     {bits({2, 3}), bits({1}), bits({1})}},
    {"all three under points averaging",
     PTS,
     {graded({"40", "45", "30"}, "50"), graded({"50", "180", "150"}, "200"),
      graded({"90", "", "70"}), graded({"10", "8", ""}, "10")},
     options_of(SKIP, 1, {{"Quizzes", 50, "1-2"}}),
     {900, 850, 725},
     {bits({2, 3}), bits({1}), bits({1})},
     1,
     0,
     {60, 210, 300},
     {50, 188, 220}},
};

TEST(GradingOptions, HandComputedAverages) {
  for (const OptionsCase& c : CASES) {
    SCOPED_TRACE(c.what);
    const AverageResult result = averages_of(c.columns, c.mode, c.options, c.first, c.last);
    // A refusal ends the whole test here, so the averages of a refused computation are not
    // compared.
    ASSERT_EQ(result.refusal, AverageRefusal::none);
    for (std::size_t i = 0; i < c.averages.size(); ++i) {
      // The expected lists start with student 1 at index 0, while index 0 of the result is the
      // class average.
      const int s = static_cast<int>(i) + 1;
      EXPECT_EQ(result.averages[s], c.averages[i]) << "student " << s;
      EXPECT_EQ(result.dropped[s], c.dropped[i]) << "student " << s;
      if (!c.possible_totals.empty()) {
        EXPECT_EQ(result.possible_points_totals[s], c.possible_totals[i]) << "student " << s;
        EXPECT_EQ(result.score_points_totals[s], c.score_totals[i]) << "student " << s;
      }
    }
  }
}

// With blanks not graded yet, a student with nothing graded has no average
// and is left out of the class average; counting blanks as zero keeps every
// student in its divisor, as without options.
TEST(GradingOptions, AStudentWithNothingGradedYetIsLeftOutOfTheClassAverage) {
  const std::vector<Column> columns = {graded({"", "85", "72"})};
  // Skipping leaves (85 + 72) / 2 = 78.5; with zeros the divisor is three, 157 / 3 = 52.3.
  EXPECT_EQ(averages_of(columns, P, options_of(SKIP, 0)).averages[0], 785);
  EXPECT_EQ(averages_of(columns, P, options_of(ZERO, 0)).averages[0], 523);
}

TEST(GradingOptions, InactiveOptionsAverageExactlyAsBefore) {
  // A blank, an excused grade and an unreadable one are included, so their handling is compared
  // along with the plain scores.
  const std::vector<Column> columns = {graded({"90", "", "X"}, "50", 15),
                                       graded({"", "9A", "70"}, "20", 7)};
  for (const std::int16_t mode : {P, PTS}) {
    const AverageResult plain = averages_of(columns, mode, {});
    const AverageResult again = averages_of(columns, mode, options_of(ZERO, 0));
    // Compares the whole result, not just the averages.
    EXPECT_TRUE(plain == again);
  }
}

// Every way of dropping d of a student's grades, tried one by one: the
// computation must find the best ratio.
TEST(GradingOptions, DroppedGradesAreTheBestOfEveryChoice) {
  // The fixed seed gives the same trials in each run, so the trial number in a failure message is
  // enough to find the class again.
  std::mt19937 random(14);
  for (int trial = 0; trial < 300; ++trial) {
    // Two to eight grades and one to three drops keep the search below to at most 256 sets of kept
    // grades, and let the drops reach or exceed the number of grades.
    const int n = 2 + static_cast<int>(random() % 7);
    const int d = 1 + static_cast<int>(random() % 3);
    const std::int16_t mode = trial % 2 == 0 ? P : PTS;
    std::vector<Column> columns;
    std::vector<std::int64_t> score, possible;
    for (int a = 0; a < n; ++a) {
      const int points = 1 + static_cast<int>(random() % 200);
      const int weight = 1 + static_cast<int>(random() % 30);
      const int got = static_cast<int>(random() % (points + 1));
      columns.push_back(graded({std::to_string(got)}, std::to_string(points), weight));
      // The sums the computation forms: weight * value over weight, or
      // weighted points over weighted possible points.
      const std::int64_t value = mode == P ? rounded_quotient(got * 100, points) : got;
      // Under percentage averaging a grade of 1 out of 3 with weight 10 counts as 33, already
      // rounded, so it adds 330 over 10. Under points averaging it adds 10 over 30, with no
      // rounding.
      score.push_back(weight * value);
      possible.push_back(mode == P ? weight : std::int64_t{weight} * points);
    }
    const AverageResult result = averages_of(columns, mode, options_of(ZERO, d));
    // One grade always stays: two grades with three drops keep one, not none.
    const int keep = std::max(n - d, 1);
    // Starting at -1 over 1 lets the first set win even if its score is 0.
    std::int64_t best_score = -1, best_possible = 1;
    // Each number is one choice, with bit a set if the grade at index a is kept; choices of
    // another size are passed over.
    for (std::uint32_t kept = 0; kept < (1u << n); ++kept) {
      if (__builtin_popcount(kept) != keep) continue;
      std::int64_t s = 0, p = 0;
      for (int a = 0; a < n; ++a) {
        if (kept >> a & 1) {
          s += score[a];
          p += possible[a];
        }
      }
      // Compares the two ratios by cross multiplication, so no rounding can hide a difference:
      // 100/101 beats 150/200 because 100 x 200 is more than 150 x 101. This holds because the
      // possible sums are positive, weights and points being at least 1.
      if (s * best_possible > best_score * p) {
        best_score = s;
        best_possible = p;
      }
    }
    // Under percentage averaging the ratio is already a percentage; under points averaging it is a
    // fraction and needs the factor 100. The factor 10 below makes tenths: 100 of 101 gives 990.
    const std::int64_t scaled = mode == PTS ? best_score * 100 : best_score;
    EXPECT_EQ(result.averages[1], rounded_quotient(scaled * 10, best_possible))
        << "trial " << trial << ", " << n << " grades, drop " << d;
    // Only the number of dropped grades is compared, since different sets can give the same best
    // ratio.
    EXPECT_EQ(__builtin_popcountll(result.dropped[1]), n - keep) << "trial " << trial;
  }
}

// A syllabus whose A- starts at 90.0 %: B+ runs up to 89.9 %.
storage::EquivalentsTable ninety_is_a_minus() {
  storage::EquivalentsTable table = storage::built_in_disk_equivalents().standard_percent_to_letter;
  // Entry 3 is B+, and each entry is the highest average with its letter, so 899 is still a B+ and
  // 900 an A-. The table is a copy, and the built-in one stays as it was.
  table.values[3].set(899);
  return table;
}

// Exact averages just under, at and just over a half percent, each by sums,
// by points and through weighted categories: a whole percent is rounded once
// from the exact average, never from its tenths (89.45 is 89, not 89.5 and
// then 90).
TEST(GradingOptions, WholePercentsRoundOnceBeforeTheLetter) {
  GradingOptions whole;
  whole.round = RoundRule::whole;
  // Assignment 2 is in no category and gets the remaining 55: (45 x 90 + 55 x 89) / 100 = 89.45.
  GradingOptions whole_by_category = options_of(ZERO, 0, {{"Tests", 45, "1"}});
  whole_by_category.round = RoundRule::whole;
  // The weights 9 and 11 give (810 + 979) / 20 = 89.45, and swapped they give 89.55. By points,
  // 1789 of 2000 is 89.45 % again. In tenths these are 895 and 896, both a B+ in the table used
  // here; as whole percents they are 890 and 900, and just the second reaches A-.
  const struct {
    const char* what;
    std::int16_t mode;
    std::vector<Column> columns;
    GradingOptions options;
    std::int16_t average;
    const char* letter;
  } cases[] = {
      {"89.45, tenths", P, {graded({"90"}, "100", 9), graded({"89"}, "100", 11)}, {}, 895, "  B+"},
      {"89.45, whole",
       P,
       {graded({"90"}, "100", 9), graded({"89"}, "100", 11)},
       whole,
       890,
       "  B+"},
      {"89.5, tenths", P, {graded({"90"}), graded({"89"})}, {}, 895, "  B+"},
      {"89.5, whole", P, {graded({"90"}), graded({"89"})}, whole, 900, "  A-"},
      {"89.55, tenths", P, {graded({"90"}, "100", 11), graded({"89"}, "100", 9)}, {}, 896, "  B+"},
      {"89.55, whole",
       P,
       {graded({"90"}, "100", 11), graded({"89"}, "100", 9)},
       whole,
       900,
       "  A-"},
      {"89.45 by points, whole",
       PTS,
       {graded({"999"}, "999"), graded({"790"}, "999"), graded({"0"}, "2")},
       whole,
       890,
       "  B+"},
      {"89.45 by categories, tenths",
       P,
       {graded({"90"}), graded({"89"})},
       options_of(ZERO, 0, {{"Tests", 45, "1"}}),
       895,
       "  B+"},
      {"89.45 by categories, whole",
       P,
       {graded({"90"}), graded({"89"})},
       whole_by_category,
       890,
       "  B+"},
  };
  const storage::EquivalentsTable table = ninety_is_a_minus();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const AverageResult result = averages_of(c.columns, c.mode, c.options);
    EXPECT_EQ(result.averages[1], c.average);
    EXPECT_STREQ(letter_label(table, result.averages[1]), c.letter);
  }
  // The class average of 89 and 90 is 89.5, which rounds to 90 in turn.
  const std::vector<Column> apart = {graded({"90", "90"}), graded({"88", "89"})};
  // Student 1 has (90 + 88) / 2 = 89 exactly; student 2 has 89.5, which becomes 90.
  EXPECT_EQ(averages_of(apart, P, whole).averages[1], 890);
  EXPECT_EQ(averages_of(apart, P, whole).averages[2], 900);
  // This tells the order of the steps: the class average is formed from the rounded averages. The
  // exact ones, 89 and 89.5, would give 89.25 and so 890.
  EXPECT_EQ(averages_of(apart, P, whole).averages[0], 900);
  EXPECT_EQ(averages_of(apart, P, {}).averages[0], 893);  // (890 + 895) / 2
}

TEST(GradingOptions, AssignmentDatesAreReadAsTheGridTakesThem) {
  const std::int32_t today = *day_number(2026, 12, 22);
  // The days count back from today, so a date ahead is negative. A date that can't be read has no
  // value at all.
  const struct {
    const char* date;
    std::optional<std::int32_t> days_ago;
  } cases[] = {
      {"12/15/26", 7},
      {"12/ 1/26", 21},
      {" 1/05/27", -14},           // ahead: next year's, not a century ago
      {"12/22/99", 27 * 365 + 7},  // the nearest century
      {"02/29/24", 1027},
      {"02/29/25", std::nullopt},  // no such day
      {"13/01/26", std::nullopt},
      {"9 /05/26", std::nullopt},  // a blank only before a digit
      {"09-05-26", std::nullopt},
      {"  /  /  ", std::nullopt},
  };
  for (const auto& c : cases) {
    storage::AssignmentHeader header{};
    // The eight characters fill the date without a terminator, so each text in the table must have
    // exactly eight.
    std::memcpy(header.date, c.date, 8);
    const auto day = assignment_day(header, today);
    EXPECT_EQ(day.has_value(), c.days_ago.has_value()) << c.date;
    // The values are compared only if both exist; the check above has already reported a case
    // where just one does.
    if (day && c.days_ago) {
      EXPECT_EQ(today - *day, *c.days_ago) << c.date;
    }
  }
}

// Today 22 December 2026; blanks not graded yet, missing after 7 days.
TEST(GradingOptions, BlanksPastTheirDateAreMissingWork) {
  storage::ClassRecord record{};
  // 1 three weeks ago, 2 exactly a week ago, 3 eight days ago, 4 a date the
  // program can't read, 5 next week.
  make_class(record, {graded({"90", "", "70"}), graded({"", "80", "70"}), graded({"", "*", "70"}),
                      graded({"", "", "70"}), graded({"", "", ""})});
  const char* dates[] = {"12/01/26", "12/15/26", "12/14/26", "12/40/26", "12/29/26"};
  for (int a = 1; a <= 5; ++a) std::memcpy(record.headers[a].date, dates[a - 1], 8);
  const GradeScale scale{P, storage::built_in_disk_equivalents().standard_letter_to_percent};
  // The last member is today, given as a day number. The record and the scale are shared by the
  // cases, and just the rule for blanks and the number of days change.
  const auto averages = [&](BlankRule blanks, int days) {
    GradingOptions options = options_of(blanks, 0);
    options.missing_after = static_cast<std::int16_t>(days);
    return compute_averages({record, scale, 1, 5, options, *day_number(2026, 12, 22)});
  };
  // Missing work counts as zero: student 1 has (90 + 0) / 2 = 45 and student 2 (0 + 80) / 2 = 40.
  // A blank is missing only when more than the given days have passed, so #2, exactly seven days
  // old, is not. With 20 days #3 drops out, but #1, 21 days old, stays. With blanks as zero all
  // five assignments count: 90 / 5 = 18.
  const struct {
    const char* what;
    BlankRule blanks;
    int days;
    std::int16_t averages[3];
    std::uint64_t missing[3];
  } cases[] = {
      // Student 1: 90 and the missing #3; student 2: the missing #1 and 80
      // (a makeup mark is work on its way); student 3 has nothing missing.
      {"missing after 7 days", SKIP, 7, {450, 400, 700}, {bits({3}), bits({1}), 0}},
      {"missing after 20 days", SKIP, 20, {900, 400, 700}, {0, bits({1}), 0}},
      {"off", SKIP, MISSING_OFF, {900, 800, 700}, {0, 0, 0}},
      // Blanks count as zero anyway, and nothing is marked.
      {"blanks as zero", ZERO, 7, {180, 160, 560}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const AverageResult result = averages(c.blanks, c.days);
    for (int s = 1; s <= 3; ++s) {
      EXPECT_EQ(result.averages[s], c.averages[s - 1]) << "student " << s;
      EXPECT_EQ(result.missing[s], c.missing[s - 1]) << "student " << s;
    }
  }
  // Without today nothing is past.
  GradingOptions options = options_of(SKIP, 0);
  // The rule is switched on, but no day is passed, so student 1 keeps the 90 alone.
  options.missing_after = 7;
  EXPECT_EQ(compute_averages({record, scale, 1, 5, options}).averages[1], 900);
}

TEST(GradingOptions, TextRoundTripsAndDamageNamesTheLine) {
  // "5-8 10" is separated by a blank alone; it is read the same way and written back with a comma.
  const GradingOptions options =
      options_of(SKIP, 2, {{"Tests", 50, "1-4, 9"}, {"Quiz = short", 30, "5-8 10"}});
  const std::string text = options_text(options);
  EXPECT_EQ(text,
            "korva class options 1\nblanks = skip\ndrop = 2\n"
            "category = Tests\nweight = 50\nassignments = 1-4, 9\n"
            "category = Quiz = short\nweight = 30\nassignments = 5-8, 10\n");
  // "Quiz = short": the key ends at the first '='.
  const OptionsReading back = read_options_text(text);
  ASSERT_TRUE(back.options.has_value()) << back.error;
  EXPECT_EQ(*back.options, options);
  EXPECT_EQ(read_options_text(options_text({})).options, GradingOptions{});
  // The later options are written only when set, so older files read as
  // before and the files of classes without them keep their bytes.
  EXPECT_EQ(options_text({}), "korva class options 1\nblanks = zero\ndrop = 0\n");
  GradingOptions later = options;
  later.round = RoundRule::whole;
  // Zero is a real setting, missing from the day after the date, and is written out; the value for
  // off is MISSING_OFF.
  later.missing_after = 0;
  // Neighbouring rows are joined when written, so 1, 2 and 3 become 1-3.
  for (const int s : {1, 2, 3, 7, 48}) later.set_withdrawn(s, true);
  const std::string later_text = options_text(later);
  // The first 100 characters end just before the first category line, which shows that the later
  // options are written ahead of the categories.
  EXPECT_EQ(later_text.substr(0, 100),
            "korva class options 1\nblanks = skip\ndrop = 2\nround = whole\nmissing after = 0\n"
            "withdrawn = 1-3, 7, 48\n");
  EXPECT_EQ(read_options_text(later_text).options, later);

  const std::string head = "korva class options 1\n";
  const struct {
    std::string text;
    int line;
    std::string error;
  } damaged[] = {
      {"", 1, "empty file"},
      {"korva class options 2\n", 1, "not a class options file of this version"},
      {head + "blanks = none\n", 2, "blanks must be zero or skip"},
      {head + "\ndrop = 10\n", 3, "drop must be 0 to 9"},
      {head + "weight = 10\n", 2, "no category line before it"},
      {head + "category = A\nassignments = 1-70\n", 3,
       "assignments must be numbers 1 to 64 or ranges"},
      {head + "category = A\ncategory = B\nassignments = 2\ncategory = C\nassignments = 1-3\n", 6,
       "assignment 2 is in two categories"},
      {head + "category = a\ncategory = A\n", 3, "category named twice"},
      {head + "category = Thirteen long\n", 2, "a category name is 1 to 12 characters"},
      {head + "category = A\nweight = 60\ncategory = B\nweight = 50\n", 5,
       "the weights add up to 110, more than 100"},
      {head + "colour = red\n", 2, "unknown key 'colour'"},
      {head + "blanks skip\n", 2, "no 'key = value'"},
      {head + "round = half\n", 2, "round must be tenth or whole"},
      {head + "missing after = 1000\n", 2, "missing after must be 0 to 999 days"},
      {head + "missing after = -1\n", 2, "missing after must be 0 to 999 days"},
      {head + "withdrawn = 3, 49\n", 2, "withdrawn must be rows 1 to 48 or ranges"},
      {head + "withdrawn = 64\n", 2, "withdrawn must be rows 1 to 48 or ranges"},
  };
  for (const auto& c : damaged) {
    const OptionsReading reading = read_options_text(c.text);
    // A damaged text gives no options at all, not those read before the bad line.
    EXPECT_FALSE(reading.options.has_value()) << c.text;
    EXPECT_EQ(reading.line, c.line) << c.text;
    EXPECT_EQ(reading.error, c.error) << c.text;
  }
}

TEST(GradingOptions, MarkNamesTheActiveOptions) {
  // Rules at their defaults leave no trace in the mark, so new options give an empty text, and
  // blanks counted as zero are not named beside the drop.
  EXPECT_EQ(options_mark({}), "");
  EXPECT_EQ(options_mark(options_of(ZERO, 1, {{"T", 10, "1"}})), "DROP 1, CATEGORIES");
  EXPECT_EQ(options_mark(options_of(SKIP, 9)), "SKIP BLANKS, DROP 9");
  GradingOptions later = options_of(SKIP, 0);
  later.round = RoundRule::whole;
  later.missing_after = 14;
  later.set_withdrawn(3, true);
  EXPECT_EQ(options_mark(later), "SKIP BLANKS, WHOLE %, MISSING AFTER 14 DAYS");
  // Missing work needs blanks that are not graded yet; a withdrawal is no
  // rule of the averages.
  later.blanks = ZERO;
  // The 14 days are still set, but they have no effect while blanks count as zero, so the mark
  // leaves them out.
  EXPECT_EQ(options_mark(later), "WHOLE %");
}

}  // namespace
