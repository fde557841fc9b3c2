/*
 * Drives the statistics window by key presses and reads the result back from the screen buffer.
 * Ctrl-G opens it for the assignment at the grid's position, Left and Right step through the
 * assignments, Tab switches to the averages and back, and Esc returns to the grid. The fixture
 * first builds a class of three assignments and draws the grid. Text is then checked at fixed rows
 * and columns, and the cells around the window are compared with a copy taken before it opened, so
 * a change of layout must be followed in the constants and the row numbers.
 */
#include "averaging/statistics_window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "averaging_test_class.h"
#include "grid/grid_drawing.h"
#include "grid/grid_state.h"
#include "screen/screen_buffer.h"
#include "screen/screen_state.h"
#include "storage/storage_state.h"
#include "support/test_app.h"

using testing_support::Column;
using testing_support::TestApp;

namespace {

// Rows and columns count from 0, edges included. Between the sides of the frame lie columns 28 to
// 77, the 50 that are read for the title.
constexpr int WINDOW_TOP = 5;
constexpr int WINDOW_BOTTOM = 21;
constexpr int WINDOW_LEFT = 26;  // the cleared margin left of the frame
constexpr int FRAME_LEFT = 27;
constexpr int FRAME_RIGHT = 78;
constexpr int FIGURES = 28;
// The letter starts at column 54 and has three columns, the bar 17 from here to 73, and the count
// ends at 77, just inside the frame.
constexpr int BARS = 57;

class StatisticsWindow : public testing::Test {
 protected:
  void SetUp() override {
    t.start();
    testing_support::make_class(t.app,
                                {{.grades = {"100", "97", "95"}, .title = "Quiz 1"},
                                 {.grades = {"80", "X", ""}, .title = "Quiz 2"},
                                 {.points = "50", .grades = {"45", "B", "*"}, .title = "Quiz 3"}});
    // Draws the grid with this class, so that copies made by outside() start from the screen the
    // window opens over.
    grid::redraw_grid_screen(t.app);
  }
  // Sets the position without a key, which also allows header lines (student 0), the names column
  // (assignment 0) and places past the last assignment.
  void at(int s, int a) {
    t.app.grid.current_student = static_cast<std::int16_t>(s);
    t.app.grid.current_assignment = static_cast<std::int16_t>(a);
  }
  std::string heading() const { return trimmed(t.text_at(7, FIGURES, 24)); }
  static std::string trimmed(std::string text) {
    // For a text of blanks alone the search gives npos, and npos + 1 wraps to 0, so the result is
    // empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  // Everything outside the window's area: it must never change.
  std::vector<screen::Cell> outside() const {
    // The window's area has no right limit: the column beyond the frame belongs to it and is not
    // compared.
    std::vector<screen::Cell> cells;
    for (int r = 0; r < screen::ROWS; ++r) {
      for (int c = 0; c < screen::COLS; ++c) {
        const bool inside = r >= WINDOW_TOP && r <= WINDOW_BOTTOM && c >= WINDOW_LEFT;
        if (!inside) cells.push_back(t.app.screen.buffer.cells[r][c]);
      }
    }
    return cells;
  }
  void expect_frame_whole() const {
    // The top and bottom rows are left out, as they do not hold the sides. A line of text too long
    // for the window would overwrite a side.
    for (int r = WINDOW_TOP + 1; r < WINDOW_BOTTOM; ++r) {
      EXPECT_EQ(t.app.screen.buffer.cells[r][FRAME_LEFT].ch, screen::BOX_VERTICAL) << r;
      EXPECT_EQ(t.app.screen.buffer.cells[r][FRAME_RIGHT].ch, screen::BOX_VERTICAL) << r;
    }
  }
  TestApp t;
};

}  // namespace

TEST_F(StatisticsWindow, OpensOnTheAssignmentUnderTheCursor) {
  const struct {
    int student, assignment;
    const char* heading;
  } cases[] = {
      {2, 2, "#2 OUT OF 100 POINTS"},
      {3, 0, "#1 OUT OF 100 POINTS"},  // the names column
      {0, 3, "#3 OUT OF 50 POINTS"},   // a header line
      {1, 9, "#3 OUT OF 50 POINTS"},   // beyond the assignments in use
  };
  for (const auto& c : cases) {
    at(c.student, c.assignment);
    t.key(KEY_CTRL_G);
    // Centred: ten letters in 50 columns leave 20 blanks in front.
    EXPECT_EQ(trimmed(t.text_at(6, FIGURES, 50)), "                    STATISTICS");
    EXPECT_EQ(heading(), c.heading);
    t.key(KEY_ESC);
    EXPECT_TRUE(t.at_grid());
  }
}

TEST_F(StatisticsWindow, LeftRightAndTabChangeTheViewAndEscClosesIt) {
  at(1, 1);
  const std::vector<screen::Cell> before = outside();
  t.keys({KEY_CTRL_G, KEY_RIGHT});
  EXPECT_EQ(heading(), "#2 OUT OF 100 POINTS");
  EXPECT_EQ(trimmed(t.text_at(9, FIGURES, 24)), "COUNTED  1   BLANK    1");
  // Assignment 3 is the last, so the second Right stays there, as the third Left below stays at 1.
  t.keys({KEY_RIGHT, KEY_RIGHT});
  EXPECT_EQ(heading(), "#3 OUT OF 50 POINTS");
  EXPECT_EQ(trimmed(t.text_at(10, FIGURES, 24)), "EXCUSED  0   MAKEUP   1");
  t.keys({KEY_LEFT, KEY_LEFT, KEY_LEFT});
  EXPECT_EQ(heading(), "#1 OUT OF 100 POINTS");
  EXPECT_EQ(trimmed(t.text_at(12, FIGURES, 24)), "MEAN        97.3 %");
  // Right has no effect on the averages: the heading is the same, and the next Tab comes back to
  // assignment 1, not 2.
  t.keys({KEY_TAB, KEY_RIGHT});
  EXPECT_EQ(heading(), "AVERAGES, ALL GRADES");
  EXPECT_EQ(trimmed(t.text_at(8, FIGURES, 24)), "PERCENTAGE AVERAGING");
  t.key(KEY_TAB);
  EXPECT_EQ(heading(), "#1 OUT OF 100 POINTS");
  // Compared before Ctrl-L, because that key moves the grid's position.
  EXPECT_EQ(outside(), before);
  // The grid's Ctrl keys go on acting on the grid's position meanwhile.
  t.key(KEY_CTRL_L);
  EXPECT_EQ(t.app.grid.current_assignment, 3);
  EXPECT_EQ(heading(), "#1 OUT OF 100 POINTS");
  t.key(KEY_ESC);
  EXPECT_TRUE(t.at_grid());
  EXPECT_EQ(t.text_at(0, 60, 20), " USE ESCAPE TO QUIT ");
  EXPECT_EQ(t.text_at(6, FIGURES, 50).find("STATISTICS"), std::string::npos);
}

// A+ twice takes the whole bar, A once half of it: 8 full blocks and a half.
TEST_F(StatisticsWindow, BarsAreScaledToTheLargestCount) {
  at(1, 1);
  t.key(KEY_CTRL_G);
  const screen::Cell* a_plus = t.app.screen.buffer.cells[7];
  const screen::Cell* a = t.app.screen.buffer.cells[8];
  // With two halves to a column the bar has 34 steps, and 1 of 2 makes 17 of them.
  for (int c = BARS; c < BARS + 17; ++c) EXPECT_EQ(a_plus[c].ch, 0xDB) << c;
  EXPECT_EQ(a_plus[BARS + 17].ch, ' ');
  for (int c = BARS; c < BARS + 8; ++c) EXPECT_EQ(a[c].ch, 0xDB) << c;
  EXPECT_EQ(a[BARS + 8].ch, 0xDD);
  EXPECT_EQ(a[BARS + 9].ch, ' ');
  EXPECT_EQ(t.text_at(7, 54, 24), "A+ " + std::string(17, '\xDB') + "  2 ");
  EXPECT_EQ(t.text_at(9, 54, 24), "A-" + std::string(19, ' ') + " 0 ");
  EXPECT_EQ(t.text_at(19, 54, 2), "F ");
}

// 48 students with the longest names, the longest titles, percentages far
// beyond 100 and below 0, every grade shared.
TEST_F(StatisticsWindow, FitsItsFrameWithAnyData) {
  std::vector<Column> columns(64);
  for (int a = 0; a < 64; ++a) {
    columns[a].title = std::string(20, 'T');
    columns[a].points = "1";
    columns[a].grades.assign(48, a % 2 == 0 ? "999" : "-99");
  }
  testing_support::make_class(t.app, columns);
  for (int s = 1; s <= 48; ++s) {
    // 20 digits and the ending null fill the 21 bytes.
    std::snprintf(t.app.storage.record.names[s], 21, "%020d", s);
  }
  grid::redraw_grid_screen(t.app);
  at(1, 1);
  const std::vector<screen::Cell> before = outside();
  // Shows assignment 1 (all 999), then 2 (all -99), then the averages.
  for (KeyCode key : {KEY_CTRL_G, KEY_RIGHT, KEY_TAB}) {
    t.key(key);
    EXPECT_EQ(outside(), before) << int(key);
    expect_frame_whole();
  }
  t.keys({KEY_TAB, KEY_LEFT});
  // 999 on 1 point would be 99900 %, but the figure stops at 32767, the largest signed 16-bit
  // value. All 48 share it, so student 1 is named and 47 are counted.
  EXPECT_EQ(trimmed(t.text_at(15, FIGURES, 24)), "HIGHEST  32767.0 %  +47");
  EXPECT_EQ(trimmed(t.text_at(16, FIGURES, 24)), "  00000000000000000001");
  t.key(KEY_RIGHT);
  EXPECT_EQ(trimmed(t.text_at(17, FIGURES, 24)), "LOWEST   -9800.0 %  +47");
}
