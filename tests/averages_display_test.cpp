/*
 * Drives the application with keystrokes and compares what the averages display leaves in the
 * character buffer, as text, raw cell codes, colour attributes or complete screens. The usual path
 * is to start a TestApp, replace the loaded record through make_class, press F7 and read the cells
 * back. Averages are computed by F7 and held while the display is paged, so grades and the
 * averaging mode have to be in place before that key. The cases cover both box widths, paging
 * limits, input that prevents a computation, and the return to the grid.
 */
#include "averaging/averages_display.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "averaging/averaging_state.h"
#include "averaging/grade_values.h"
#include "averaging_test_class.h"
#include "grid/grid_drawing.h"
#include "grid/grid_state.h"
#include "screen/screen_state.h"
#include "storage/storage_state.h"
#include "support/test_app.h"

using namespace averaging;
using testing_support::Column;
using testing_support::make_class;
using testing_support::picture;
using testing_support::set_grade;
using testing_support::TestApp;

namespace {

// Single-line box corners of code page 437. Finding TOP_LEFT at row 2, column 25 is how the tests
// tell that the box is on the screen, and another character there that it is gone.
constexpr std::uint8_t TOP_LEFT = 0xDA, TOP_RIGHT = 0xBF, BOTTOM_LEFT = 0xC0, BOTTOM_RIGHT = 0xD9;

std::uint8_t char_at(const TestApp& t, int row, int col) {
  return t.app.screen.buffer.cells[row][col].ch;
}

// make_class leaves the student numbers alone, so they are written separately. Each takes two
// characters, right-aligned with a space: 7 becomes " 7" and 12 becomes "12". The arithmetic holds
// up to 99.
void number_students(App& app, int n) {
  for (int s = 1; s <= n; ++s) {
    app.storage.record.student_numbers[s][0] = s > 9 ? static_cast<char>('0' + s / 10) : ' ';
    app.storage.record.student_numbers[s][1] = static_cast<char>('0' + s % 10);
  }
}

// A class of n numbered students whose averages are 50 + s percent.
void class_of(TestApp& t, int n) {
  t.start();
  std::vector<std::string> grades;
  for (int s = 1; s <= n; ++s) grades.push_back(std::to_string(50 + s));
  // With a single assignment of 100 points the average is the grade itself: student 12 gets "62"
  // and shows 62.0. The length of the grade list also sets the size of the roster.
  make_class(t.app, {Column{"100", 10, grades}});
  number_students(t.app, n);
}

// Columns 0 to 3 hold the number and ") ", so the name takes columns 4 to 23, just left of the
// box.
std::string shown_name(const TestApp& t, int row) {
  return t.text_at(row, 4, 20);
}

}  // namespace

TEST(AveragesDisplay, PercentageLayout) {
  TestApp t;
  t.start();
  // One student for each kind of row. Student 1 averages 85 and 90 to 87.5, student 2 has an
  // unreadable "9A", student 3 is excused in both letter cases, and student 4 mixes a number with
  // a letter: 98.0 beside a 100 means that the A counts as 96.
  make_class(t.app, {Column{"100", 10, {"85", "9A", "X", "100"}},
                     Column{"100", 10, {"90", "90", "x", "A"}}});
  number_students(t.app, 4);
  // Copies the characters without a terminator, so the row is right only if the name is read by
  // its width and not up to a null.
  std::memcpy(t.app.storage.record.names[1], "Abernathy-Whitcombe1", 20);  // all 20 characters
  t.key(KEY_F7);

  EXPECT_EQ(t.active(), &averages_display_handler);
  EXPECT_EQ(t.text_at(0, 4, 22), "AVERAGE FOR ALL GRADES");
  EXPECT_EQ(t.text_at(3, 29, 16), "AVERAGE    GRADE");
  EXPECT_EQ(char_at(t, 2, 25), TOP_LEFT);
  EXPECT_EQ(char_at(t, 2, 50), TOP_RIGHT);
  EXPECT_EQ(char_at(t, 24, 25), BOTTOM_LEFT);
  EXPECT_EQ(char_at(t, 24, 50), BOTTOM_RIGHT);
  EXPECT_EQ(char_at(t, 3, 50), 0xB3);  // the right edge, no points heading

  // Number, name (always 20 columns), average with " %", letter.
  EXPECT_EQ(t.text_at(5, 0, 4), " 1) ");
  EXPECT_EQ(shown_name(t, 5), "Abernathy-Whitcombe1");
  // Starts at column 24 to take in the box's left edge at column 25. The space after \xB3 also
  // ends the hex escape, which would otherwise swallow a following digit.
  EXPECT_EQ(t.text_at(5, 24, 20), " \xB3    87.5 %     B+ ");
  EXPECT_EQ(t.text_at(7, 0, 4), " 2) ");
  EXPECT_EQ(shown_name(t, 7), "Student 2           ");
  EXPECT_EQ(t.text_at(7, 29, 14), "ERR. %      F ");  // error: "ERR." and the lowest letter
  EXPECT_EQ(t.text_at(9, 29, 14), "   . %      X ");  // all excused
  EXPECT_EQ(t.text_at(11, 29, 14), " 98.0 %     A+");

  // Class lines: (875 + 980) / 4 students.
  EXPECT_EQ(t.text_at(1, 0, 26), " CLASS AVERAGE IS  46.4 % ");
  EXPECT_EQ(t.text_at(2, 0, 23), " AVERAGE GRADE IS   F  ");
  // The first and last cells of the 26-character line, so the highlight has to span all of it. It
  // can run over column 25 because the box starts one row lower.
  for (int col : {0, 25}) EXPECT_EQ(t.attr_at(1, col), 112);
  EXPECT_EQ(t.attr_at(2, 22), 112);
  EXPECT_EQ(t.attr_at(5, 29), 7);

  // The hints fill columns 3 to 26 and so lie over the box's left edge at column 25 until paging
  // draws the box again.
  EXPECT_EQ(t.text_at(21, 3, 24), " USE PGUP AND PGDN KEYS ");
  EXPECT_EQ(t.text_at(22, 3, 24), " TO SCROLL AVERAGES     ");
  EXPECT_EQ(t.attr_at(21, 3), 112);
  EXPECT_EQ(t.attr_at(22, 26), 112);
}

TEST(AveragesDisplay, PointsLayoutWithTotals) {
  TestApp t;
  t.start();
  // 64 assignments of 999 points at weight 1.0: 63,936 possible points.
  std::vector<Column> columns(64, Column{"999", 10, {"999", "500"}});
  make_class(t.app, columns);
  // The mode is read when F7 computes, so it has to be set before the key. Points mode widens the
  // box from column 50 to column 75 to hold the two totals.
  t.app.averaging.mode = MODE_POINTS;
  t.key(KEY_F7);
  EXPECT_EQ(char_at(t, 2, 75), TOP_RIGHT);
  EXPECT_EQ(char_at(t, 24, 75), BOTTOM_RIGHT);
  EXPECT_EQ(t.text_at(3, 29, 43), "AVERAGE    GRADE    POSSIBLE PTS  SCORE PTS");
  EXPECT_EQ(t.text_at(5, 29, 40), "100.0 %     A+" + std::string(11, ' ') + "63936     63936");
  // Student 2 has 64 x 500 = 32,000 of 63,936 points, which is 50.05 percent and shows as 50.1.
  // The possible total is more than a signed 16-bit integer can hold.
  EXPECT_EQ(t.text_at(7, 29, 40), " 50.1 %     F" + std::string(12, ' ') + "63936     32000");

  // Beyond 99,999 a total shows as an error.
  Column large{"999", 999, {"999"}};
  // Weights are in tenths, so 999 stands for 99.9 and the total is 64 x 999 x 99.9, about 6.39
  // million. The next F7 is pressed with the display still open and has to compute from this new
  // record.
  make_class(t.app, std::vector<Column>(64, large));
  t.key(KEY_F7);
  EXPECT_EQ(t.text_at(5, 54, 15), "ERR       ERR  ");
}

TEST(AveragesDisplay, NamesEvenWhenTheGridShowsCodes) {
  TestApp t;
  class_of(t, 2);
  // A code that differs from the name, so that row 5 tells which of the two was drawn.
  std::strcpy(t.app.storage.record.secret_codes[1], "SECRET");
  t.keys({KEY_F8, KEY_F7});
  EXPECT_EQ(shown_name(t, 5), "Student 1           ");
}

TEST(AveragesDisplay, PagingNineAtATime) {
  // Each entry of firsts is the first student shown after the key at the same index. A page moves
  // by nine but stops where the last student fills the ninth row: with 30 students that is 30 - 8
  // = 22. Going up subtracts nine from there, giving 13, 4 and then 1 as the lower limit, so the
  // way up does not retrace the stops of the way down.
  const struct {
    int students;
    std::vector<KeyCode> keys;
    std::vector<int> firsts;
  } cases[] = {
      {5, {KEY_PGDN, KEY_PGUP}, {1, 1}},
      {30, {KEY_PGDN, KEY_PGDN, KEY_PGDN, KEY_PGDN}, {10, 19, 22, 22}},
      {30, {KEY_PGDN, KEY_PGDN, KEY_PGDN, KEY_PGUP, KEY_PGUP, KEY_PGUP}, {10, 19, 22, 13, 4, 1}},
      {48, {KEY_PGDN, KEY_PGDN, KEY_PGDN, KEY_PGDN, KEY_PGDN}, {10, 19, 28, 37, 40}},
  };
  for (const auto& c : cases) {
    TestApp t;
    class_of(t, c.students);
    t.key(KEY_F7);
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      t.key(c.keys[i]);
      const int first = c.firsts[i];
      EXPECT_EQ(t.app.grid.first_visible_student, first) << c.students << " students, key " << i;
      EXPECT_EQ(shown_name(t, 5), testing_support::padded_name(first)) << c.students;
      const int last = std::min(first + 8, c.students);
      // Students stand on every other row from row 5. With students 22 to 30 the last is on row 5
      // + 2 x 8 = 21; in the class of five it is on row 13.
      const int last_row = 5 + 2 * (last - first);
      EXPECT_EQ(t.text_at(last_row, 0, 24), (last > 9 ? "" : " ") + std::to_string(last) + ") " +
                                                testing_support::padded_name(last))
          << c.students;
      EXPECT_EQ(t.text_at(last_row, 29, 5), " " + std::to_string(50 + last) + ".0");
      // Only a class too short for nine rows gets here. The row after its last student must have
      // no average: for five students that is row 15.
      if (last - first < 8) {
        EXPECT_EQ(t.text_at(7 + 2 * (last - first), 29, 5), "     ");
      }
    }
  }
}

TEST(AveragesDisplay, PagingShowsWhatWasComputed) {
  TestApp t;
  class_of(t, 12);
  t.key(KEY_F7);
  // Changes the grade behind the open display. Paging down moves to student 4 and back up to
  // student 1, so row 5 really is drawn again, yet it keeps the 51.0 that F7 computed.
  set_grade(t.app, 1, 1, "100");
  t.keys({KEY_PGDN, KEY_PGUP});
  EXPECT_EQ(t.text_at(5, 29, 5), " 51.0");
}

TEST(AveragesDisplay, EscapeAndFunctionKeysLeaveIt) {
  for (KeyCode leave : {KEY_ESC, KEY_F8, KEY_F5}) {
    TestApp t;
    class_of(t, 12);
    // Paging first means that each key leaves a scrolled display, not one still at its opening
    // position.
    t.keys({KEY_F7, KEY_PGDN, leave});
    EXPECT_TRUE(t.at_grid()) << int(leave);
    EXPECT_NE(char_at(t, 2, 25), TOP_LEFT) << int(leave);
    EXPECT_EQ(t.text_at(1, 0, 7), "CLASS: ") << int(leave);  // the grid is drawn again
  }
}

TEST(AveragesDisplay, ComputedAgainOnEveryF7InTheNormalLayout) {
  TestApp t;
  class_of(t, 3);
  // F5 puts the grid in the compressed layout first. Opening the display gives that up for good,
  // so the layout is still normal after Escape.
  t.keys({KEY_F5, KEY_F7});
  EXPECT_EQ(t.text_at(5, 29, 5), " 51.0");
  set_grade(t.app, 1, 1, "70");
  // Unlike paging, a second F7 on the open display reads the grades again and picks up the 70.
  t.key(KEY_F7);
  EXPECT_EQ(t.text_at(5, 29, 5), " 70.0");
  t.key(KEY_ESC);
  EXPECT_EQ(t.app.grid.layout, grid::LayoutKind::normal);
}

TEST(AveragesDisplay, NothingShownWhenItCannotCompute) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get the
    // application as their argument.
    void (*prepare)(TestApp&);
    const char* message;
  };
  const Case cases[] = {
      {"no assignments", [](TestApp& t) { make_class(t.app, {}, 3); }, ""},
      {"too many terms",
       [](TestApp& t) {
         make_class(t.app, {Column{"100", 10, {"90"}}});
         t.app.averaging.selected_term = 2;
       },
       "TOO MANY TERMS SELECTED"},
      {"letter under points",
       [](TestApp& t) {
         // The same letter is accepted in percentage mode. In points mode a single one stops the
         // computation for the whole class, and no box is drawn.
         make_class(t.app, {Column{"100", 10, {"A"}}});
         t.app.averaging.mode = MODE_POINTS;
       },
       "Can't use letter grades with points."},
  };
  for (const Case& c : cases) {
    TestApp t;
    t.start();
    c.prepare(t);
    t.key(KEY_F7);
    EXPECT_TRUE(t.at_grid()) << c.what;
    EXPECT_NE(char_at(t, 2, 25), TOP_LEFT) << c.what;
    const std::string message(c.message);
    // Pads the expected text to the full 44 columns, so that leftovers after a short message fail
    // too. For the case without a message it requires the whole stretch to be blank.
    EXPECT_EQ(t.text_at(0, 4, 44), message + std::string(44 - message.size(), ' ')) << c.what;
  }
}

TEST(AveragesDisplay, NoAssignmentsAfterTheCompressedLayoutShowsTheNormalGrid) {
  TestApp t;
  t.start();
  make_class(t.app, {}, 30);
  t.key(KEY_F5);
  // Moves far down the roster in the compressed layout. F7 then cannot compute but still switches
  // to the normal one, where the position has to be placed afresh; the last two checks require the
  // cursor to be inside the 25 by 80 screen.
  for (int i = 0; i < 25; ++i) t.key(KEY_DOWN);
  t.keys({KEY_F7, KEY_F10});
  EXPECT_EQ(t.app.grid.layout, grid::LayoutKind::normal);
  EXPECT_EQ(t.text_at(3, 20, 2), "wt");
  EXPECT_EQ(t.text_at(20, 5, 22), " Averaging Percentage ");
  EXPECT_TRUE(t.at_grid());
  EXPECT_LT(t.cursor_row(), 25);
  EXPECT_LT(t.cursor_col(), 80);
}

TEST(AveragesDisplay, ZeroPointsShowsBlankAveragesWithTheMessage) {
  TestApp t;
  t.start();
  // The blank points of assignment 2 count as zero. Unlike the cases where nothing is shown, the
  // box still opens: the message names the assignment, the averages are blank and the letter is
  // the lowest one.
  make_class(t.app, {Column{"100", 10, {"90"}}, Column{"   ", 10, {"80"}}});
  t.key(KEY_F7);
  EXPECT_EQ(t.text_at(0, 4, 32), "Error: Zero pts in assignment  2");
  EXPECT_EQ(t.text_at(5, 29, 14), "   . %      F ");
  EXPECT_EQ(t.text_at(1, 18, 8), "   . %  ");
}

TEST(AveragesDisplay, HelpOverTheDisplayComesBackToIt) {
  TestApp t;
  class_of(t, 3);
  t.keys({KEY_F7, KEY_F1, KEY_ESC});
  EXPECT_EQ(t.active(), &averages_display_handler);
  EXPECT_EQ(char_at(t, 2, 25), TOP_LEFT);
  EXPECT_EQ(t.text_at(5, 29, 5), " 51.0");
}

TEST(AveragesDisplay, AWindowClosedOverItLeavesNothingBehind) {
  for (KeyCode window : {KEY_F1, KEY_F3, KEY_F6}) {
    TestApp t;
    class_of(t, 12);
    // Replaces the single assignment with three so that the grid has more to draw around the
    // windows. The explicit 12 keeps the roster, since only three students have grades, and the
    // numbers written by class_of stay.
    make_class(t.app, std::vector<Column>(3, Column{"100", 10, {"71", "82", "93"}}), 12);
    t.app.storage.record.own_equivalents.set(1);  // the longest status label
    t.key(KEY_F7);
    std::vector<std::string> shown;
    // Keeps all 25 rows as they were before the window opened. Comparing them afterwards catches
    // remains of the window anywhere on the screen, though in text only, not in attributes.
    for (int row = 0; row < 25; ++row) shown.push_back(t.row_text(row));
    t.keys({window, KEY_ESC});
    EXPECT_EQ(t.active(), &averages_display_handler);
    for (int row = 0; row < 25; ++row) {
      EXPECT_EQ(t.row_text(row), shown[row]) << "row " << row << ", window " << int(window);
    }
  }
}

// Paging draws the box and its rows again, and the grid's cells beside it for
// the students now shown: the hints written on opening give way to the ninth
// row, which is always named.
TEST(AveragesDisplay, PagedScreens) {
  // The expected screens follow from the averages of 50 + s. The class line is the mean over the
  // whole class, not the page: 51 to 80 gives 65.5 and 51 to 55 gives 53.0.
  const struct {
    int students;
    std::vector<KeyCode> keys;
    std::string screen;
  } cases[] = {
      {30, {KEY_PGDN}, picture(R"(
                                                             USE ESCAPE TO QUIT
 CLASS AVERAGE IS  65.5 %                                    3)   /  /
 AVERAGE GRADE IS   D    ┌────────────────────────┐
                         │   AVERAGE    GRADE     │         wt  1.0 pts 100
                         │                        │
10) Student 10           │    60.0 %     D-       │                90
                         │                        │
11) Student 11           │    61.0 %     D-       │                89
                         │                        │
12) Student 12           │    62.0 %     D-       │                88
                         │                        │
13) Student 13           │    63.0 %     D-       │                87
                         │                        │
14) Student 14           │    64.0 %     D        │                86
                         │                        │
15) Student 15           │    65.0 %     D        │                85
                         │                        │
16) Student 16           │    66.0 %     D        │                84
                         │                        │
17) Student 17           │    67.0 %     D+       │                83
                         │                        │
18) Student 18           │    68.0 %     D+       │                82
 ┌─ TO SCROLL AVERAGES   │                        │          ┌────────────────┐
 │F1: HELP        │      │                        │          │F6:AVERAGING    │
 └────────────────┘      └────────────────────────┘          └────────────────┘
)")},
      {30, {KEY_PGDN, KEY_PGUP}, picture(R"(
                                                             USE ESCAPE TO QUIT
 CLASS AVERAGE IS  65.5 %                                    3)   /  /
 AVERAGE GRADE IS   D    ┌────────────────────────┐
                         │   AVERAGE    GRADE     │         wt  1.0 pts 100
                         │                        │
 1) Student 1            │    51.0 %     F        │                99
                         │                        │
 2) Student 2            │    52.0 %     F        │                98
                         │                        │
 3) Student 3            │    53.0 %     F        │                97
                         │                        │
 4) Student 4            │    54.0 %     F        │                96
                         │                        │
 5) Student 5            │    55.0 %     F        │                95
                         │                        │
 6) Student 6            │    56.0 %     F        │                94
                         │                        │
 7) Student 7            │    57.0 %     F        │                93
                         │                        │
 8) Student 8            │    58.0 %     F        │                92
                         │                        │
 9) Student 9            │    59.0 %     F        │                91
 ┌─ TO SCROLL AVERAGES   │                        │          ┌────────────────┐
 │F1: HELP        │      │                        │          │F6:AVERAGING    │
 └────────────────┘      └────────────────────────┘          └────────────────┘
)")},
      // Nothing to page: the display stays on students 1..5 and its hints.
      {5, {KEY_PGDN, KEY_PGUP}, picture(R"(
                                                             USE ESCAPE TO QUIT
 CLASS AVERAGE IS  53.0 %                                    3)   /  /
 AVERAGE GRADE IS   F    ┌────────────────────────┐
                         │   AVERAGE    GRADE     │         wt  1.0 pts 100
                         │                        │
 1) Student 1            │    51.0 %     F        │                99
                         │                        │
 2) Student 2            │    52.0 %     F        │                98
                         │                        │
 3) Student 3            │    53.0 %     F        │                97
                         │                        │
 4) Student 4            │    54.0 %     F        │                96
                         │                        │
 5) Student 5            │    55.0 %     F        │                95
                         │                        │
  )                      │                        │
                         │                        │
  )                      │                        │
                         │                        │
  )                      │                        │
                         │                        │
  ) USE PGUP AND PGDN KE │                        │
 ┌─ TO SCROLL AVERAGES   │                        │          ┌────────────────┐
 │F1: HELP        │      │                        │          │F6:AVERAGING    │
 └────────────────┘      └────────────────────────┘          └────────────────┘
)")},
  };
  for (const auto& c : cases) {
    TestApp t;
    class_of(t, c.students);
    // Assignment 3's cells stand right of the box: student s has 100 - s.
    for (int s = 1; s <= c.students; ++s) set_grade(t.app, 3, s, std::to_string(100 - s));
    t.key(KEY_F7);
    for (KeyCode key : c.keys) t.key(key);
    EXPECT_EQ(t.screen_picture(), c.screen) << c.students << " students";
  }
}

TEST(AveragesDisplay, NothingOfTheGridIsCutBesideTheBox) {
  for (std::int16_t mode : {MODE_PERCENTAGE, MODE_POINTS}) {
    SCOPED_TRACE(mode == MODE_POINTS ? "points" : "percentage");
    TestApp t;
    t.start();
    // Titles long enough to reach under either edge of the box, so that a header cut in the middle
    // would show.
    make_class(t.app,
               {Column{"100", 10, {"75"}, "Quiz"}, Column{"100", 10, {"75"}, "Essay title long"},
                Column{"100", 10, {"75"}, "Final exam zzzz"}});
    t.app.averaging.mode = mode;
    t.app.grid.codes_shown = 1;
    // The flag was set directly in the state, so the grid has to be drawn again to put the codes
    // heading on the screen before F7 covers it.
    grid::redraw_grid_screen(t.app);
    t.keys({KEY_F7});
    const int right = mode == MODE_POINTS ? 75 : 50;
    // "AVERAGE GRADE IS   C  " and no letter of a title after it.
    EXPECT_EQ(t.text_at(2, 0, 25), " AVERAGE GRADE IS   C    ");
    EXPECT_EQ(t.text_at(3, 20, 4), "    ");
    // The expression 79 - right counts the cells from right + 1 to the last column: 29 beside the
    // narrow box, where the third header fits, and 4 beside the wide one, where it has to vanish.
    EXPECT_EQ(t.text_at(4, 4, 9), std::string(9, ' '));  // no "  CODES  " over names
    // Right of the box: an assignment's header whole or not at all.
    const std::string right_of_box = t.text_at(2, right + 1, 79 - right);
    EXPECT_EQ(right_of_box,
              mode == MODE_POINTS ? "    " : std::string(9, ' ') + "Final exam zzzz     ");
    // The status line and the caption boxes the box cuts are gone whole.
    EXPECT_EQ(t.text_at(20, 5, 19), std::string(19, ' '));
    EXPECT_EQ(t.text_at(23, 20, 5), "     ");
    // Finding nothing but spaces is required beside the wide box and forbidden beside the narrow
    // one, where a whole caption box has room and must stay.
    EXPECT_EQ(t.text_at(23, right + 1, 79 - right).find_first_not_of(' ') == std::string::npos,
              mode == MODE_POINTS);
  }
}
