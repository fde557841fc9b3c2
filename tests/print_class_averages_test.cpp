/*
 * Checks the class averages report by the bytes that reach the test printer. Tests set up the
 * record in memory, choose print menu entry 0 for the current class or entry 1 for all classes,
 * and compare the output with lines built at fixed columns. For a sweep over all classes they
 * first write class files from that same record, so the order of filling, writing and clearing
 * matters. Afterwards a sweep must leave class 1 current and the grid on screen.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "averaging/averaging_state.h"
#include "print/print_menu.h"
#include "print_fixture.h"
#include "storage/storage_state.h"

using namespace print_fixture;

namespace {

// Parentheses are needed: with braces, 19 and '-' would become a string of two characters.
const std::string DASHES_19(19, '-');
const std::string DASHES_8(8, '-');
const std::string DASHES_5(5, '-');
const std::string DASHES_12(12, '-');

// Three students: a B, one without graded work, an A+.
void biology(App& app) {
  name_class(app, "Biology");
  set_student(app, 1, " 1", "Adams, Ann", "A1");
  set_student(app, 2, " 2", "Baker, Bo", "B2");
  set_student(app, 3, " 3", "Cole, Cy", "C3");
  set_assignment(app, 1, "09/01/26", "Quiz");
  set_assignment(app, 2, "09/08/26", "Test");
  // set_grade takes the assignment before the student. Student 1 gets 90 and 80, so 85.0; student
  // 3 gets 100 twice; student 2 gets nothing.
  set_grade(app, 1, 1, "90");
  set_grade(app, 2, 1, "80");
  set_grade(app, 1, 3, "100");
  set_grade(app, 2, 3, "100");
}

std::string biology_head(const std::string& class_name = "Biology") {
  return line_ends(2) + Line().at(3, "AVERAGE ALL GRADES").whole() +
         Line()
             .at(0, "CLASS NAME:")
             .at(12, class_name)
             .at(40, "PRINTED")
             .at(49, "12-22-26")
             .whole(2);
}

// An empty class named for its number, written as class n's file; the
// current class stays in memory.
void write_named_class(TestApp& t, int n, const std::string& name) {
  // Classes count from 1 and directory entries from 0, so class 2 is entries[1]. The file takes
  // its grades from the record in memory, so callers fill or clear that first.
  set_text(t.app.storage.directory.entries[n - 1], name);
  write_class_file(t, n);
}

}  // namespace

TEST(PrintClassAverages, CurrentClassWholeReport) {
  TestApp t;
  t.start();
  biology(t.app);
  choose_print_entry(t, 0);
  // A student without graded work counts as 0 in the class average: (85 + 0 + 100) / 3 = 61.7, a
  // D-.
  const std::string expected =
      biology_head() + Line().at(0, "CLASS AVERAGE IS").at(18, " 61.7%").whole() +
      Line().at(0, "AVERAGE GRADE IS").at(18, "  D-").whole(2) +
      Line().at(5, "STUDENT             AVERAGE        GRADE").whole() +
      Line().at(3, DASHES_19).at(25, DASHES_8).at(40, DASHES_5).whole() +
      Line().at(0, " 1) Adams, Ann").at(26, " 85.0%").at(40, "  B").whole() +
      // No graded work: three blanks and a point end the line.
      Line().at(0, " 2) Baker, Bo").at(26, "   .").cut(30) +
      Line().at(0, " 3) Cole, Cy").at(26, "100.0%").at(40, "  A+").whole() + FORM_FEED;
  EXPECT_EQ(t.printer.bytes, expected);
  EXPECT_EQ(t.printer.jobs, 1);
  // The menu stays, redrawn.
  EXPECT_EQ(t.text_at(8, 28, 22), " PRINT CLASS AVERAGES ");
  EXPECT_EQ(t.attr_at(8, 28), screen::ATTR_REVERSE);
}

TEST(PrintClassAverages, CodesTogglePrintsCodesOnly) {
  TestApp t;
  t.start();
  biology(t.app);
  t.key(KEY_F8);
  choose_print_entry(t, 0);
  const std::vector<std::string> lines = printed_lines(t.printer.bytes);
  // A short printout must stop the test here, before the indexing below runs past the end.
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(lines[10] + "\r\n", Line().at(4, "A1").at(26, " 85.0%").at(40, "  B").whole());
  EXPECT_EQ(lines[11] + "\r\n", Line().at(4, "B2").at(26, "   .").cut(30));
}

TEST(PrintClassAverages, PointsAveragingAddsThePointsColumns) {
  TestApp t;
  t.start();
  biology(t.app);
  t.app.averaging.mode = 1;
  // 999 points at weight 99.9: a total of 99,800 still shows in its field.
  set_student(t.app, 4, " 4", "Dunn, Di", "D4");
  // The weight is in tenths, so 999 is 99.9, and 999 x 99.9 = 99,800.1 gives 99,800 possible
  // points.
  set_assignment(t.app, 3, "09/15/26", "Big", 999, "999");
  choose_print_entry(t, 0);
  const std::vector<std::string> lines = printed_lines(t.printer.bytes);
  ASSERT_GE(lines.size(), 13u);
  EXPECT_EQ(lines[8] + "\r\n", Line()
                                   .at(5, "STUDENT             AVERAGE        GRADE")
                                   .at(50, "POSSIBLE PTS  SCORE PTS")
                                   .whole());
  EXPECT_EQ(lines[9] + "\r\n", Line()
                                   .at(3, DASHES_19)
                                   .at(25, DASHES_8)
                                   .at(40, DASHES_5)
                                   .at(50, DASHES_12)
                                   .at(65, DASHES_8)
                                   .whole());
  // Weighted points: 90 + 80 of 200, then 0 of 999 x 99.9: 170 of 100,000
  // is too many possible points for the field.
  EXPECT_EQ(lines[10] + "\r\n", Line()
                                    .at(0, " 1) Adams, Ann")
                                    .at(26, "   .2%")
                                    .at(40, "  F")
                                    .at(52, "ERR")
                                    .at(64, "  170")
                                    .whole());
}

TEST(PrintClassAverages, PointsTotalsBeyondSixteenBits) {
  TestApp t;
  t.start();
  name_class(t.app, "Big");
  t.app.averaging.mode = 1;
  set_student(t.app, 1, " 1", "Dunn, Di", "D4");
  set_assignment(t.app, 1, "09/15/26", "Big", 999, "999");
  // Full marks make both totals 99,800. Kept in sixteen bits they would wrap to 99,800 - 65,536 =
  // 34,264.
  set_grade(t.app, 1, 1, "999");
  choose_print_entry(t, 0);
  const std::vector<std::string> lines = printed_lines(t.printer.bytes);
  ASSERT_GE(lines.size(), 11u);
  EXPECT_EQ(lines[10] + "\r\n", Line()
                                    .at(0, " 1) Dunn, Di")
                                    .at(26, "100.0%")
                                    .at(40, "  A+")
                                    .at(52, "99800")
                                    .at(64, "99800")
                                    .whole());
}

TEST(PrintClassAverages, ClassWithoutStudents) {
  TestApp t;
  t.start();
  name_class(t.app, "Empty");
  choose_print_entry(t, 0);
  // With nobody to average, the class line shows blanks and a point, yet the grade line still
  // shows an F, and the column headings and the form feed are printed.
  EXPECT_EQ(t.printer.bytes,
            biology_head("Empty") + Line().at(0, "CLASS AVERAGE IS").at(18, "   .").cut(22) +
                Line().at(0, "AVERAGE GRADE IS").at(18, "  F").whole(2) +
                Line().at(5, "STUDENT             AVERAGE        GRADE").whole() +
                Line().at(3, DASHES_19).at(25, DASHES_8).at(40, DASHES_5).whole() + FORM_FEED);
}

TEST(PrintClassAverages, TermThatDoesNotExistPrintsNothing) {
  TestApp t;
  t.start();
  biology(t.app);
  // The biology class has no assignment that starts a second term, so the report is refused before
  // a job is opened: jobs stays 0.
  t.app.averaging.selected_term = 2;
  choose_print_entry(t, 0);
  EXPECT_EQ(t.text_at(0, 4, 23), "TOO MANY TERMS SELECTED");
  EXPECT_EQ(t.printer.bytes, "");
  EXPECT_EQ(t.printer.jobs, 0);
}

TEST(PrintClassAverages, LetterGradeUnderPointsEndsInTheGrid) {
  TestApp t;
  t.start();
  biology(t.app);
  // The letter grade belongs to student 2. Student 1 could be averaged, yet no byte is printed, so
  // the refusal has to come before any output.
  set_grade(t.app, 1, 2, "B+");
  t.app.averaging.mode = 1;
  choose_print_entry(t, 0);
  EXPECT_EQ(t.printer.bytes, "");
  EXPECT_TRUE(t.at_grid());
  EXPECT_EQ(t.text_at(0, 4, 36), "Can't use letter grades with points.");
}

TEST(PrintClassAverages, AllClassesVisitsOnlyClassFilesThatExist) {
  TestApp t;
  t.start();
  storage::ClassRecord current = t.app.storage.record;
  clear_record(t.app);
  biology(t.app);
  write_named_class(t, 2, "Biology");
  clear_record(t.app);
  write_named_class(t, 5, "Chemistry");
  const std::string class_2 = t.file("class.2");
  t.app.storage.record = current;
  name_class(t.app, "One");

  choose_print_entry(t, 1);
  // The average is part of the text searched for, so a match shows that class 2's grades were read
  // from its file; class 1 is only given a name.
  const std::string expected_2 =
      biology_head() + Line().at(0, "CLASS AVERAGE IS").at(18, " 61.7%").whole();
  EXPECT_EQ(count_of(t.printer.bytes, '\f'), 3);
  EXPECT_EQ(t.printer.jobs, 1);
  const std::size_t one = t.printer.bytes.find("CLASS NAME: One");
  const std::size_t biology = t.printer.bytes.find(expected_2);
  const std::size_t chemistry = t.printer.bytes.find("CLASS NAME: Chemistry");
  // npos is the largest value, so a heading not found would break one of these checks; together
  // they prove that all three were printed, in class order.
  EXPECT_LT(one, biology);
  EXPECT_LT(biology, chemistry);
  EXPECT_NE(chemistry, std::string::npos);
  // Only read: no file for classes 3, 4 or 6..20, and class 2 as it was.
  for (int n : {3, 4, 6, 20})
    EXPECT_FALSE(std::filesystem::exists(t.dir() + "/class." + std::to_string(n))) << n;
  EXPECT_EQ(t.file("class.2"), class_2);
  // The sweep loads the classes into the one record, so class 1 has to be loaded again at the end.
  EXPECT_EQ(t.app.storage.current_class, 1);
  EXPECT_STREQ(t.app.storage.record.names[0], "One");
  EXPECT_TRUE(t.at_grid());
  // The grid is redrawn with its averaging status line.
  EXPECT_EQ(t.text_at(20, 5, 22), " Averaging Percentage ");
}

TEST(PrintClassAverages, AbortBetweenClasses) {
  TestApp t;
  t.start();
  name_class(t.app, "One");
  clear_record(t.app);
  write_named_class(t, 2, "Two");
  write_named_class(t, 3, "Three");
  t.app.storage.current_class = 1;
  t.app.storage.record.names[0][0] = '\0';
  clear_record(t.app);
  name_class(t.app, "One");
  // The key before class 1 is swallowed; Esc before class 2 stops.
  t.terminal.polled_keys = {{'x', 0}, {KEY_ESC, 1}};
  choose_print_entry(t, 1);
  EXPECT_EQ(count_of(t.printer.bytes, '\f'), 1);
  EXPECT_NE(t.printer.bytes.find("CLASS NAME: One"), std::string::npos);
  EXPECT_EQ(t.app.storage.current_class, 1);
  EXPECT_TRUE(t.at_grid());
  // An empty queue shows that one key was taken before each of the two classes.
  EXPECT_TRUE(t.terminal.polled_keys.empty());
  // Loading class 1 again keeps the notice in view.
  EXPECT_EQ(t.text_at(0, 4, 24), "ABORTING PRINT OPERATION");
  for (int n : {4, 5, 20})
    EXPECT_FALSE(std::filesystem::exists(t.dir() + "/class." + std::to_string(n))) << n;
}

TEST(PrintClassAverages, SweepSkipsAClassWithoutTheTermAndStopsAtARefusal) {
  TestApp t;
  t.start();
  storage::ClassRecord current = t.app.storage.record;
  clear_record(t.app);
  biology(t.app);
  // A title beginning with an asterisk starts a new term; class 2 is the one class given such a
  // title.
  set_assignment(t.app, 3, "09/15/26", "*Term 2");
  write_named_class(t, 2, "Two terms");
  // Emptying assignment 3 takes the second term away again for class 3; class 2's file is already
  // written and keeps it.
  set_assignment(t.app, 3, "", "");
  set_grade(t.app, 1, 2, "B+");
  write_named_class(t, 3, "Three");
  t.app.storage.record = current;
  biology(t.app);
  name_class(t.app, "One");
  t.app.averaging.selected_term = 2;
  choose_print_entry(t, 1);
  // Only class 2 has a second term; the others are left out.
  EXPECT_EQ(count_of(t.printer.bytes, '\f'), 1);
  EXPECT_NE(t.printer.bytes.find("CLASS NAME: Two terms"), std::string::npos);
  EXPECT_NE(t.printer.bytes.find("AVERAGE FOR TERM 2"), std::string::npos);

  // A letter grade under points averaging in class 3 ends the sweep there,
  // back in class 1; class 2 stays printed.
  t.printer.bytes.clear();
  t.app.averaging.selected_term = 0;
  t.app.averaging.mode = 1;
  choose_print_entry(t, 1);
  // Class 1 and class 2 give one page each; the refusal in class 3 adds none. Unlike a class
  // without the term, it ends the sweep instead of being skipped.
  EXPECT_EQ(count_of(t.printer.bytes, '\f'), 2);
  EXPECT_EQ(t.app.storage.current_class, 1);
  EXPECT_TRUE(t.at_grid());
  EXPECT_EQ(t.text_at(0, 4, 36), "Can't use letter grades with points.");
}

TEST(PrintClassAverages, PrinterFailureStopsTheSweepAndSaysSo) {
  TestApp t;
  t.start();
  name_class(t.app, "One");
  write_named_class(t, 2, "Two");
  t.printer.fail = true;
  choose_print_entry(t, 0);
  EXPECT_EQ(t.text_at(0, 4, 32), "PRINTER FAILED, PRINTING STOPPED");
  EXPECT_EQ(t.active(), print::print_menu_handler);  // the menu stays

  // The menu stayed open after the failure, so Esc closes it before the next choice is made.
  t.key(KEY_ESC);
  choose_print_entry(t, 1);
  EXPECT_EQ(t.text_at(0, 4, 32), "PRINTER FAILED, PRINTING STOPPED");
  // In a sweep the failure leads to the grid with class 1 loaded, not back to the menu.
  EXPECT_EQ(t.app.storage.current_class, 1);
  EXPECT_STREQ(t.app.storage.record.names[0], "One");
  EXPECT_TRUE(t.at_grid());
  EXPECT_EQ(t.printer.bytes, "");
}
