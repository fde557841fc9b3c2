#include "grid/fill_down.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "averaging_test_class.h"
#include "grid/grid_drawing.h"
#include "grid/grid_state.h"
#include "shell/line_prompt.h"
#include "storage/storage_state.h"
#include "support/test_app.h"
#include "undo/step_recorder.h"

using testing_support::TestApp;

namespace {

class FillDown : public testing::Test {
 protected:
  void SetUp() override {
    t.start();
    testing_support::make_class(
        t.app, {{.grades = {"90"}}, {.grades = {"", "85", "X", "   ", "*", "8x", ""}}});
    // Beyond the students in use: never filled.
    testing_support::set_grade(t.app, 2, 8, "");
    grid::redraw_grid_screen(t.app);
    t.app.grid.current_student = 2;
    t.app.grid.current_assignment = 2;
    // Tracking starts after the class is built, so its grades are no step to undo; the undo test
    // relies on the fill being the sole one.
    undo::start_tracking(t.app);
  }
  // Element 0 is student 1. Eight students are read though seven are in use, so a fill running one
  // too far would show.
  std::vector<std::string> column(int a) const {
    std::vector<std::string> cells;
    for (int s = 1; s <= 8; ++s) cells.emplace_back(t.app.storage.record.cells[a][s]);
    return cells;
  }
  std::string message() const {
    const std::string text = t.text_at(0, 4, 44);
    // On an all-blank line find_last_not_of gives npos, and adding 1 wraps it to 0, so the message
    // comes out empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  TestApp t;
};

}  // namespace

TEST_F(FillDown, ReturnFillsOnlyTheBlankCellsOfStudentsInUse) {
  t.keys({KEY_CTRL_D, "0"});
  EXPECT_EQ(message(), "FILL BLANK CELLS OF #2 WITH: 0");
  t.key(KEY_ENTER);
  EXPECT_TRUE(t.at_grid());
  EXPECT_EQ(message(), "FILLED 3 CELLS");
  EXPECT_EQ(column(2), (std::vector<std::string>{"0", "85", "X", "0", "*", "8x", "0", ""}));
  EXPECT_EQ(column(1)[0], "90");
  // Drawn at once, and the cursor is back on the cell it left.
  EXPECT_EQ(t.text_at(5, 47, 3), "0  ");
  EXPECT_EQ(t.cursor_row(), 7);
  EXPECT_EQ(t.cursor_col(), 47);
  // Students 1, 4 and 7 now hold 0, and the empty cell of student 8 does not count, so nothing is
  // left to fill.
  t.keys({KEY_CTRL_D, "X", KEY_ENTER});
  EXPECT_EQ(message(), "FILLED 0 CELLS");
}

TEST_F(FillDown, AStudentWhoLeftKeepsTheBlank) {
  t.app.grid.current_student = 4;
  t.key(KEY_CTRL_W);
  t.app.grid.current_student = 2;
  t.keys({KEY_CTRL_D, "0", KEY_ENTER});
  EXPECT_EQ(message(), "FILLED 2 CELLS");
  EXPECT_EQ(column(2), (std::vector<std::string>{"0", "85", "X", "   ", "*", "8x", "0", ""}));
}

TEST_F(FillDown, TheAnswerTakesThreeGradeCharactersAndNoGlobalKey) {
  // G is no grade character, the fourth character does not fit a cell;
  // Ctrl-L and F1 would move the cursor and open the help at the grid.
  t.keys({KEY_CTRL_D, "bG", KEY_CTRL_L, KEY_F1, "+x-", KEY_BACKSPACE});
  // The accepted b, + and x make up the three characters, and Backspace takes the last one off.
  EXPECT_EQ(std::string(shell::line_prompt_answer(t.app)), "b+");
  EXPECT_EQ(t.app.grid.current_assignment, 2);
  EXPECT_EQ(message(), "FILL BLANK CELLS OF #2 WITH: b+");
  t.key(KEY_ENTER);
  EXPECT_EQ(column(2)[0], "b+");
  EXPECT_EQ(message(), "FILLED 3 CELLS");
}

TEST_F(FillDown, EscAndBlankAnswersChangeNothing) {
  const std::vector<std::string> before = column(2);
  t.keys({KEY_CTRL_D, "A", KEY_ESC});
  EXPECT_TRUE(t.at_grid());
  EXPECT_EQ(message(), "");
  // Blanks are accepted as an answer, but they fill no cell and the count stays 0.
  t.keys({KEY_CTRL_D, "  ", KEY_ENTER});
  EXPECT_EQ(message(), "FILLED 0 CELLS");
  EXPECT_EQ(column(2), before);
}

TEST_F(FillDown, OnlyAGradeCellAsks) {
  for (int s : {0, 2}) {
    t.app.grid.current_student = static_cast<std::int16_t>(s);
    // The pairs tried are student 0 with assignment 2, then student 2 with assignment 0; neither
    // is a grade cell.
    t.app.grid.current_assignment = static_cast<std::int16_t>(s == 0 ? 2 : 0);
    t.key(KEY_CTRL_D);
    EXPECT_TRUE(t.at_grid()) << s;
    EXPECT_EQ(message(), "") << s;
  }
  // Not over another screen either: the key goes to the help.
  t.app.grid.current_student = 1;
  t.app.grid.current_assignment = 1;
  t.keys({KEY_F1, KEY_CTRL_D});
  EXPECT_FALSE(t.at_grid());
  EXPECT_EQ(message(), "");
}

// One step for undo; in the history the fill's line and one for each cell,
// so that Ctrl-R on a filled cell finds it.
TEST_F(FillDown, AFillIsOneStepToUndoAndAHistoryLineForEachCell) {
  const std::vector<std::string> before = column(2);
  t.keys({KEY_CTRL_D, "b+", KEY_ENTER});
  const std::vector<std::string> filled = column(2);
  const std::string when = "2026-12-22 00:00:00\tclass 1\t";
  EXPECT_EQ(t.history(), when + "\tfilled blanks of #2 with b+\t\n" + when +
                             "Student 1\t#2 Test\tblank -> b+\trow 1\n" + when +
                             "Student 4\t#2 Test\t\"   \" -> b+\trow 4\n" + when +
                             "Student 7\t#2 Test\tblank -> b+\trow 7\n");
  t.key(KEY_CTRL_Z);
  EXPECT_EQ(column(2), before);
  EXPECT_EQ(message(), "UNDONE: FILLED BLANKS OF #2 WITH B+");
  t.key(KEY_CTRL_Z);
  EXPECT_EQ(message(), "NOTHING TO UNDO");
  t.key(KEY_CTRL_Y);
  EXPECT_EQ(column(2), filled);
  const std::string history = t.history();
  EXPECT_EQ(std::count(history.begin(), history.end(), '\n'), 12)
      << history;  // made, undone, redone
}
