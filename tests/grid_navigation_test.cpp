#include "grid/grid_navigation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "grid/grid_drawing.h"
#include "grid/grid_regions.h"
#include "grid/grid_state.h"
#include "screen/screen_state.h"
#include "storage/storage_state.h"
#include "support/test_app.h"

using grid::Region;
using testing_support::TestApp;

namespace {

const char* region_name(Region r) {
  switch (r) {
    case Region::class_name:
      return "class name";
    case Region::date:
      return "date";
    case Region::title:
      return "title";
    case Region::weight:
      return "weight";
    case Region::points:
      return "points";
    case Region::number:
      return "number";
    case Region::name:
      return "name";
    case Region::grade:
      return "grade";
  }
  return "?";
}

struct Place {
  Region region;
  int student;
  int assignment;
};

// Put the grid at a place as the user would find it: scrolled into view,
// cursor placed by the region's own placer, edit position 0.
void go_to(TestApp& t, Place p) {
  t.app.grid.current_student = static_cast<std::int16_t>(p.student);
  t.app.grid.current_assignment = static_cast<std::int16_t>(p.assignment);
  t.app.screen.edit_position = 0;
  grid::make_visible(t.app, false);
  grid::region_handler(p.region)(t.app, KEY_REFRESH);
}

struct Move {
  Place from;
  KeyCode key;
  Place to;
  int cursor_row;
  int cursor_col;
};

void check_moves(TestApp& t, const Move* moves, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const Move& m = moves[i];
    SCOPED_TRACE(testing::Message() << "move " << i << ": from " << region_name(m.from.region)
                                    << " (" << m.from.student << "," << m.from.assignment
                                    << ") key 0x" << std::hex << int(m.key));
    go_to(t, m.from);
    t.key(m.key);
    EXPECT_EQ(region_name(grid::select_region(t.app)), std::string(region_name(m.to.region)));
    EXPECT_EQ(t.app.grid.current_student, m.to.student);
    EXPECT_EQ(t.app.grid.current_assignment, m.to.assignment);
    EXPECT_EQ(t.cursor_row(), m.cursor_row);
    EXPECT_EQ(t.cursor_col(), m.cursor_col);
    EXPECT_EQ(t.app.screen.edit_position, 0);
  }
}

constexpr Region GRADE = Region::grade;
constexpr Region NAME = Region::name;
constexpr Region NUMBER = Region::number;
constexpr Region DATE = Region::date;
constexpr Region TITLE = Region::title;
constexpr Region WEIGHT = Region::weight;
constexpr Region POINTS = Region::points;
constexpr Region CLASS = Region::class_name;

// Normal layout: student s's row is 5 + 2(s - first), assignment a's cells
// start at 27 + 20(a - first), its date line at 24 + 20(a - first).
constexpr Move NORMAL_MOVES[] = {
    // Grade cells.
    {{GRADE, 1, 1}, KEY_UP, {DATE, 0, 1}, 1, 24},
    {{GRADE, 2, 1}, KEY_UP, {GRADE, 1, 1}, 5, 27},
    {{GRADE, 1, 1}, KEY_DOWN, {GRADE, 2, 1}, 7, 27},
    {{GRADE, 1, 1}, KEY_ENTER, {GRADE, 2, 1}, 7, 27},
    {{GRADE, 9, 1}, KEY_DOWN, {GRADE, 10, 1}, 21, 27},
    {{GRADE, 48, 1}, KEY_DOWN, {GRADE, 48, 1}, 21, 27},
    {{GRADE, 1, 1}, KEY_LEFT, {NAME, 1, 0}, 5, 4},
    {{GRADE, 1, 2}, KEY_LEFT, {GRADE, 1, 1}, 5, 27},
    {{GRADE, 1, 1}, KEY_RIGHT, {GRADE, 1, 2}, 5, 47},
    {{GRADE, 1, 3}, KEY_RIGHT, {GRADE, 1, 4}, 5, 67},
    {{GRADE, 1, 64}, KEY_RIGHT, {GRADE, 1, 64}, 5, 67},
    {{GRADE, 1, 1}, KEY_END, {GRADE, 1, 4}, 5, 67},
    {{GRADE, 1, 62}, KEY_END, {GRADE, 1, 64}, 5, 67},
    {{GRADE, 1, 5}, KEY_HOME, {GRADE, 1, 2}, 5, 27},
    {{GRADE, 1, 3}, KEY_HOME, {GRADE, 1, 1}, 5, 27},
    {{GRADE, 1, 1}, KEY_PGDN, {GRADE, 10, 1}, 21, 27},
    {{GRADE, 40, 1}, KEY_PGDN, {GRADE, 48, 1}, 21, 27},
    {{GRADE, 12, 1}, KEY_PGUP, {GRADE, 3, 1}, 5, 27},
    {{GRADE, 9, 1}, KEY_PGUP, {GRADE, 1, 1}, 5, 27},
    {{GRADE, 1, 1}, 'G', {GRADE, 1, 1}, 5, 27},
    // Names column.
    {{NAME, 1, 0}, KEY_UP, {CLASS, 0, 0}, 3, 0},
    {{NAME, 2, 0}, KEY_UP, {NAME, 1, 0}, 5, 4},
    {{NAME, 1, 0}, KEY_DOWN, {NAME, 2, 0}, 7, 4},
    {{NAME, 1, 0}, KEY_ENTER, {NAME, 2, 0}, 7, 4},
    {{NAME, 1, 0}, KEY_PGDN, {NAME, 10, 0}, 21, 4},
    {{NAME, 1, 0}, KEY_LEFT, {NUMBER, 1, 0}, 5, 0},
    {{NAME, 1, 0}, KEY_RIGHT, {GRADE, 1, 1}, 5, 27},
    {{NAME, 1, 0}, KEY_HOME, {NAME, 1, 0}, 5, 4},
    {{NUMBER, 3, 0}, KEY_UP, {NUMBER, 2, 0}, 7, 0},
    {{NUMBER, 1, 0}, KEY_UP, {CLASS, 0, 0}, 3, 0},
    {{NUMBER, 1, 0}, KEY_LEFT, {NUMBER, 1, 0}, 5, 0},
    {{NUMBER, 1, 0}, KEY_RIGHT, {NAME, 1, 0}, 5, 4},
    {{NUMBER, 1, 0}, KEY_END, {NUMBER, 1, 0}, 5, 0},
    // Header lines.
    {{DATE, 0, 1}, KEY_UP, {DATE, 0, 1}, 1, 24},
    {{DATE, 0, 1}, KEY_PGUP, {DATE, 0, 1}, 1, 24},
    {{TITLE, 0, 2}, KEY_UP, {DATE, 0, 2}, 1, 44},
    {{WEIGHT, 0, 1}, KEY_PGUP, {DATE, 0, 1}, 1, 24},
    {{POINTS, 0, 1}, KEY_F10, {DATE, 0, 1}, 1, 24},
    {{TITLE, 0, 1}, KEY_F9, {DATE, 0, 1}, 1, 24},
    {{DATE, 0, 2}, KEY_DOWN, {GRADE, 1, 2}, 5, 47},
    {{TITLE, 0, 1}, KEY_DOWN, {GRADE, 1, 1}, 5, 27},
    {{WEIGHT, 0, 1}, KEY_DOWN, {GRADE, 1, 1}, 5, 27},
    {{POINTS, 0, 3}, KEY_DOWN, {GRADE, 1, 3}, 5, 67},
    {{DATE, 0, 1}, KEY_ENTER, {TITLE, 0, 1}, 2, 20},
    {{TITLE, 0, 1}, KEY_ENTER, {WEIGHT, 0, 1}, 3, 23},
    {{WEIGHT, 0, 1}, KEY_ENTER, {POINTS, 0, 1}, 3, 32},
    {{POINTS, 0, 1}, KEY_ENTER, {DATE, 0, 2}, 1, 44},
    {{POINTS, 0, 3}, KEY_ENTER, {DATE, 0, 4}, 1, 64},
    {{POINTS, 0, 64}, KEY_ENTER, {DATE, 0, 64}, 1, 64},
    {{DATE, 0, 2}, KEY_LEFT, {DATE, 0, 1}, 1, 24},
    {{DATE, 0, 1}, KEY_LEFT, {CLASS, 0, 0}, 3, 0},
    {{TITLE, 0, 1}, KEY_RIGHT, {DATE, 0, 2}, 1, 44},
    {{WEIGHT, 0, 2}, KEY_LEFT, {DATE, 0, 1}, 1, 24},
    {{DATE, 0, 1}, KEY_END, {DATE, 0, 4}, 1, 64},
    {{POINTS, 0, 5}, KEY_HOME, {DATE, 0, 2}, 1, 24},
    // Class name.
    {{CLASS, 0, 0}, KEY_UP, {CLASS, 0, 0}, 3, 0},
    {{CLASS, 0, 0}, KEY_LEFT, {CLASS, 0, 0}, 3, 0},
    {{CLASS, 0, 0}, KEY_PGDN, {CLASS, 0, 0}, 3, 0},
    {{CLASS, 0, 0}, KEY_DOWN, {NUMBER, 1, 0}, 5, 0},
    {{CLASS, 0, 0}, KEY_ENTER, {NUMBER, 1, 0}, 5, 0},
    {{CLASS, 0, 0}, KEY_RIGHT, {DATE, 0, 1}, 1, 24},
};

// Compressed layout: student s's row is 3 + (s - first), assignment a's
// cells start at 7 + 6(a - first).
constexpr Move COMPRESSED_MOVES[] = {
    {{GRADE, 1, 1}, KEY_LEFT, {GRADE, 1, 1}, 3, 7},
    {{GRADE, 1, 2}, KEY_LEFT, {GRADE, 1, 1}, 3, 7},
    {{GRADE, 1, 12}, KEY_RIGHT, {GRADE, 1, 13}, 3, 73},
    {{GRADE, 1, 1}, KEY_END, {GRADE, 1, 13}, 3, 73},
    {{GRADE, 1, 60}, KEY_END, {GRADE, 1, 64}, 3, 73},
    {{GRADE, 1, 14}, KEY_HOME, {GRADE, 1, 2}, 3, 7},
    {{GRADE, 19, 1}, KEY_DOWN, {GRADE, 20, 1}, 21, 7},
    {{GRADE, 1, 1}, KEY_PGDN, {GRADE, 20, 1}, 21, 7},
    {{GRADE, 30, 1}, KEY_PGDN, {GRADE, 48, 1}, 21, 7},
    {{GRADE, 20, 1}, KEY_PGUP, {GRADE, 1, 1}, 3, 7},
    // Up from the first row leaves the cells; the cursor stays on screen,
    // on the assignment's number label just above its cells.
    {{GRADE, 1, 1}, KEY_UP, {DATE, 0, 1}, 2, 7},
    {{GRADE, 1, 16}, KEY_UP, {DATE, 0, 16}, 2, 73},
};

class GridNavigation : public testing::Test {
 protected:
  void SetUp() override { t.start(); }
  TestApp t;
};

}  // namespace

TEST_F(GridNavigation, KeyMapOfTheNormalLayout) {
  check_moves(t, NORMAL_MOVES, std::size(NORMAL_MOVES));
}

TEST_F(GridNavigation, KeyMapOfTheCompressedLayout) {
  t.key(KEY_F5);
  check_moves(t, COMPRESSED_MOVES, std::size(COMPRESSED_MOVES));
}

TEST_F(GridNavigation, CompressedUpFromFirstRowComesBackToTheFirstCellOnTheNextKey) {
  t.keys({KEY_F5, KEY_END, KEY_RIGHT, KEY_UP});
  EXPECT_EQ(t.app.grid.current_student, 0);
  EXPECT_EQ(t.app.grid.current_assignment, 14);
  // The next key first goes back to student 1, assignment 1, then moves.
  t.key(KEY_DOWN);
  EXPECT_EQ(t.app.grid.current_student, 2);
  EXPECT_EQ(t.app.grid.current_assignment, 1);
  EXPECT_EQ(t.app.grid.first_visible_assignment, 1);
  EXPECT_EQ(t.cursor_row(), 4);
  EXPECT_EQ(t.cursor_col(), 7);
  EXPECT_EQ(t.text_at(2, 6, 4), " 1) ");
}

TEST_F(GridNavigation, CtrlFAndCtrlLFromHeaderLinesLandOnTheDateLine) {
  for (int i = 1; i <= 10; ++i) t.app.storage.record.headers[i].title[0] = 'Q';
  go_to(t, {POINTS, 0, 1});
  t.key(KEY_CTRL_L);
  EXPECT_EQ(t.app.grid.current_assignment, 10);
  EXPECT_EQ(region_name(grid::select_region(t.app)), std::string("date"));
  EXPECT_EQ(t.cursor_row(), 1);
  EXPECT_EQ(t.cursor_col(), 64);
  go_to(t, {CLASS, 0, 0});
  t.key(KEY_CTRL_L);
  EXPECT_EQ(region_name(grid::select_region(t.app)), std::string("date"));
  go_to(t, {TITLE, 0, 10});
  t.key(KEY_CTRL_F);
  EXPECT_EQ(t.app.grid.current_assignment, 1);
  EXPECT_EQ(region_name(grid::select_region(t.app)), std::string("date"));
  EXPECT_EQ(t.cursor_col(), 24);
}

TEST_F(GridNavigation, DateLineWritesItsSlashesAndBackspaceSkipsThem) {
  go_to(t, {DATE, 0, 1});
  t.keys({"120487"});
  EXPECT_STREQ(t.app.storage.record.headers[1].date, "12/04/87");
  EXPECT_EQ(t.text_at(1, 24, 8), "12/04/87");
  EXPECT_EQ(t.cursor_col(), 24 + 7);
  t.keys({"9"});  // the last digit is typed over again
  EXPECT_STREQ(t.app.storage.record.headers[1].date, "12/04/89");
  EXPECT_EQ(t.cursor_col(), 24 + 7);

  go_to(t, {DATE, 0, 2});
  t.keys({"10", KEY_BACKSPACE});  // from the first day digit to the second month digit
  EXPECT_EQ(t.app.screen.edit_position, 1);
  EXPECT_EQ(t.cursor_col(), 44 + 1);
  t.keys({"2", KEY_BACKSPACE, KEY_BACKSPACE, KEY_BACKSPACE});
  EXPECT_EQ(t.app.screen.edit_position, 0);
  EXPECT_STREQ(t.app.storage.record.headers[2].date, "12/");
}

TEST_F(GridNavigation, WeightIsTypedAsThreeDigitsAroundTheFixedPoint) {
  go_to(t, {WEIGHT, 0, 1});
  EXPECT_EQ(t.text_at(3, 20, 16), "wt  1.0 pts 100 ");
  t.keys({"2"});  // over the blank before 1.0
  EXPECT_EQ(t.app.storage.record.headers[1].weight.get(), 210);
  EXPECT_EQ(t.text_at(3, 23, 4), "21.0");
  t.keys({"5"});
  EXPECT_EQ(t.cursor_col(), 26);  // the point is stepped over
  t.keys({"7", "3"});             // the tenths digit is typed over again
  EXPECT_EQ(t.app.storage.record.headers[1].weight.get(), 253);
  EXPECT_EQ(t.text_at(3, 23, 4), "25.3");
  EXPECT_EQ(t.cursor_col(), 26);

  go_to(t, {WEIGHT, 0, 2});
  t.keys({"  5"});
  EXPECT_EQ(t.app.storage.record.headers[2].weight.get(), 5);
}

TEST_F(GridNavigation, EnterWalksTheHeaderIntoTheNextAssignment) {
  go_to(t, {DATE, 0, 1});
  t.keys({"090126", KEY_ENTER, "Quiz one", KEY_ENTER, "020", KEY_ENTER, " 50", KEY_ENTER, "0902",
          KEY_ENTER, "Essay"});
  const storage::ClassRecord& r = t.app.storage.record;
  EXPECT_STREQ(r.headers[1].date, "09/01/26");
  EXPECT_STREQ(r.headers[1].title, "Quiz one");
  EXPECT_EQ(r.headers[1].weight.get(), 20);
  EXPECT_STREQ(r.headers[1].points, " 50");
  EXPECT_STREQ(r.headers[2].date, "09/02/");
  EXPECT_STREQ(r.headers[2].title, "Essay");
  EXPECT_EQ(t.app.grid.current_assignment, 2);
  EXPECT_EQ(storage::number_of_assignments(r), 2);
}

TEST_F(GridNavigation, StarFirstInATitleExcusesTheWholeAssignment) {
  storage::ClassRecord& r = t.app.storage.record;
  for (int s = 1; s <= 3; ++s) std::memcpy(r.names[s], "Kid", 4);
  std::memcpy(r.cells[2][1], "85", 3);
  std::memcpy(r.cells[2][4], "70", 3);  // beyond the last student: left alone
  go_to(t, {TITLE, 0, 2});
  t.keys({"*", 'q', 'y', "Term 2"});  // asked first, since 85 would be lost
  EXPECT_EQ(t.terminal.messages.back(), "GRADES OF #2 BECOME X. GO ON? (Y/N)");
  EXPECT_STREQ(r.headers[2].title, "*Term 2");
  EXPECT_STREQ(r.cells[2][1], "X5");
  EXPECT_STREQ(r.cells[2][2], "X");
  EXPECT_STREQ(r.cells[2][3], "X");
  EXPECT_STREQ(r.cells[2][4], "70");
  EXPECT_EQ(t.text_at(5, 47, 3), "X5 ");
  EXPECT_EQ(t.text_at(2, 40, 20), "*Term 2             ");
  EXPECT_EQ(t.text_at(0, 4, 20), std::string(20, ' '));
  // A '*' later in a title is only a character.
  go_to(t, {TITLE, 0, 3});
  t.keys({"A*"});
  EXPECT_STREQ(r.cells[3][1], "");
}

// The question comes only when a grade would be lost: an empty column, or
// one of blanks and X's, takes the X's at once. N leaves title and grades.
TEST_F(GridNavigation, StarFirstInATitleAsksOnlyWhenAGradeWouldBeLost) {
  storage::ClassRecord& r = t.app.storage.record;
  for (int s = 1; s <= 3; ++s) std::memcpy(r.names[s], "Kid", 4);
  std::memcpy(r.cells[3][1], "x", 2);
  std::memcpy(r.cells[3][2], "  ", 3);
  go_to(t, {TITLE, 0, 3});
  t.terminal.messages.clear();
  t.keys({"*T"});
  EXPECT_TRUE(t.terminal.messages.empty()) << t.terminal.messages.front();
  EXPECT_STREQ(r.headers[3].title, "*T");
  EXPECT_STREQ(r.cells[3][1], "X");
  EXPECT_STREQ(r.cells[3][2], "X ");
  EXPECT_STREQ(r.cells[3][3], "X");

  std::memcpy(r.headers[4].title, "Quiz", 5);
  std::memcpy(r.cells[4][2], "*", 2);  // a makeup still to come is kept too
  go_to(t, {TITLE, 0, 4});
  t.keys({"*", 'n'});
  EXPECT_EQ(t.terminal.messages.back(), "GRADES OF #4 BECOME X. GO ON? (Y/N)");
  EXPECT_STREQ(r.headers[4].title, "Quiz");
  EXPECT_STREQ(r.cells[4][1], "");
  EXPECT_STREQ(r.cells[4][2], "*");
  EXPECT_EQ(t.app.grid.current_assignment, 4);
  EXPECT_EQ(t.text_at(0, 4, 20), std::string(20, ' '));
  // Still on the title, where the next key goes on.
  t.keys({"Test"});
  EXPECT_STREQ(r.headers[4].title, "Test");
}

TEST_F(GridNavigation, ClassNameIsTypedIntoTheDirectoryAndCopiedIntoTheRecord) {
  go_to(t, {CLASS, 0, 0});
  t.keys({"Algebra II"});
  EXPECT_STREQ(t.app.storage.directory.entry(1), "Algebra II");
  EXPECT_STREQ(t.app.storage.record.names[0], "Algebra II");
  EXPECT_EQ(t.text_at(3, 0, 10), "Algebra II");
  EXPECT_EQ(t.attr_at(3, 0), 15);
  t.keys({"12345678901234"});  // 18 characters at most
  EXPECT_STREQ(t.app.storage.directory.entry(1), "Algebra II12345674");
}

TEST_F(GridNavigation, NamesColumnEditsNumbersNamesAndCodes) {
  go_to(t, {NUMBER, 1, 0});
  t.keys({"7", KEY_RIGHT, "Ann Lee", KEY_DOWN, KEY_LEFT, "123"});
  const storage::ClassRecord& r = t.app.storage.record;
  EXPECT_STREQ(r.student_numbers[1], "7 ");
  EXPECT_STREQ(r.names[1], "Ann Lee");
  EXPECT_STREQ(r.student_numbers[2], "13");  // two places; the third key retypes the second
  EXPECT_EQ(t.text_at(5, 0, 11), "7 ) Ann Lee");

  t.keys({KEY_F8, KEY_LEFT, "abcdefghijklmn"});  // codes shown: 12 characters at most
  EXPECT_STREQ(r.secret_codes[1], "abcdefghijkn");
  EXPECT_STREQ(r.names[1], "Ann Lee");
}

TEST_F(GridNavigation, GradeCellsAreOverwrittenNeverJudged) {
  struct Case {
    const char* before;
    const char* typed;
    const char* after;
  };
  const Case cases[] = {
      {"100", "85", "850"}, {"100", "85 ", "85 "},   {"", "A+", "A+"}, {"", "A++", "A++"},
      {"92", "9X", "9X"},   {"85", "*85", "*85"},    {"", "E", "E"},   {"", "GQ%", ""},
      {"", "1234", "124"},  {"", "123\b\b9", "923"},
  };
  storage::ClassRecord& r = t.app.storage.record;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "typing '" << c.typed << "' over '" << c.before << "'");
    std::memset(r.cells[1][1], 0, 4);
    std::memcpy(r.cells[1][1], c.before, std::strlen(c.before));
    go_to(t, {GRADE, 1, 1});
    t.keys({c.typed});
    EXPECT_STREQ(r.cells[1][1], c.after);
    EXPECT_EQ(r.cells[1][1][3], '\0');
  }
  // After a third character the cursor is back on the third place.
  go_to(t, {GRADE, 1, 1});
  t.keys({"77"});
  EXPECT_EQ(t.cursor_col(), 27 + 2);
  t.keys({"7"});
  EXPECT_EQ(t.cursor_col(), 27 + 2);
  EXPECT_EQ(t.text_at(5, 27, 3), "777");
  EXPECT_EQ(t.attr_at(5, 29), 7);
}

TEST_F(GridNavigation, AStaleEditPositionNeverWritesPastTheNextField) {
  storage::ClassRecord& r = t.app.storage.record;
  // Ten characters into the class name, then F8 puts the position on a
  // grade cell; the next digit goes into that cell's first place.
  go_to(t, {CLASS, 0, 0});
  t.keys({"Chemistry ", KEY_F8, "9"});
  EXPECT_STREQ(r.cells[1][1], "9");
  EXPECT_STREQ(r.cells[1][2], "");
  EXPECT_STREQ(r.cells[1][3], "");
  // Far into a title, Ctrl-E (no errors) moves to the first grade cell; the
  // next digit again goes into its first place.
  go_to(t, {TITLE, 0, 1});
  t.keys({"Long title here", KEY_CTRL_E, "5"});
  EXPECT_STREQ(r.cells[1][1], "5");
  // Within a field's reach too: one digit into a cell, Ctrl-L to the last
  // assignment; the next digit is that cell's first, not out of sight in its
  // second place. Likewise on a date line.
  std::strcpy(r.headers[2].title, "Essay");
  t.keys({KEY_CTRL_F, "8", KEY_CTRL_L, "6"});
  EXPECT_STREQ(r.cells[2][1], "6");
  t.keys({KEY_UP, "120", KEY_CTRL_F, "0"});
  EXPECT_STREQ(r.headers[1].date, "0");
}

TEST_F(GridNavigation, APositionMovedByAnotherScreenIsScrolledIntoViewFirst) {
  // As the print selection leaves it: student 40 current, the window at 1.
  t.app.grid.current_student = 40;
  t.key(KEY_F10);
  EXPECT_EQ(t.app.grid.first_visible_student, 32);
  EXPECT_EQ(t.text_at(21, 0, 4), "  ) ");
  EXPECT_EQ(t.cursor_row(), 21);
  EXPECT_EQ(t.cursor_col(), 27);
}

TEST_F(GridNavigation, TheGradeCursorOffTheCellsGoesToTheFieldOfThePosition) {
  // Scrolled right, then a screen that ends on the grid with the position in
  // the names column or on a header line places the grade cursor.
  t.keys({KEY_END, KEY_END});
  struct Case {
    int student, assignment, row, col;
  } cases[] = {{3, 0, 9, 4}, {0, 7, 1, 64}, {0, 0, 3, 0}};
  for (const Case& c : cases) {
    t.app.grid.current_student = static_cast<std::int16_t>(c.student);
    t.app.grid.current_assignment = static_cast<std::int16_t>(c.assignment);
    t.app.screen.edit_position = 0;
    grid::place_grade_cursor(t.app);
    EXPECT_EQ(t.cursor_row(), c.row) << c.student << "," << c.assignment;
    EXPECT_EQ(t.cursor_col(), c.col) << c.student << "," << c.assignment;
  }
}
