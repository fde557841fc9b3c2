/*
 * Tests the averaging statistics at three levels: the figures themselves, the lines of text made
 * from them, and the length of a histogram bar. The figure tests put columns of grades into the
 * test application, take the averaging inputs and the percent-to-letter table from it, and hand
 * both to the computation. The text tests go through the application's settings instead, so a mode
 * or term set there reaches the result. Percentages are whole numbers in tenths, 750 being 75.0 %,
 * and students count from 1, which leaves 0 to mean nobody.
 */
#include "averaging/statistics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "averaging/averaging_state.h"
#include "averaging/settings_in_force.h"
#include "averaging/statistics_text.h"
#include "averaging_test_class.h"
#include "support/test_app.h"

using testing_support::Column;
using testing_support::TestApp;

namespace {

// Shares its short name with the result type, so here and in the tests that type must be written
// averaging::Statistics. Googletest makes a new object, and with it a new t, for each test, so a
// mode or term set in one test does not reach the next.
class Statistics : public testing::Test {
 protected:
  void SetUp() override { t.start(); }
  averaging::Statistics of_assignment(const Column& column, int a = 1) {
    // The column under test goes last, at place a, behind a - 1 default ones. a must be at least
    // 1, since back() on an empty vector is undefined.
    std::vector<Column> columns(static_cast<std::size_t>(a), Column{});
    columns.back() = column;
    testing_support::make_class(t.app, columns);
    return averaging::assignment_statistics(averaging::average_inputs(t.app),
                                            averaging::percent_to_letter_table(t.app), a);
  }
  averaging::Statistics of_averages(const std::vector<Column>& columns) {
    testing_support::make_class(t.app, columns);
    const int last = static_cast<int>(columns.size());
    averaging::AverageInputs inputs = averaging::average_inputs(t.app);
    // The range is set to span all the given columns, 1 to 2 for two of them, whatever range
    // average_inputs took from the application.
    inputs.first = 1;
    inputs.last = static_cast<std::int16_t>(last);
    return averaging::averages_statistics(inputs, averaging::percent_to_letter_table(t.app));
  }
  std::vector<std::string> lines(const averaging::StatisticsView& view) {
    // view picks the subject: {false, 1} is assignment 1 and {true, 1} the averages.
    const averaging::StatisticsText text =
        averaging::statistics_text(averaging::statistics_inputs(t.app), view);
    return {std::begin(text.lines), std::end(text.lines)};
  }
  TestApp t;
};

}  // namespace

// Every figure worked out by hand, in tenths of a percent.
TEST_F(Statistics, AssignmentFiguresMatchAHandComputation) {
  // One cell can enter two counts. In the mixed case *80 is both counted and makeup, so 3 + 2 + 2
  // + 2 + 1 makes 10 for nine cells; 8x is excused like X, and three spaces are a blank.
  const struct Case {
    const char* what;
    Column column;
    int counted, blank, excused, makeup, errors;
    int mean, median, deviation, highest, highest_student, lowest, lowest_student;
  } cases[] = {
      // Even count: median (70 + 80) / 2; deviation sqrt(500 / 4) = 11.18.
      {"even", {.grades = {"90", "80", "70", "60"}}, 4, 0, 0, 0, 0, 750, 750, 112, 900, 1, 600, 4},
      // Odd count: mean 250 / 3 = 83.33; deviation sqrt(116.67 / 3) = 6.24.
      {"odd", {.grades = {"90", "75", "85"}}, 3, 0, 0, 0, 0, 833, 850, 62, 900, 1, 750, 2},
      // 100, 50 and the made-up 80 count; the lone makeup mark, the blanks,
      // the excused cell and the error do not. Mean 230 / 3 = 76.67,
      // deviation sqrt(1266.67 / 3) = 20.55.
      {"mixed",
       {.grades = {"100", "X", "", "50", "*", "*80", "9A", "   ", "8x"}},
       3,
       2,
       2,
       2,
       1,
       767,
       800,
       205,
       1000,
       1,
       500,
       4},
      {"one grade", {.grades = {"", "87"}}, 1, 1, 0, 0, 0, 870, 870, 0, 870, 2, 870, 2},
      // 45 of 50 points is 90 %, the letter B is worth 86 % (its table value).
      {"points and letters",
       {.points = "50", .grades = {"45", "B"}},
       2,
       0,
       0,
       0,
       0,
       880,
       880,
       20,
       900,
       1,
       860,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The class is built anew in the same application for each case. The odd case, three grades
    // after four, gets 3 counted and 0 blank only if the fourth student is gone.
    const averaging::Statistics st = of_assignment(c.column);
    EXPECT_EQ(st.refusal, averaging::StatisticsRefusal::none);
    EXPECT_EQ(st.counted, c.counted);
    EXPECT_EQ(st.blank, c.blank);
    EXPECT_EQ(st.excused, c.excused);
    EXPECT_EQ(st.makeup, c.makeup);
    EXPECT_EQ(st.errors, c.errors);
    EXPECT_EQ(st.mean, c.mean);
    EXPECT_EQ(st.median, c.median);
    EXPECT_EQ(st.deviation, c.deviation);
    EXPECT_EQ(st.highest, c.highest);
    EXPECT_EQ(st.highest_student, c.highest_student);
    EXPECT_EQ(st.lowest, c.lowest);
    EXPECT_EQ(st.lowest_student, c.lowest_student);
  }
}

TEST_F(Statistics, NoGradesGiveNoFiguresAndTheWindowSaysSo) {
  const averaging::Statistics st = of_assignment({.grades = {"", "X", "*"}});
  EXPECT_EQ(st.counted, 0);
  EXPECT_EQ(st.blank, 1);
  EXPECT_EQ(st.excused, 1);
  EXPECT_EQ(st.makeup, 1);
  EXPECT_EQ(st.highest_student, 0);
  const std::vector<std::string> text = lines({false, 1});
  // The notice takes the line where the mean stands when there are grades.
  EXPECT_EQ(text[5], "NO GRADES TO COUNT");
  EXPECT_EQ(text[6], "");
}

// Ties name the first student and count the others; letters follow the
// percent-to-letter table (96.0 is still an A, 96.1 an A+).
TEST_F(Statistics, TiesAndLetters) {
  const averaging::Statistics st =
      of_assignment({.grades = {"95", "100", "100", "93", "60", "50", "95", "96"}});
  // Students 2 and 3 both have 100: the first is named and one tie remains. The 50 of student 6 is
  // alone.
  EXPECT_EQ(st.highest_student, 2);
  EXPECT_EQ(st.highest_ties, 1);
  EXPECT_EQ(st.lowest_ties, 0);
  // From A+ down to F: the two 100s, then 95, 95 and 96 as A, 93 as A-, 60 as D- and 50 as F.
  const int expected[averaging::LETTER_COUNT] = {2, 3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1};
  for (int i = 0; i < averaging::LETTER_COUNT; ++i) {
    EXPECT_EQ(st.letters[i], expected[i]) << averaging::letter_name(i);
  }
}

// (90 + 70) / 2 and (80 + 100) / 2 count; the excused and the erring
// student do not. 80.0 is a B-, 90.0 an A-.
TEST_F(Statistics, AveragesFiguresComeFromTheAverageComputation) {
  const averaging::Statistics st =
      of_averages({{.grades = {"90", "80", "X", ""}}, {.grades = {"70", "100", "X", "9A"}}});
  EXPECT_EQ(st.counted, 2);
  EXPECT_EQ(st.excused, 1);
  EXPECT_EQ(st.errors, 1);
  EXPECT_EQ(st.mean, 850);
  EXPECT_EQ(st.median, 850);
  EXPECT_EQ(st.deviation, 50);
  EXPECT_EQ(st.highest_student, 2);
  EXPECT_EQ(st.lowest_student, 1);
  EXPECT_EQ(st.letters[2], 1);  // A-
  EXPECT_EQ(st.letters[5], 1);  // B-
}

TEST_F(Statistics, AveragesTheClassCannotHaveAreRefusals) {
  struct Case {
    const char* what;
    std::vector<Column> columns;
    std::int16_t mode;
    std::int16_t term;
    std::string message;
  };
  const Case cases[] = {
      {"term", {{.grades = {"90"}}}, averaging::MODE_PERCENTAGE, 2, "TOO MANY TERMS SELECTED"},
      {"zero points",
       {{.grades = {"90"}}, {.points = "0", .grades = {""}}},
       averaging::MODE_PERCENTAGE,
       0,
       "ZERO POSSIBLE POINTS IN #2"},
      {"letter", {{.grades = {"B"}}}, averaging::MODE_POINTS, 0, "Can't use letter with points"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::make_class(t.app, c.columns);
    // Mode and term are both set for every case, because the cases share one application and would
    // otherwise keep the values of the case before.
    t.app.averaging.mode = c.mode;
    t.app.averaging.selected_term = c.term;
    const averaging::StatisticsText text =
        averaging::statistics_text(averaging::statistics_inputs(t.app), {true, 1});
    EXPECT_FALSE(text.has_histogram);
    // A refusal puts its message on the third line, and no histogram goes with it.
    EXPECT_EQ(std::string(text.lines[2]), c.message);
    // The assignment itself still has its figures: letters are percentages.
    EXPECT_TRUE(
        averaging::statistics_text(averaging::statistics_inputs(t.app), {false, 1}).has_histogram);
  }
}

TEST(StatisticsBars, TheLargestCountTakesEveryStepAndNoneIsLost) {
  // 1 of 2 in 34 steps is 17; 2 of 3 in 40 is 26.67, rounded to 27; 1 of 48 in 10 is 0.21, raised
  // to 1 so that a lone grade still shows. A largest count of 0 must give 0 without being divided
  // by.
  const struct {
    int count, largest, steps, length;
  } cases[] = {
      {0, 5, 34, 0},  {5, 5, 34, 34}, {1, 2, 34, 17},
      {2, 3, 40, 27}, {1, 48, 10, 1},  // would round to nothing
      {0, 0, 34, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(averaging::bar_length(c.count, c.largest, c.steps), c.length)
        << c.count << " of " << c.largest << " in " << c.steps;
  }
}
