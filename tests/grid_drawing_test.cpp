/*
 * Checks what the grid puts on the 80 by 25 text screen in its normal and compressed layouts. The
 * shared fixture starts the app, fills a small class and redraws; the tests then press keys or
 * call the drawing functions and compare characters, attributes, cursor and scroll position with
 * expected values. Class data is written straight into storage, so a redraw has to follow before
 * the screen can be compared.
 */
#include "grid/grid_drawing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "grid/grid_state.h"
#include "screen/screen_state.h"
#include "storage/storage_state.h"
#include "support/test_app.h"

using testing_support::TestApp;

namespace {

// An 80-column row of blanks with the given texts at their columns.
std::string row(std::initializer_list<std::pair<int, std::string>> parts) {
  // The row stays 80 long only while a part ends by column 79; a longer part would make the string
  // grow and the comparison fail.
  std::string text(80, ' ');
  for (const auto& [col, part] : parts) text.replace(col, part.size(), part);
  return text;
}

// Copies the closing zero too and checks no length, so the text must fit the slot with its
// terminator.
void set(char* slot, const char* text) {
  std::strcpy(slot, text);
}

// Three students and three assignments with every kind of header text.
void fill_class(TestApp& t) {
  // Students and assignments count from 1, names[0] holds the class name, and cells are indexed by
  // assignment first, then student. Student 3 gets no number or code and assignment 2 no date,
  // weight or points, so the tests also see how empty fields are drawn.
  storage::ClassRecord& r = t.app.storage.record;
  set(t.app.storage.directory.entry(1), "Algebra");
  set(r.names[0], "Algebra");
  set(r.student_numbers[1], " 1");
  set(r.student_numbers[2], "12");
  set(r.names[1], "Ann");
  set(r.names[2], "Bob");
  set(r.names[3], "Cy");
  set(r.secret_codes[1], "A-17");
  set(r.secret_codes[2], "B-22");
  set(r.headers[1].date, "09/01/26");
  set(r.headers[1].title, "Quiz");
  // Weights are held in tenths: 15 is drawn as 1.5.
  r.headers[1].weight.set(15);
  set(r.headers[1].points, "50");
  set(r.headers[2].title, "Essay");
  set(r.headers[3].title, "Lab");
  // Zero differs from unset: this weight is drawn as a bare point, while assignment 2, left unset,
  // shows 1.0.
  r.headers[3].weight.set(0);
  set(r.headers[3].points, "  5");
  set(r.cells[1][1], "45");
  set(r.cells[2][1], "A-");
  set(r.cells[1][2], "x");
  set(r.cells[3][3], "*80");
}

// One edge of the four key boxes, 20 columns apart: box 0 has its corners at columns 1 and 18, box
// 3 at 61 and 78. The corners passed in make it the top or the bottom edge.
std::string boxes_row(char left, char right) {
  std::string text(80, ' ');
  for (int i = 0; i < 4; ++i) {
    text[20 * i + 1] = left;
    for (int c = 20 * i + 2; c < 20 * i + 18; ++c) text[c] = '\xC4';
    text[20 * i + 18] = right;
  }
  return text;
}

std::string captions_row() {
  std::string text =
      row({{2, "F1: HELP "}, {22, "F3:SELECT CLASS"}, {42, "F4:PRINTING"}, {62, "F6:AVERAGING"}});
  for (int i = 0; i < 4; ++i) text[20 * i + 1] = text[20 * i + 18] = '\xB3';
  return text;
}

// googletest builds a new fixture for each test, so keys and storage edits in one test do not
// reach the next.
class GridDrawing : public testing::Test {
 protected:
  void SetUp() override {
    t.start();
    fill_class(t);
    grid::redraw_grid_screen(t.app);
  }
  // Every cell of the screen as text, to compare whole screens.
  std::string cells() const { return t.screen_text(); }
  TestApp t;
};

}  // namespace

TEST_F(GridDrawing, NormalLayoutScreenMap) {
  EXPECT_EQ(t.row_text(0), row({{60, " USE ESCAPE TO QUIT "}}));
  EXPECT_EQ(
      t.row_text(1),
      row({{0, "CLASS: "}, {20, " 1) 09/01/26"}, {40, " 2)   /  /  "}, {60, " 3)   /  /  "}}));
  EXPECT_EQ(t.row_text(2), row({{20, "Quiz"}, {40, "Essay"}, {60, "Lab"}}));
  EXPECT_EQ(t.row_text(3), row({{0, "Algebra"},
                                {20, "wt  1.5 pts 50  "},
                                {40, "wt  1.0 pts 100 "},
                                {60, "wt   .  pts   5 "}}));
  EXPECT_EQ(t.row_text(4), row({}));
  // Student s is on row 5 + 2(s - 1) and the grade for assignment a starts at column 27 + 20(a -
  // 1), so Cy's "*80" for assignment 3 is at row 9, column 67.
  EXPECT_EQ(t.row_text(5), row({{0, " 1) Ann"}, {27, "45"}, {47, "A-"}}));
  EXPECT_EQ(t.row_text(6), row({}));
  EXPECT_EQ(t.row_text(7), row({{0, "12) Bob"}, {27, "x"}}));
  EXPECT_EQ(t.row_text(9), row({{0, "  ) Cy"}, {67, "*80"}}));
  for (int r = 11; r <= 21; r += 2) EXPECT_EQ(t.row_text(r), row({{0, "  ) "}})) << r;
  EXPECT_EQ(t.row_text(22), boxes_row('\xDA', '\xBF'));
  EXPECT_EQ(t.row_text(23), captions_row());
  EXPECT_EQ(t.row_text(24), boxes_row('\xC0', '\xD9'));

  // Attribute 15 is bright, 7 normal and 112 inverse. "CLASS: " and "Algebra" are both seven
  // characters, so one test on the column serves rows 1 and 3.
  for (int c = 0; c < 80; ++c) {
    const bool bright = c < 7;
    EXPECT_EQ(t.attr_at(1, c), bright ? 15 : 7) << c;
    EXPECT_EQ(t.attr_at(3, c), bright ? 15 : 7) << c;
    EXPECT_EQ(t.attr_at(0, c), c >= 60 ? 112 : 7) << c;
    EXPECT_EQ(t.attr_at(5, c), 7) << c;
    EXPECT_EQ(t.attr_at(23, c), 7) << c;
  }
}

TEST_F(GridDrawing, CompressedLayoutScreenMap) {
  t.key(KEY_F5);
  EXPECT_EQ(t.row_text(1), row({{0, "CLASS: "}, {8, "Algebra"}}));
  std::string labels(80, ' ');
  for (int n = 1; n <= 12; ++n) {
    // Labels are four wide at column 6n; the blank before a single digit keeps the parentheses
    // aligned, as in " 9) " at 54 and "10) " at 60.
    labels.replace(6 * n, 4, (n > 9 ? "" : " ") + std::to_string(n) + ") ");
  }
  EXPECT_EQ(t.row_text(2), labels);
  EXPECT_EQ(t.row_text(3), row({{0, " 1) "}, {7, "45"}, {13, "A-"}}));
  EXPECT_EQ(t.row_text(4), row({{0, "12) "}, {7, "x"}}));
  EXPECT_EQ(t.row_text(5), row({{0, "  ) "}, {19, "*80"}}));
  for (int r = 6; r <= 21; ++r) EXPECT_EQ(t.row_text(r), row({{0, "  ) "}})) << r;
  EXPECT_EQ(t.row_text(22), boxes_row('\xDA', '\xBF'));
  EXPECT_EQ(t.row_text(23), captions_row());
  // Caption and class name share this line, so column 7, the gap between them, is the one column
  // here that is not bright.
  for (int c = 0; c < 15; ++c) EXPECT_EQ(t.attr_at(1, c), c < 7 || c >= 8 ? 15 : 7) << c;
  EXPECT_EQ(t.attr_at(1, 7), 7);
  EXPECT_EQ(t.attr_at(1, 15), 7);
  // Codes are a names-column matter: the compressed layout shows neither.
  t.key(KEY_F8);
  EXPECT_EQ(t.row_text(4), row({{0, "12) "}, {7, "x"}}));
  EXPECT_EQ(t.row_text(3), row({{0, " 1) "}, {7, "45"}, {13, "A-"}}));
}

TEST_F(GridDrawing, CodesToggleShowsSecretCodesUnderACaption) {
  t.key(KEY_F8);
  EXPECT_EQ(t.row_text(4), row({{4, "  CODES  "}}));
  for (int c = 4; c < 13; ++c) EXPECT_EQ(t.attr_at(4, c), 112) << c;
  EXPECT_EQ(t.row_text(5), row({{0, " 1) A-17"}, {27, "45"}, {47, "A-"}}));
  // A student without a code gets an empty field, not the name.
  EXPECT_EQ(t.row_text(9), row({{0, "  ) "}, {67, "*80"}}));
  t.key(KEY_F8);
  EXPECT_EQ(t.row_text(4), row({}));
  EXPECT_EQ(t.row_text(5), row({{0, " 1) Ann"}, {27, "45"}, {47, "A-"}}));
}

TEST_F(GridDrawing, ScrollingMovesOnlyAsFarAsNeededAndRedrawsOnlyWhatMoved) {
  auto& g = t.app.grid;
  auto& cells = t.app.screen.buffer.cells;
  // Marks in the names column and on the title line show what was redrawn.
  cells[5][10].ch = '#';
  // Column 39 is the last of the first title's 20 columns, blank unless marked, so a header redraw
  // must wipe the mark.
  cells[2][39].ch = '#';
  t.keys({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT});
  EXPECT_EQ(g.first_visible_assignment, 2);
  EXPECT_EQ(t.text_at(1, 20, 4), " 2) ");
  EXPECT_EQ(t.text_at(5, 27, 3), "A- ");
  EXPECT_EQ(cells[2][39].ch, ' ');  // headers redrawn
  EXPECT_EQ(cells[5][10].ch, '#');  // names not

  cells[2][39].ch = '#';
  t.keys({KEY_PGDN});  // student 10: one row down, not a page
  EXPECT_EQ(g.first_visible_student, 2);
  EXPECT_EQ(t.text_at(5, 0, 7), "12) Bob");
  EXPECT_EQ(cells[5][10].ch, ' ');
  EXPECT_EQ(cells[2][39].ch, '#');

  // A title is enough to make an assignment count as used, so Ctrl-L goes to 20; with three
  // columns in view the window then starts at 20 - 3 + 1 = 18.
  for (int a = 1; a <= 20; ++a) t.app.storage.record.headers[a].title[0] = 'T';
  t.keys({KEY_CTRL_L});  // a jump lands with the target in the last column
  EXPECT_EQ(g.first_visible_assignment, 18);
  EXPECT_EQ(t.text_at(1, 60, 4), "20) ");
  t.keys({KEY_CTRL_F});
  EXPECT_EQ(g.first_visible_assignment, 1);
  t.keys({KEY_HOME});  // already visible: nothing scrolls
  EXPECT_EQ(g.first_visible_assignment, 1);
}

TEST_F(GridDrawing, SwitchingToCompressedClampsTheWindow) {
  auto& g = t.app.grid;
  g.current_assignment = 60;
  g.first_visible_assignment = 60;
  g.current_student = 48;
  grid::make_visible(t.app, true);
  // Nine students fit, so the window that ends at student 48 starts at 40.
  EXPECT_EQ(g.first_visible_student, 40);
  t.key(KEY_F5);
  // Compressed shows 12 assignments and 19 students, so the last possible starts are 64 - 12 + 1 =
  // 53 and 48 - 19 + 1 = 30.
  EXPECT_EQ(g.first_visible_assignment, 53);
  EXPECT_EQ(g.first_visible_student, 30);
  EXPECT_EQ(t.text_at(2, 6, 4), "53) ");
  EXPECT_EQ(t.text_at(2, 72, 4), "64) ");
  EXPECT_EQ(t.cursor_row(), 3 + 18);
  EXPECT_EQ(t.cursor_col(), 7 + 7 * 6);
  t.key(KEY_F5);  // back to normal: the current position stays in view
  // From 53 the normal window would end at 55, so it moves on just until 60 is in the last column.
  EXPECT_EQ(g.first_visible_assignment, 58);
  EXPECT_EQ(g.first_visible_student, 40);
  EXPECT_EQ(t.text_at(1, 60, 4), "60) ");
}

TEST_F(GridDrawing, RepaintCoveredCellsTouchesOnlyTheWindowArea) {
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "compressed" : "normal");
    t.app.grid.layout = compressed ? grid::LayoutKind::compressed : grid::LayoutKind::normal;
    // With all grades filled, a cell that was not repainted cannot pass for an empty one.
    for (int a = 1; a <= 64; ++a) {
      for (int s = 1; s <= 48; ++s) set(t.app.storage.record.cells[a][s], "777");
    }
    grid::redraw_grid_screen(t.app);
    auto& cells = t.app.screen.buffer.cells;
    for (auto& line : cells) {
      for (auto& cell : line) cell.ch = '#';
    }
    grid::repaint_covered_cells(t.app);
    const int first_row = compressed ? 3 : 5;
    const int row_step = compressed ? 1 : 2;
    const int first_col = compressed ? 7 : 27;
    const int width = compressed ? 6 : 20;
    for (int r = 0; r < 25; ++r) {
      for (int c = 0; c < 80; ++c) {
        // The status line through the normal grid is drawn again whole.
        if (!compressed && r == 20 && c >= 5 && c <= 75) continue;
        const bool in_area = r >= 5 && r <= 21 && c >= 24 && c <= 78;
        const bool on_row = (r - first_row) % row_step == 0;
        // The first test must come before the remainder: left of first_col the difference is
        // negative, and so is its remainder, which would pass as less than 3. The 3 is the width
        // of a grade.
        const bool in_cell = c >= first_col && (c - first_col) % width < 3;
        const char expected = !in_area ? '#' : on_row && in_cell ? '7' : ' ';
        // ASSERT ends the test at the first wrong cell, instead of reporting up to 2000 of them.
        ASSERT_EQ(cells[r][c].ch, expected) << "row " << r << " column " << c;
      }
    }
    if (!compressed) {
      EXPECT_EQ(t.text_at(20, 5, 22), " Averaging Percentage ");
    }
  }
}

TEST_F(GridDrawing, ClosingAWindowLeavesTheGridAsItWas) {
  // F10 stays in the normal layout and F5 switches to compressed, so the help window is opened and
  // closed over both.
  for (KeyCode layout_key : {KEY_F10, KEY_F5}) {
    t.key(layout_key);
    const std::string before = cells();
    t.keys({KEY_F1, KEY_ESC});
    const std::string after = cells();
    EXPECT_EQ(after.substr(81), before.substr(81));  // all but the message line
  }
}

TEST_F(GridDrawing, TypingAGradeChangesOnlyItsCells) {
  // This must be a copy; a reference would follow the typing and show no change.
  const screen::ScreenBuffer before = t.app.screen.buffer;
  t.keys({"32", KEY_DOWN});  // within the 50 possible points: no message
  int changed = 0;
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      if (!(t.app.screen.buffer.cells[r][c] == before.cells[r][c])) ++changed;
    }
  }
  // "32" replaces "45", so both characters differ; a grade sharing a digit with the old one would
  // count fewer. Moving down must not alter a cell.
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(t.text_at(5, 27, 3), "32 ");
  EXPECT_EQ(t.cursor_row(), 7);
}
