/*
 * Checks the pages that print entries 5 to 8 make of students' grades: one chosen student, every
 * student, and those with a low average in one class or in all. Each test fills the record in
 * memory, picks an entry, feeds the keys its window needs and reads back the printer's bytes.
 * Whole pages are compared where the layout matters; elsewhere form feeds are counted, one for
 * each finished page and one more where a page breaks in the middle. The low average limit is kept
 * in app.print in tenths of a percent.
 */
#include <gtest/gtest.h>

#include "averaging/averaging_state.h"
#include "grid/grid_state.h"
#include "print/print_state.h"
#include "print_fixture.h"
#include "storage/storage_state.h"

using namespace print_fixture;

namespace {

const std::string DASHES_78 = std::string(78, '-') + "\r\n";

// Builds the three heading lines of a group of assignments, each assignment taking 20 columns.
// headers(5, 1) gives " 5 )   09/01/26", "T5" and the weight line, all from column 0. The date,
// weight and points must agree with what fill_class puts in the record.
std::string headers(int first, int count) {
  Line numbers, titles, weights;
  for (int k = 0; k < count; ++k) {
    const int a = first + k;
    // Numbers below 10 get a blank in front, so the bracket stands in the same column for 9 and
    // 10.
    numbers.at(20 * k, (a < 10 ? " " : "") + std::to_string(a) + " )   09/01/26");
    titles.at(20 * k, "T" + std::to_string(a));
    weights.at(20 * k, "wt  1.0  pts 100");
  }
  return numbers.whole() + titles.whole() + weights.whole() + line_ends(1);
}

}  // namespace

TEST(PrintStudentGrades, OneStudentsWholePage) {
  TestApp t;
  t.start();
  fill_class(t.app, 2, 5, [](int, int) { return std::string("85"); });
  name_class(t.app, "Bio");
  // One of each kind of grade: plain numbers, points off (-5 counts as 95), an excused x and a
  // letter. The average is (80 + 90 + 95 + 96) / 4 = 90.25, printed as 90.3. Five assignments also
  // force a second group, as a group holds four.
  const char* grades[] = {"80", "90", "-5", "x", "A"};
  for (int a = 1; a <= 5; ++a) set_grade(t.app, a, 2, grades[a - 1]);
  choose_print_entry(t, 5);
  t.keys({KEY_DOWN, KEY_ENTER});
  // 80, 90, 95 and 96 (an A); the excused grade does not count.
  const std::string expected =
      line_ends(3) +
      Line().at(3, "AVERAGE ALL GRADES").at(40, "PRINTED").at(49, "12-22-26").whole(2) +
      Line().at(3, "CLASS NAME:").at(16, "Bio").at(40, "STUDENT:").at(50, "Student 2").whole() +
      Line().at(4, std::string(64, '-')).whole(2) + headers(1, 4) +
      Line().at(10, "80").at(30, "90").at(50, "-5").at(70, "x").whole() + DASHES_78 +
      headers(5, 1) + Line().at(10, "A").whole() + DASHES_78 + line_ends(1) +
      Line()
          .at(0, "Student 2")
          .at(20, "AVERAGE:")
          .at(29, " 90.3")
          .at(35, "%")
          .at(45, "GRADE:")
          .at(53, "  A-")
          .whole() +
      FORM_FEED;
  EXPECT_EQ(t.printer.bytes, expected);
  // The window stays for the next student.
  EXPECT_EQ(t.text_at(13, 28, 31), " SELECT NAME USING CURSOR KEYS ");
  EXPECT_EQ(t.text_at(17, 40, 26), " 2) Student 2             ");
}

TEST(PrintStudentGrades, PointsAveragingPutsThePointsBesideTheName) {
  TestApp t;
  t.start();
  fill_class(t.app, 1, 1, [](int, int) { return std::string("45"); });
  // 45 of 50 possible points gives the 90.0 % expected below; against 100 points it would be 45.0
  // %.
  set_assignment(t.app, 1, "09/01/26", "T1", 10, "50");
  t.app.averaging.mode = 1;
  choose_print_entry(t, 5);
  t.key(KEY_ENTER);
  const std::vector<std::string> lines = printed_lines(t.printer.bytes);
  // The lines are picked by counting back from the end. The size is unsigned, so with too few
  // lines the subtraction would wrap to a huge index; the ASSERT stops the test before that.
  ASSERT_GE(lines.size(), 4u);
  // printed_lines drops the line ends, so one is added back to compare with a whole Line.
  EXPECT_EQ(lines[lines.size() - 3] + "\r\n", Line()
                                                  .at(0, "Student 1")
                                                  .at(20, "POSSIBLE PTS:")
                                                  .at(34, "   50")
                                                  .at(45, "SCORE PTS:")
                                                  .at(56, "   45")
                                                  .whole());
  EXPECT_EQ(lines[lines.size() - 2] + "\r\n", Line()
                                                  .at(20, "AVERAGE:")
                                                  .at(29, " 90.0")
                                                  .at(35, "%")
                                                  .at(45, "GRADE:")
                                                  .at(53, "  A-")
                                                  .whole());
}

TEST(PrintStudentGrades, FormFeedAfterTheGroupOfAssignment29) {
  TestApp t;
  t.start();
  fill_class(t.app, 1, 40, [](int, int) { return std::string("85"); });
  choose_print_entry(t, 5);
  t.key(KEY_ENTER);
  const std::string grades = Line().at(10, "85").at(30, "85").at(50, "85").at(70, "85").whole();
  // 40 assignments make ten groups of four, and the eighth is 29 to 32. The form feed comes
  // between its grades and its closing dashes, so the dashes open the next page below three empty
  // lines.
  EXPECT_NE(t.printer.bytes.find(headers(29, 4) + grades + FORM_FEED + line_ends(3) + DASHES_78),
            std::string::npos);
  // One in the middle and one at the end of the student.
  EXPECT_EQ(count_of(t.printer.bytes, '\f'), 2);
}

TEST(PrintStudentGrades, EveryStudentLeavesOutThoseWithoutGradedWork) {
  TestApp t;
  t.start();
  // Only student 2 has empty grades, so pages for students 1 and 3 are left.
  fill_class(t.app, 3, 1, [](int, int s) { return s == 2 ? std::string() : std::string("85"); });
  choose_print_entry(t, 6);
  EXPECT_EQ(count_of(t.printer.bytes, '\f'), 2);
  EXPECT_NE(t.printer.bytes.find("STUDENT:  Student 1"), std::string::npos);
  EXPECT_EQ(t.printer.bytes.find("STUDENT:  Student 2"), std::string::npos);
  EXPECT_NE(t.printer.bytes.find("STUDENT:  Student 3"), std::string::npos);
  // No empty lines before the pages of entries 6 to 8.
  EXPECT_EQ(t.printer.bytes.substr(0, 21), "   AVERAGE ALL GRADES");
  EXPECT_EQ(t.app.grid.current_student, 1);
  EXPECT_TRUE(t.at_grid());
}

TEST(PrintStudentGrades, LowStudentsAtOrUnderTheLimit) {
  TestApp t;
  t.start();
  // Averages 70.0, 70.1 and 80.0.
  fill_class(t.app, 3, 2, [](int a, int s) {
    // Student 2 must come out just above the limit: with weight 9.0 on assignment 1 and 1.0 on
    // assignment 2 the average is (9 * 70 + 71) / 10 = 70.1, or 701 against a limit of 700.
    if (s == 3) return std::string("80");
    return std::string(s == 2 && a == 2 ? "71" : "70");
  });
  // Weights are in tenths and headers[1] belongs to assignment 1, so this is 9.0.
  t.app.storage.record.headers[1].weight.set(90);
  choose_print_entry(t, 7);
  t.key(KEY_ENTER);  // the limit as shown: 70.0
  EXPECT_EQ(t.app.print.low_average_limit, 700);
  EXPECT_EQ(count_of(t.printer.bytes, '\f'), 1);
  EXPECT_NE(t.printer.bytes.find("STUDENT:  Student 1"), std::string::npos);
  EXPECT_TRUE(t.at_grid());
}

// The field has three places before the point and one after, and typing overwrites what is shown
// from the left. "65" over " 70.0" therefore gives 650.0, stored as 6500.
TEST(PrintStudentGrades, LowAveragePromptField) {
  struct Case {
    std::vector<testing_support::Keys> typed;
    std::int16_t limit;
  };
  const std::vector<Case> cases = {
      {{"65"}, 6500},                       // over 70.0: 650.0 %
      {{" 650"}, 650},                      // 65.0 %
      {{"069 "}, 690},                      // a blank in the tenths counts as 0
      {{"123", KEY_BACKSPACE, "9"}, 1290},  // Backspace from the tenths goes to position 2
      {{"12", KEY_BACKSPACE, "3"}, 1300},
  };
  for (const Case& c : cases) {
    // A new app for each case, because the limit accepted by one would be the value shown to the
    // next.
    TestApp t;
    t.start();
    fill_class(t.app, 1, 1, [](int, int) { return std::string("85"); });
    choose_print_entry(t, 7);
    EXPECT_EQ(t.text_at(15, 39, 28), " Type in low average    70.0");
    for (const testing_support::Keys& k : c.typed) t.keys({k});
    t.key(KEY_ENTER);
    EXPECT_EQ(t.app.print.low_average_limit, c.limit) << c.typed[0].text;
  }
  TestApp t;
  t.start();
  choose_print_entry(t, 8);
  t.keys({"123"});
  // The field starts in column 62, so three digits fill 62 to 64, the point is in 65 and the
  // tenths in 66.
  EXPECT_EQ(t.cursor_col(), 66);  // the point is stepped over
}

TEST(PrintStudentGrades, EscBetweenStudentsOfAllClassesEndsOnlyThatClass) {
  TestApp t;
  t.start();
  fill_class(t.app, 2, 1, [](int, int) { return std::string("50"); });
  set_text(t.app.storage.directory.entries[1], "Two");
  // The same two students are saved as class 2 and stay in memory as class 1, so the pages of the
  // two classes differ only in the class name. Their 50.0 % is under the limit of 70.0 in both.
  write_class_file(t, 2);
  name_class(t.app, "One");
  // Swallowed before class 1 and before its student 1; Esc before student 2.
  t.terminal.polled_keys = {{'a', 0}, {'b', 0}, {KEY_ESC, 1}};
  choose_print_entry(t, 8);
  t.key(KEY_ENTER);
  // The class and student line of every page.
  std::vector<std::string> pages;
  for (const std::string& line : printed_lines(t.printer.bytes)) {
    // The class name starts in column 16 and the student's in column 50. Three and nine characters
    // are just enough for "One" or "Two" and "Student 1".
    if (line.find("STUDENT:") != std::string::npos)
      pages.push_back(line.substr(16, 3) + line.substr(50, 9));
  }
  EXPECT_EQ(pages, (std::vector<std::string>{"OneStudent 1", "TwoStudent 1", "TwoStudent 2"}));
  EXPECT_EQ(t.app.storage.current_class, 1);
  EXPECT_TRUE(t.at_grid());
}
