/*
 * Prints grade sheets and grade postings by typing keys into a TestApp and compares the bytes the
 * printer received with text built column by column. A test starts the app, puts students,
 * assignments and grades straight into the current record, and then goes through the print menu as
 * a user would. The output is cut into pages at form feeds and into lines at CR LF. The print menu
 * stays open after entries 2 and 3, so a second print_from in one test comes after an Esc, with
 * any old bytes cleared.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "averaging/averaging_state.h"
#include "grid/grid_state.h"
#include "print/print_menu.h"
#include "print_fixture.h"
#include "storage/class_files.h"
#include "storage/storage_state.h"

using namespace print_fixture;

namespace {

// n must be 0 or more: a negative count would turn into a huge size in the cast.
std::string blanks(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}
// A 2-digit number text: a blank before a one-digit number.
std::string two_digits(int n) {
  return (n < 10 ? " " : "") + std::to_string(n);
}
std::string padded(const std::string& text, int width) {
  // The text may be at most width characters long, or the count of blanks goes negative. "Adams,
  // Ann" has 10 characters, so a width of 23 adds 13 blanks.
  return text.substr(0, static_cast<std::size_t>(width)) +
         blanks(width - static_cast<int>(text.size()));
}

// Two students, two assignments: a letter grade, a blank, 100 of 50.
void bio(App& app) {
  name_class(app, "Bio");
  set_student(app, 1, " 1", "Adams, Ann", "AA");
  set_student(app, 2, " 2", "Baker, Bo", "BB");
  set_assignment(app, 1, "09/01/26", "Quiz", 10, "100");
  // Weights are in tenths, so 20 prints as "wt  2.0". With 50 points, the 100 of student 2 counts
  // as 200 percent.
  set_assignment(app, 2, "09/08/26", "Test", 20, "50");
  // The assignment comes before the student here. Student 2 gets no grade in assignment 1, which
  // leaves the blank that both reports have to show.
  set_grade(app, 1, 1, "90");
  set_grade(app, 2, 1, "B+");
  set_grade(app, 2, 2, "100");
}

// The start assignment prompt of entry 2 or 3, answered with the typed text.
void print_from(TestApp& t, int entry, const char* typed = "") {
  choose_print_entry(t, entry);
  // An empty typed text leaves the prompt's preset start, assignment 1, to be taken by Enter.
  t.keys({typed, KEY_ENTER});
}

std::string page_header(const std::string& class_name, int page) {
  const Line header =
      Line().at(0, "CLASS NAME: " + class_name).at(40, "PRINTED").at(49, "12-22-26").at(65, "PAGE");
  // The number text ends the line: two digits at column 71 stop it at 73, while page 0, used for
  // the legend of a posting, stops at 74 with no digits. The date in the header has to match the
  // clock of TestApp.
  if (page == 0) return header.cut(74, 2);
  return Line(header).at(71, two_digits(page)).cut(73, 2);
}

const std::string RULE = Line().at(0, std::string(6, '-')).at(8, std::string(60, '-')).whole(2);

// The form feed itself is not part of a page, and bytes behind the last one are dropped, so a page
// counts only when the report has ended it.
std::vector<std::string> pages_of(const std::string& bytes) {
  std::vector<std::string> pages;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find('\f', start)) != std::string::npos; start = end + 1) {
    pages.push_back(bytes.substr(start, end - start));
  }
  return pages;
}

// The printed line that holds the text.
std::string line_with(const std::string& bytes, const std::string& text) {
  // The first match wins, so a search text must not occur in an earlier line. Callers end names
  // with a blank so that "Student 1 " does not match "Student 10".
  for (const std::string& line : printed_lines(bytes)) {
    if (line.find(text) != std::string::npos) return line;
  }
  // With no match, a caller that takes a substr from a column above 0 gets an exception, so a
  // missing line still fails its test.
  return "";
}

}  // namespace

TEST(PrintGradeSheet, WholeSheet) {
  TestApp t;
  t.start();
  bio(t.app);
  print_from(t, 2);
  // A row starts with 5 columns of number and 23 of name, which puts the first grade at column 28.
  // A grade takes 4 columns plus 15 blanks, so the next is at 47. The page has room for three
  // assignments, so neither of these two is in the last column and both keep their blanks.
  const std::string expected =
      page_header("Bio", 1) + line_ends(3) +
      Line().at(0, "STUDENTS").at(39, "ASSIGNMENTS").whole() + RULE +
      Line().at(19, " 1 )   09/01/26").at(41, " 2 )   09/08/26").whole() +
      Line().at(19, "Quiz").at(41, "Test").whole() +
      Line().at(19, "wt  1.0  pts 100").at(41, "wt  2.0  pts 50").whole() + line_ends(1) +
      // Double-spaced rows; every grade but the page's last column is followed by 15 blanks.
      " 1)  " + padded("Adams, Ann", 23) + "90  " + blanks(15) + "B+  " + blanks(15) +
      line_ends(2) + " 2)  " + padded("Baker, Bo", 23) + blanks(4) + blanks(15) + "100 " +
      blanks(15) + line_ends(2) + FORM_FEED;
  EXPECT_EQ(t.printer.bytes, expected);
  EXPECT_EQ(t.app.grid.layout, grid::LayoutKind::normal);
  EXPECT_EQ(t.active(), print::print_menu_handler);  // back in the print menu
}

TEST(PrintGradeSheet, WholePosting) {
  TestApp t;
  t.start();
  bio(t.app);
  t.key(KEY_F5);  // the compressed layout does not stay after a posting
  print_from(t, 3);
  // The legend page has a header without a number, and counting starts with the grade page behind
  // it. There a row is 5 + 12 + 2 columns before the first grade at 19. Ten grade columns of 5
  // fit; two are used, and the 39 blanks for the other eight bring the average to column 68.
  const std::string expected =
      page_header("Bio", 0) + Line().at(0, " 1 )   09/01/26").at(20, " 2 )   09/08/26").whole() +
      Line().at(0, "Quiz").at(20, "Test").whole() +
      Line().at(0, "wt  1.0  pts 100").at(20, "wt  2.0  pts 50").whole() + line_ends(2) +
      FORM_FEED + page_header("Bio", 1) + Line().at(3, "AVERAGE ALL GRADES").whole(3) +
      Line().at(0, "STUDENTS").at(39, "ASSIGNMENTS").at(69, "AVE").at(76, "GRD").whole() + RULE +
      blanks(17) + " 1)   2)  " + line_ends(1) +
      // (90 + 2 x 89) / 3 and (0 + 2 x 200) / 3, after 5 x 8 - 1 blanks.
      " 1)  " + padded("Adams, Ann", 12) + "  " + "90   B+   " + blanks(39) + " 89.3   A-" +
      line_ends(1) + " 2)  " + padded("Baker, Bo", 12) + "  " + "     100  " + blanks(39) +
      "133.3   A+" + line_ends(1) + FORM_FEED;
  EXPECT_EQ(t.printer.bytes, expected);
  EXPECT_EQ(t.app.grid.layout, grid::LayoutKind::normal);
}

// A posting by secret code of students in name order asks first: N leaves
// without a byte printed, Y prints it as ever. Names, or codes in another
// order, print without a question.
TEST(PrintGradeSheet, PostingOfCodesInNameOrderAsksFirst) {
  constexpr const char* QUESTION = "CODES IN NAME ORDER! PRINT ANYWAY? (Y/N)";
  const struct {
    const char* name;
    bool codes;
    const char* first;
    const char* second;
    bool asks;
  } cases[] = {
      {"codes, names in order", true, "Adams, Ann", "baker, bo", true},
      {"codes, names out of order", true, "Baker, Bo", "Adams, Ann", false},
      {"names in order", false, "Adams, Ann", "Baker, Bo", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestApp t;
    t.start();
    bio(t.app);
    set_student(t.app, 1, " 1", c.first, "K1");
    set_student(t.app, 2, " 2", c.second, "K2");
    if (c.codes) t.key(KEY_F8);
    // Counts the question over the whole run of the app, so the second asking below gives 2, not
    // 1.
    const auto asked = [&] {
      return std::count(t.terminal.messages.begin(), t.terminal.messages.end(), QUESTION);
    };
    choose_print_entry(t, 3);
    // Where no question comes up, the report is already printed when the n arrives, and the key
    // goes to the print menu, which has to stay active.
    t.keys({KEY_ENTER, 'n'});
    EXPECT_EQ(asked(), c.asks ? 1 : 0);
    EXPECT_EQ(t.active(), print::print_menu_handler);
    if (!c.asks) {
      EXPECT_NE(t.printer.bytes, "");
      continue;
    }
    EXPECT_EQ(t.printer.bytes, "");
    // The highlight is still on entry 3 after the N, so the first Enter opens the start prompt
    // again, the second accepts it and y answers the question.
    t.keys({KEY_ENTER, KEY_ENTER, 'y'});
    EXPECT_EQ(asked(), 2);
    EXPECT_NE(t.printer.bytes.find("K1"), std::string::npos) << t.printer.bytes;
    EXPECT_EQ(t.active(), print::print_menu_handler);
  }
}

TEST(PrintGradeSheet, ColumnsForChecking) {
  struct Case {
    int entry;
    bool codes;
    int assignments;
    int first_grade;  // column of the first grade of student 1
    int grade_step;
    int number_col;   // posting: the first assignment number, -1 none
    int average_col;  // posting: -1 none
  };
  // Printing codes drops the 5 number columns, so the grades move from 28 to 23 and from 19 to 14.
  // In a posting the average follows ten columns of 5: 19 + 50 = 69. With fewer assignments the
  // unused columns are one blank short, which gives 68.
  const Case cases[] = {
      {2, false, 3, 28, 19, -1, -1}, {2, true, 3, 23, 19, -1, -1}, {3, false, 10, 19, 5, 17, 69},
      {3, false, 4, 19, 5, 17, 68},  {3, true, 10, 14, 5, 14, 64}, {3, true, 4, 14, 5, 14, 63},
  };
  for (const Case& c : cases) {
    TestApp t;
    t.start();
    // A grade names its own place: student 1 has 101, 102, 103 and so on, so a grade in the wrong
    // column shows up as a wrong number.
    fill_class(t.app, 2, c.assignments, [](int a, int s) { return std::to_string(100 * s + a); });
    if (c.codes) t.key(KEY_F8);
    if (c.codes && c.entry == 3) {
      choose_print_entry(t, c.entry);
      t.keys({KEY_ENTER, 'y'});  // students in name order: a posting by code asks first
    } else {
      print_from(t, c.entry);
    }
    const std::string label = c.codes ? "C1 " : "Student 1 ";
    const std::string row = line_with(t.printer.bytes, label);
    const int shown = c.entry == 2 ? 3 : c.assignments;
    for (int i = 0; i < shown; ++i) {
      EXPECT_EQ(row.substr(static_cast<std::size_t>(c.first_grade + c.grade_step * i), 3),
                std::to_string(101 + i))
          << "entry " << c.entry << " codes " << c.codes << " column " << i;
    }
    if (c.average_col >= 0) {
      // Grades 101.. of 100 points: the average of the first 10 or 4.
      EXPECT_EQ(row.substr(static_cast<std::size_t>(c.average_col), 5),
                c.assignments == 10 ? "105.5" : "102.5")
          << "codes " << c.codes << " assignments " << c.assignments;
      // The row of student 1 can hold this text too, but the heading line is printed above it and
      // is found first. The legend writes " 1 )" with a blank inside and does not match.
      const std::string numbers = line_with(t.printer.bytes, " 1)  ");
      EXPECT_EQ(numbers.substr(0, static_cast<std::size_t>(c.number_col) + 5),
                blanks(c.number_col) + " 1)  ");
    }
  }
}

TEST(PrintGradeSheet, AllStudentsOfTheFirstAssignmentsComeFirst) {
  TestApp t;
  t.start();
  fill_class(t.app, 30, 7, [](int, int) { return std::string("85"); });
  print_from(t, 2);
  const std::vector<std::string> pages = pages_of(t.printer.bytes);
  // A page holds 24 students and 3 assignments, so 30 students take two pages and 7 assignments
  // take three rounds of them: 2 x 3 = 6.
  ASSERT_EQ(pages.size(), 6u);
  const int first_assignment[] = {1, 1, 4, 4, 7, 7};
  for (int p = 0; p < 6; ++p) {
    const std::vector<std::string> lines = printed_lines(pages[static_cast<std::size_t>(p)]);
    EXPECT_EQ(lines[0].substr(65), "PAGE  " + two_digits(p + 1));
    const std::string numbers = lines[8];
    EXPECT_EQ(numbers.substr(19, 4), " " + std::to_string(first_assignment[p]) + " )") << p;
    const bool first_students = p % 2 == 0;
    EXPECT_EQ(pages[p].find("Student 24 ") != std::string::npos, first_students) << p;
    EXPECT_EQ(pages[p].find("Student 25 ") != std::string::npos, !first_students) << p;
  }
  // Assignment 7 alone: the other column groups of its header block stay blank.
  EXPECT_EQ(printed_lines(pages[4])[8].substr(41), blanks(39));
}

TEST(PrintGradeSheet, PostingOfTwelveAssignments) {
  TestApp t;
  t.start();
  fill_class(t.app, 2, 12, [](int, int) { return std::string("85"); });
  print_from(t, 3);
  const std::vector<std::string> pages = pages_of(t.printer.bytes);
  // One legend page, then assignments 1 to 10 and 11 to 12 on a page each.
  ASSERT_EQ(pages.size(), 3u);
  const std::vector<std::string> legend = printed_lines(pages[0]);
  for (int group = 0; group < 3; ++group) {
    EXPECT_EQ(legend[2 + 5 * group].substr(0, 4), two_digits(1 + 4 * group) + " )");
    EXPECT_EQ(legend[2 + 5 * group].substr(60, 4), two_digits(4 + 4 * group) + " )");
  }
  EXPECT_EQ(line_with(pages[1], "STUDENTS").substr(69), "AVE    GRD ");
  EXPECT_EQ(line_with(pages[1], " 1)  "),
            blanks(17) + " 1)   2)   3)   4)   5)   6)   7)   8)   9)  10)  ");
  // The average and the letter grade stand only on the page of the first ten assignments.
  EXPECT_EQ(line_with(pages[2], "STUDENTS"),
            Line().at(0, "STUDENTS").at(39, "ASSIGNMENTS").whole(0));
  EXPECT_EQ(line_with(pages[2], "11)  "), blanks(17) + "11)  12)  ");
  EXPECT_EQ(line_with(pages[2], "Student 1 "), " 1)  Student 1     85   85   ");
}

TEST(PrintGradeSheet, PostingLegendBreaksAfterTheGroupOfAssignment45) {
  TestApp t;
  t.start();
  fill_class(t.app, 2, 50, [](int, int) { return std::string("85"); });
  print_from(t, 3);
  std::vector<std::string> pages = pages_of(t.printer.bytes);
  ASSERT_GE(pages.size(), 3u);
  EXPECT_NE(pages[0].find("45 )"), std::string::npos);
  // Groups start at 1, 5, ... 45, and the one at 45 still goes on the first page. The second has
  // no header, just four line ends, which are 8 bytes, before the 80 columns with 49 and 50.
  EXPECT_EQ(pages[1].substr(0, 8 + 80),
            line_ends(4) + Line().at(0, "49 )   09/01/26").at(20, "50 )   09/01/26").whole(0));

  // Started from assignment 2 the groups begin at 2, 6, ... 46: no break.
  t.printer.bytes.clear();
  t.key(KEY_ESC);
  print_from(t, 3, " 2");
  pages = pages_of(t.printer.bytes);
  EXPECT_NE(pages[0].find("46 )"), std::string::npos);
  EXPECT_NE(pages[0].find("50 )"), std::string::npos);
  EXPECT_NE(pages[1].find("PAGE   1"), std::string::npos);
}

TEST(PrintGradeSheet, AutomaticPostingRanksPrintsAndSavesAlphabetically) {
  TestApp t;
  t.start();
  // Class 2: nobody has graded work, so its class average is 0.
  set_text(t.app.storage.directory.entries[1], "Nothing yet");
  set_student(t.app, 1, " 1", "Zed", "Z");
  write_class_file(t, 2);
  // Kept to show below that a class without an average is neither printed nor saved again.
  const std::string untouched = t.file("class.2");

  // Clears the record only; the directory still names class 2, so the report finds both classes.
  clear_record(t.app);
  name_class(t.app, "One");
  set_student(t.app, 1, " 1", "Cole, Cy", "CC");
  set_student(t.app, 2, " 2", "Baker, Bo", "BB");
  set_student(t.app, 3, " 3", "Adams, Ann", "AA");
  set_assignment(t.app, 1, "09/01/26", "Quiz");
  set_grade(t.app, 1, 1, "70");
  set_grade(t.app, 1, 3, "90");
  choose_print_entry(t, 4);

  // One posting: codes in rank order; Baker, without graded work, has no line.
  EXPECT_EQ(count_of(t.printer.bytes, '\f'), 2);
  const std::vector<std::string> lines = printed_lines(t.printer.bytes);
  const std::string codes_line =
      Line().at(0, "STUDENTS").at(39, "ASSIGNMENTS").at(65, "AVE").at(71, "GRD").whole(0);
  EXPECT_EQ(line_with(t.printer.bytes, "STUDENTS"), codes_line);
  const std::string first = "AA" + blanks(12) + "90   " + blanks(44) + " 90.0   A-";
  const std::string second = "CC" + blanks(12) + "70   " + blanks(44) + " 70.0   C-";
  ASSERT_GE(lines.size(), 3u);
  // The last form feed has no line end behind it and counts as a line of its own, so the two rows
  // are the lines before it.
  EXPECT_EQ(lines[lines.size() - 3], first);
  EXPECT_EQ(lines[lines.size() - 2], second);
  EXPECT_EQ(lines.back(), FORM_FEED);

  // Class 1 was saved in alphabetical order and is current again.
  EXPECT_EQ(t.app.storage.current_class, 1);
  EXPECT_STREQ(t.app.storage.record.names[1], "Adams, Ann");
  EXPECT_STREQ(t.app.storage.record.names[2], "Baker, Bo");
  EXPECT_STREQ(t.app.storage.record.names[3], "Cole, Cy");
  // Reads the name of student 1 by its byte position in the file, so a change to the record's
  // layout has to change this number too.
  EXPECT_EQ(t.file("class.1").substr(147 + 21, 10), "Adams, Ann");
  EXPECT_EQ(t.file("class.2"), untouched);
  // The posting went out by code, yet the option is off afterwards, and the app is at the grid
  // instead of the print menu.
  EXPECT_EQ(t.app.grid.codes_shown, 0);
  EXPECT_TRUE(t.at_grid());
}

TEST(PrintGradeSheet, StartPromptReadsTheTypedAssignment) {
  struct Case {
    const char* typed;
    int first;  // the first assignment printed; 0: nothing printed
  };
  // Typed characters replace the preset ones from the left. " 5" fills both places, two blanks
  // count as 1, and "5" alone leaves the old 1 behind it.
  const Case cases[] = {{"", 1}, {" 5", 5}, {"  ", 1}, {"5", 0} /* 5 over 01 is 51 */};
  for (const Case& c : cases) {
    TestApp t;
    t.start();
    fill_class(t.app, 1, 10, [](int, int) { return std::string("85"); });
    print_from(t, 2, c.typed);
    if (c.first == 0) {
      EXPECT_EQ(t.printer.bytes, "") << c.typed;
      EXPECT_EQ(t.text_at(0, 4, 20), "ASSIGNMENT TOO LARGE");
    } else {
      EXPECT_EQ(printed_lines(t.printer.bytes)[8].substr(19, 4), two_digits(c.first) + " )")
          << c.typed;
    }
    EXPECT_EQ(t.active(), print::print_menu_handler);  // the menu again
  }
}

TEST(PrintGradeSheet, NothingBeyondTheSelectedTerm) {
  TestApp t;
  t.start();
  fill_class(t.app, 1, 10, [](int, int) { return std::string("85"); });
  // The title with the star closes term 1 at assignment 4 and the rest make up term 2. A start at
  // 6 is therefore past term 1, and term 3 does not exist.
  set_assignment(t.app, 4, "09/01/26", "*Midterm");
  t.app.averaging.selected_term = 1;  // assignments 1..4
  print_from(t, 2, " 6");
  EXPECT_EQ(t.printer.bytes, "");
  // A term the class does not have: the message, and nothing printed.
  t.app.averaging.selected_term = 3;
  t.key(KEY_ESC);
  print_from(t, 3);
  EXPECT_EQ(t.printer.bytes, "");
  EXPECT_EQ(t.text_at(0, 4, 23), "TOO MANY TERMS SELECTED");
  EXPECT_EQ(t.active(), print::print_menu_handler);
}

TEST(PrintGradeSheet, PostingOfAClassWithoutAssignments) {
  TestApp t;
  t.start();
  set_student(t.app, 1, " 1", "Adams, Ann");
  // Two blanks start at assignment 1. Without assignments the averaging range
  // is 1..2: the legend describes those two, and no page has a column.
  print_from(t, 3, "  ");
  // No header was set, so weight and points are those of a new record, and the title line between
  // is 80 blanks.
  const std::string weights = "wt  1.0  pts 100";
  EXPECT_EQ(t.printer.bytes, page_header("", 0) + Line().at(0, " 1 )").at(20, " 2 )").whole() +
                                 Line().whole() + Line().at(0, weights).at(20, weights).whole() +
                                 line_ends(2) + FORM_FEED);
}
