/*
 * Guards the drawing of the text screen while windows open, overlap and close. A test fills a
 * class, draws the grid, sends keys, and then compares single cells, rows or the whole picture
 * with what should stand there. The layers from the bottom up are the grid with its status line, a
 * menu or the help, and whatever is opened over that; closing one must bring back what it covered,
 * in the window below and in the grid around it. The two grid layouts are tested apart because row
 * 20 is the status line in the normal one and a student in the compressed one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "averaging/averaging_settings.h"
#include "averaging_test_class.h"
#include "grid/grid_drawing.h"
#include "print/print_state.h"
#include "screen/screen_state.h"
#include "shell/help.h"
#include "support/test_app.h"
#include "utilities/utilities_state.h"

using testing_support::Column;
using testing_support::make_class;
using testing_support::picture;
using testing_support::TestApp;

namespace {

// The vertical box line │ as a code page 437 byte, the form in which the screen buffer holds it.
constexpr std::uint8_t VERTICAL = 0xB3;

// Twenty students with grades in three assignments, on screen.
void class_with_grades(TestApp& t) {
  t.start();
  // With the same grade everywhere, a student row looks alike however far the students have
  // scrolled. Twenty students are more than either layout shows at once, nine in the normal one
  // and nineteen in the compressed one. Three columns of grades leave the rest of a compressed row
  // blank, where stray text stands out.
  make_class(t.app, std::vector<Column>(3, Column{"100", 10, std::vector<std::string>(20, "88")}));
  // Filling the class does not stand in for drawing it, so the grid is drawn here before a test
  // takes its first copy of the screen.
  grid::redraw_grid_screen(t.app);
}

// Twelve students, four titled assignments, a different grade in every cell.
void class_of_twelve(TestApp& t) {
  t.start();
  std::vector<Column> columns;
  const char* titles[] = {"Quiz 1", "Essay", "Lab report", "Exam"};
  for (int a = 1; a <= 4; ++a) {
    // The weight is given in tenths: 10 appears in the pictures as "wt  1.0", and "100" as "pts
    // 100".
    Column column{"100", 10, {}, titles[a - 1]};
    // The grade is 40 + 4 * s + a, so student 1 has 45 to 48, student 2 has 49 to 52, and student
    // 12 ends at 92. As a runs from 1 to 4, no value repeats, and a grade in the wrong place tells
    // which cell it came from.
    for (int s = 1; s <= 12; ++s) column.grades.push_back(std::to_string(40 + 4 * s + a));
    columns.push_back(column);
  }
  make_class(t.app, columns);
  grid::redraw_grid_screen(t.app);
}

// Rows 1..24: the message line may differ.
std::string below_message_line(const TestApp& t) {
  // A row takes 81 characters in screen_text, 80 columns and a line break, so this cuts off row 0
  // and nothing else.
  return t.screen_text().substr(81);
}

}  // namespace

// Closing a window, or drawing a smaller one in its place, shows again what
// the screen below holds, and nothing of the larger one.
TEST(WindowLeftovers, ClosingShowsTheScreenBelowAsItWas) {
  // In each case the open keys lead to the screen that must be preserved, and the cover keys put
  // something over it and take it away again. The wait box has no Esc among its keys: it goes by
  // itself, and the screen below must be back by the time Enter has been handled.
  const struct {
    const char* name;
    std::vector<KeyCode> open;   // the screen to come back to
    std::vector<KeyCode> cover;  // the window over it, and back
  } cases[] = {
      {"report-card student selection", {KEY_F4}, {KEY_ENTER, KEY_ESC}},
      {"printing wait box",
       {KEY_F4, KEY_UP, KEY_UP, KEY_UP, KEY_UP, KEY_UP, KEY_UP, KEY_UP, KEY_UP, KEY_UP},
       {KEY_ENTER}},
      {"help over the print menu", {KEY_F4}, {KEY_F1, KEY_ESC}},
      {"help over the student selection", {KEY_F4, KEY_ENTER}, {KEY_F1, KEY_ESC}},
      {"help over the utilities menu", {KEY_F2}, {KEY_F1, KEY_ESC}},
      {"equivalents editor",
       {KEY_F6, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER},
       {KEY_ENTER, KEY_ESC}},
      {"help over the averaging menu", {KEY_F6}, {KEY_F1, KEY_ESC}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestApp t;
    class_with_grades(t);
    // This has to be set before F4, because two of the cases press Enter on this report in the
    // print menu to reach the student selection.
    t.app.print.selected_report = 9;  // report card
    for (KeyCode key : c.open) t.key(key);
    // The copy holds the opened window together with the grid around it, so leftovers outside that
    // window are caught as well.
    const std::string before = below_message_line(t);
    for (KeyCode key : c.cover) t.key(key);
    EXPECT_EQ(below_message_line(t), before);
  }
}

TEST(WindowLeftovers, ClassListFrameStaysWholeAfterCopyAndCombine) {
  // These menu entries are wider than the class list that replaces them. From column 28, entry 2
  // runs 38 cells to column 65 and entry 8 runs 43 cells to column 70. Both cross the list's frame
  // at column 50, so menu text left or written again there would break the line.
  for (int entry : {2, 8}) {  // copy roster, combine averages
    SCOPED_TRACE(entry);
    TestApp t;
    class_with_grades(t);
    t.app.utilities.menu_selection = static_cast<std::int16_t>(entry);
    t.keys({KEY_F2, KEY_ENTER, KEY_DOWN, KEY_ENTER});
    for (int row = 8; row <= 20; ++row) {
      EXPECT_EQ(t.app.screen.buffer.cells[row][50].ch, VERTICAL) << row;
    }
    // Column 49 is the last cell inside the frame. On this row the menu's reverse video had
    // covered it, so the normal attribute shows that the highlight was cleared up to the edge.
    EXPECT_EQ(t.attr_at(8 + entry, 49), 7);  // the highlight ends at the frame
  }
}

// The status line runs through the grid's cell area; it is drawn again
// whenever the cells are.
TEST(WindowLeftovers, StatusLineStaysWhole) {
  // The parts add up to 22 + 3 + 46 = 71 characters, columns 5 to 75. The trailing blanks belong
  // to the check: a grade left in this row to the right of the words would make the text differ.
  const std::string status = " Averaging Percentage " + std::string(3, ' ') +
                             " STANDARD EQUIVALENTS                         ";
  // F5 is pressed twice to pass through the compressed layout and come back, since row 20 holds
  // this line in the normal layout alone.
  const std::vector<KeyCode> cases[] = {
      {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT},  // the assignments scroll
      {KEY_PGDN},                         // the students scroll
      {KEY_F4, KEY_ESC},
      {KEY_F2, KEY_ESC},
      {KEY_F7, KEY_ESC},
      {KEY_F5, KEY_F5},
      {KEY_F8},
  };
  for (const auto& keys : cases) {
    TestApp t;
    class_with_grades(t);
    for (KeyCode key : keys) t.key(key);
    EXPECT_EQ(t.text_at(20, 5, 71), status) << int(keys[0]);
  }
}

// In the compressed layout row 20 is a student row: nothing is drawn over it,
// whatever draws the averaging status line in the normal layout, and no part
// of that line shows beside a grade after the grid scrolls.
TEST(WindowLeftovers, CompressedGridKeepsRowTwentyAStudentRow) {
  // The averaging menu opens on the first of its seven entries and Up wraps to the last, so one Up
  // gives points, two give percent and three give the term, which takes a second Enter to choose.
  // F5 comes first in each case, so the command runs with the compressed grid below it.
  const struct {
    const char* what;
    std::vector<KeyCode> keys;
  } cases[] = {
      {"class loaded", {KEY_F5, KEY_F3, KEY_ENTER}},
      {"points averaging chosen", {KEY_F5, KEY_F6, KEY_UP, KEY_ENTER}},
      {"percent averaging chosen", {KEY_F5, KEY_F6, KEY_UP, KEY_UP, KEY_ENTER}},
      {"the term chosen", {KEY_F5, KEY_F6, KEY_UP, KEY_UP, KEY_UP, KEY_ENTER, KEY_ENTER}},
      {"standard equivalents chosen", {KEY_F5, KEY_F6, KEY_ENTER}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestApp t;
    class_with_grades(t);
    for (KeyCode key : c.keys) t.key(key);
    // Student rows begin at row 3 here, so row 20 is student 18. The comparison covers all 80
    // columns, 21 of text and 59 blanks, so a piece of the status line fails it wherever it
    // stands.
    EXPECT_EQ(t.row_text(20), "  )    88    88    88" + std::string(59, ' '));
    // Twelve assignments fit side by side, so going from 1 to 13 scrolls by one column. Assignment
    // 1 leaves on the left, the grades of 2 and 3 move over, and the other columns are empty,
    // which leaves two 88s.
    for (int i = 0; i < 12; ++i) t.key(KEY_RIGHT);  // assignments 2..13 on screen
    EXPECT_EQ(t.row_text(20), "  )    88    88" + std::string(65, ' '));
  }
  // A new app repeats the class-loaded case and compares the whole screen: nineteen of the twenty
  // students stand on rows 3 to 21, without a gap where the status line would be.
  TestApp t;
  class_with_grades(t);
  t.keys({KEY_F5, KEY_F3, KEY_ENTER});
  EXPECT_EQ(t.screen_picture(), picture(R"(
                                                             USE ESCAPE TO QUIT
CLASS:
       1)    2)    3)    4)    5)    6)    7)    8)    9)   10)   11)   12)
  )    88    88    88
  )    88    88    88
  )    88    88    88
  )    88    88    88
  )    88    88    88
  )    88    88    88
  )    88    88    88
  )    88    88    88
  )    88    88    88
  )    88    88    88
  )    88    88    88
  )    88    88    88
  )    88    88    88
  )    88    88    88
  )    88    88    88
  )    88    88    88
  )    88    88    88
  )    88    88    88
  )    88    88    88
 ┌────────────────┐  ┌────────────────┐  ┌────────────────┐  ┌────────────────┐
 │F1: HELP        │  │F3:SELECT CLASS │  │F4:PRINTING     │  │F6:AVERAGING    │
 └────────────────┘  └────────────────┘  └────────────────┘  └────────────────┘
)"));
}

// A window opened over another leaves the one below in sight around it; when
// it closes, the one below is drawn again by its opener over what lies below
// it, and nothing of the closed window stays.
TEST(WindowsOverWindows, TheAveragingMenuOverTheHelpOnItsLastPage) {
  TestApp t;
  class_of_twelve(t);
  // F1 opens the help, two blanks turn to its last page, and F6 puts the averaging menu on top.
  // The menu covers rows 5 to 17 from column 27, and the help rows 9 to 21 from column 25, so the
  // help's left edge and its rows 18 to 21 stay in sight. The menu also blanks column 26, which
  // interrupts the help's top line on row 9.
  t.keys({KEY_F1, KEY_BLANK, KEY_BLANK, KEY_F6});
  EXPECT_EQ(t.screen_picture(), picture(R"(
                                                             USE ESCAPE TO QUIT
CLASS:               1)   /  /           2)   /  /           3)   /  /
                    Quiz 1              Essay               Lab report
                    wt  1.0 pts 100     wt  1.0 pts 100     wt  1.0 pts 100

  ) Student 1              ┌──────────────────────────────────────────────────┐
                           │                   AVERAGING                      │
  ) Student 2              │                                                  │
                           │ SELECT STANDARD EQUIVALENTS FOR DISK             │
  ) Student 3            ┌ │ SET/SELECT CUSTOMIZED EQUIVALENTS FOR DISK       │
                         │ │ RETURN TO DISK EQUIVALENTS FOR THIS CLASS        │
  ) Student 4            │ │ SET/SELECT CUSTOMIZED EQUIVALENTS FOR THIS CLASS │
                         │ │ SET TERM                                         │
  ) Student 5            │ │ SELECT PERCENT AVERAGING                         │
                         │ │ SELECT POINTS AVERAGING                          │
  ) Student 6            │ │                                                  │
                         │ │                                                  │
  ) Student 7            │ └──────────────────────────────────────────────────┘
                         │  assignments or top-left to enter class name.      │
  ) Student 8            │                                                    │
      Averaging Percenta │          PRESS SPACE BAR FOR MORE HELP             │
  ) Student 9            └────────────────────────────────────────────────────┘
 ┌────────────────┐  ┌────────────────┐  ┌────────────────┐  ┌────────────────┐
 │F1: HELP        │  │F3:SELECT CLASS │  │F4:PRINTING     │  │F6:AVERAGING    │
 └────────────────┘  └────────────────┘  └────────────────┘  └────────────────┘
)"));
  t.key(KEY_ESC);  // the help again, from its first page
  // The handler is checked apart from the picture, because the right window could be drawn while
  // another one receives the keys.
  EXPECT_EQ(t.active(), &shell::help_handler);
  // Rows 5 to 8 were under the menu but lie above the help. Their grades, 45 to 47 and 49 to 51,
  // show that the grid was drawn again before the help; drawing the help alone would leave the
  // menu's top standing there.
  EXPECT_EQ(t.screen_picture(), picture(R"(
                                                             USE ESCAPE TO QUIT
CLASS:               1)   /  /           2)   /  /           3)   /  /
                    Quiz 1              Essay               Lab report
                    wt  1.0 pts 100     wt  1.0 pts 100     wt  1.0 pts 100

  ) Student 1              45                  46                  47

  ) Student 2              49                  50                  51

  ) Student 3            ┌────────────────────────────────────────────────────┐
                         │               FUNCTION KEYS                        │
  ) Student 4            │                                                    │
                         │  F1: Help                  F2: Utilities           │
  ) Student 5            │  F3: Select Class          F4: Print               │
                         │  F5: Normal/Cpssd Format   F6: Set Averages        │
  ) Student 6            │  F7: Display Averages      F8: Select Name/Code    │
                         │  F9: Find Make Up Grade    F10: Not Used           │
  ) Student 7            │  ESC: Quit or Abort       <return>: Select         │
                         │  Star(*): Find Makeup      X: Excused Grade        │
  ) Student 8            │                                                    │
      Averaging Percenta │          PRESS SPACE BAR FOR MORE HELP             │
  ) Student 9            └────────────────────────────────────────────────────┘
 ┌────────────────┐  ┌────────────────┐  ┌────────────────┐  ┌────────────────┐
 │F1: HELP        │  │F3:SELECT CLASS │  │F4:PRINTING     │  │F6:AVERAGING    │
 └────────────────┘  └────────────────┘  └────────────────┘  └────────────────┘
)"));
}

TEST(WindowsOverWindows, TheHelpOverTheAveragingMenuThenEscTwice) {
  TestApp t;
  class_of_twelve(t);
  // The same two windows in the opposite order: now the help lies on top and hides the menu from
  // row 9 down, while the menu's frame, title and first entry remain in sight above it.
  t.keys({KEY_F6, KEY_F1});
  EXPECT_EQ(t.screen_picture(), picture(R"(
                                                             USE ESCAPE TO QUIT
CLASS:               1)   /  /           2)   /  /           3)   /  /
                    Quiz 1              Essay               Lab report
                    wt  1.0 pts 100     wt  1.0 pts 100     wt  1.0 pts 100

  ) Student 1              ┌──────────────────────────────────────────────────┐
                           │                   AVERAGING                      │
  ) Student 2              │                                                  │
                           │ SELECT STANDARD EQUIVALENTS FOR DISK             │
  ) Student 3            ┌────────────────────────────────────────────────────┐
                         │               FUNCTION KEYS                        │
  ) Student 4            │                                                    │
                         │  F1: Help                  F2: Utilities           │
  ) Student 5            │  F3: Select Class          F4: Print               │
                         │  F5: Normal/Cpssd Format   F6: Set Averages        │
  ) Student 6            │  F7: Display Averages      F8: Select Name/Code    │
                         │  F9: Find Make Up Grade    F10: Not Used           │
  ) Student 7            │  ESC: Quit or Abort       <return>: Select         │
                         │  Star(*): Find Makeup      X: Excused Grade        │
  ) Student 8            │                                                    │
      Averaging Percenta │          PRESS SPACE BAR FOR MORE HELP             │
  ) Student 9            └────────────────────────────────────────────────────┘
 ┌────────────────┐  ┌────────────────┐  ┌────────────────┐  ┌────────────────┐
 │F1: HELP        │  │F3:SELECT CLASS │  │F4:PRINTING     │  │F6:AVERAGING    │
 └────────────────┘  └────────────────┘  └────────────────┘  └────────────────┘
)"));
  t.key(KEY_ESC);
  EXPECT_EQ(t.active(), &averaging::averaging_menu_handler);
  // The help reached beyond the menu, so drawing the menu again is not enough. Rows 18 to 21 and
  // columns 25 and 26 must come from the grid, with 73, 74 and 75 for student 8 and the status
  // line whole; otherwise the lower part of the help would stay below the menu.
  EXPECT_EQ(t.screen_picture(), picture(R"(
                                                             USE ESCAPE TO QUIT
CLASS:               1)   /  /           2)   /  /           3)   /  /
                    Quiz 1              Essay               Lab report
                    wt  1.0 pts 100     wt  1.0 pts 100     wt  1.0 pts 100

  ) Student 1              ┌──────────────────────────────────────────────────┐
                           │                   AVERAGING                      │
  ) Student 2              │                                                  │
                           │ SELECT STANDARD EQUIVALENTS FOR DISK             │
  ) Student 3              │ SET/SELECT CUSTOMIZED EQUIVALENTS FOR DISK       │
                           │ RETURN TO DISK EQUIVALENTS FOR THIS CLASS        │
  ) Student 4              │ SET/SELECT CUSTOMIZED EQUIVALENTS FOR THIS CLASS │
                           │ SET TERM                                         │
  ) Student 5              │ SELECT PERCENT AVERAGING                         │
                           │ SELECT POINTS AVERAGING                          │
  ) Student 6              │                                                  │
                           │                                                  │
  ) Student 7              └──────────────────────────────────────────────────┘

  ) Student 8              73                  74                  75
      Averaging Percentage     STANDARD EQUIVALENTS
  ) Student 9              77                  78                  79
 ┌────────────────┐  ┌────────────────┐  ┌────────────────┐  ┌────────────────┐
 │F1: HELP        │  │F3:SELECT CLASS │  │F4:PRINTING     │  │F6:AVERAGING    │
 └────────────────┘  └────────────────┘  └────────────────┘  └────────────────┘
)"));
  t.key(KEY_ESC);
  EXPECT_TRUE(t.at_grid());
  // With both windows gone the grades can be checked by the formula in class_of_twelve: student 5
  // has 40 + 20 + 1 = 61, then 62 and 63. The fourth assignment is off the screen, as three fit in
  // this layout.
  EXPECT_EQ(t.screen_picture(), picture(R"(
                                                             USE ESCAPE TO QUIT
CLASS:               1)   /  /           2)   /  /           3)   /  /
                    Quiz 1              Essay               Lab report
                    wt  1.0 pts 100     wt  1.0 pts 100     wt  1.0 pts 100

  ) Student 1              45                  46                  47

  ) Student 2              49                  50                  51

  ) Student 3              53                  54                  55

  ) Student 4              57                  58                  59

  ) Student 5              61                  62                  63

  ) Student 6              65                  66                  67

  ) Student 7              69                  70                  71

  ) Student 8              73                  74                  75
      Averaging Percentage     STANDARD EQUIVALENTS
  ) Student 9              77                  78                  79
 ┌────────────────┐  ┌────────────────┐  ┌────────────────┐  ┌────────────────┐
 │F1: HELP        │  │F3:SELECT CLASS │  │F4:PRINTING     │  │F6:AVERAGING    │
 └────────────────┘  └────────────────┘  └────────────────┘  └────────────────┘
)"));
}

// The editor's window and hints stand over the table choice, which Esc in
// the editor shows again.
TEST(WindowsOverWindows, TheEquivalentsEditorOverTheTableChoice) {
  TestApp t;
  class_of_twelve(t);
  // Three Downs lead to the customized equivalents for this class. The first Enter opens the table
  // choice and the second opens the editor over it.
  t.keys({KEY_F6, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER, KEY_ENTER});
  // The editor covers columns 40 to 70 on rows 6 to 21 and blanks one column on either side, so
  // the table choice's title is cut to "SELE" and the status line to "USING CU" and "ASS". The
  // hints on rows 11, 12, 14 and 15 are written over the left frames of both windows, so the gaps
  // in those lines are expected. The way back by Esc is covered by the equivalents editor case in
  // ClosingShowsTheScreenBelowAsItWas.
  EXPECT_EQ(t.screen_picture(), picture(R"(
                                                             USE ESCAPE TO QUIT
CLASS:               1)   /  /           2)   /  /           3)   /  /
                    Quiz 1              Essay               Lab report
                    wt  1.0 pts 100     wt  1.0 pts 100     wt  1.0 pts 100

  ) Student 1              ┌──────────────────────────────────────────────────┐
                           │       SELE ┌─────────────────────────────┐       │
  ) Student 2              │            │      GRADE   PERCENT        │       │
                           │ ENTER LETT │        A+   100.0 %         │       │
  ) Student 3              │ ENTER PERC │        A     96.0 %         │       │
                           │            │        A-    93.0 %         │       │
  ) Student 4               RETURN: SAVE CHANGES B+    89.0 %         │       │
                                     AND QUIT    B     86.0 %         │       │
  ) Student 5              │            │        B-    83.0 %         │       │
                            ESC: IGNORE CHANGES  C+    79.0 %         │       │
  ) Student 6                        AND QUIT    C     76.0 %         │       │
                           │            │        C-    73.0 %         │       │
  ) Student 7              └─────────── │        D+    69.0 %         │ ──────┘
                                        │        D     66.0 %         │
  ) Student 8              73           │        D-    63.0 %         │
      Averaging Percentage     USING CU │        F     59.0 %         │ ASS
  ) Student 9              77           └─────────────────────────────┘
 ┌────────────────┐  ┌────────────────┐  ┌────────────────┐  ┌────────────────┐
 │F1: HELP        │  │F3:SELECT CLASS │  │F4:PRINTING     │  │F6:AVERAGING    │
 └────────────────┘  └────────────────┘  └────────────────┘  └────────────────┘
)"));
}
