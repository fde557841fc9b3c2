/*
 * Drives the grid's search keys through a TestApp: Ctrl-T and Ctrl-B for the top and bottom grade
 * of the current student, Ctrl-E for an entry error and F9 for a makeup mark. The tests write the
 * class record straight into storage, usually place the cursor by setting the grid state, send
 * keys, and compare the current cell, the message line or the screen cursor. Students and
 * assignments count from 1; student 0 stands for the header lines and assignment 0 for the names
 * column. With the fixture's three students and four assignments the last cell in use is student
 * 3, assignment 4.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "averaging/averaging_state.h"
#include "grid/grid_drawing.h"
#include "grid/grid_state.h"
#include "screen/screen_state.h"
#include "storage/storage_state.h"
#include "support/test_app.h"

using testing_support::TestApp;

namespace {

// The message line text from column 4, trailing blanks dropped.
std::string message(const TestApp& t) {
  // On a blank line find_last_not_of returns npos, and npos + 1 wraps to 0, so the result is an
  // empty string.
  std::string text = t.text_at(0, 4, 44);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

class GridSearch : public testing::Test {
 protected:
  void SetUp() override {
    t.start();
    storage::ClassRecord& r = t.app.storage.record;
    const char* names[] = {"Ann", "Bob", "Cy"};
    for (int s = 1; s <= 3; ++s) std::strcpy(r.names[s], names[s - 1]);
    for (int a = 1; a <= 4; ++a) std::strcpy(r.headers[a].title, "Test");
    // The record was filled after start(), so the screen has to be drawn again to show it.
    grid::redraw_grid_screen(t.app);
  }
  // Student s's grades in assignments 1, 2, ...
  void grades(int s, std::vector<const char*> texts) {
    // cells is indexed by assignment first, then student. Cells past the end of the list keep what
    // they held, so a shorter list does not clear the rest of a row.
    for (std::size_t i = 0; i < texts.size(); ++i) {
      std::strcpy(t.app.storage.record.cells[i + 1][s], texts[i]);
    }
  }
  // Sets the position in the grid state alone; the screen cursor catches up when the next key is
  // handled.
  void at(int s, int a) {
    t.app.grid.current_student = static_cast<std::int16_t>(s);
    t.app.grid.current_assignment = static_cast<std::int16_t>(a);
  }
  TestApp t;
};

}  // namespace

TEST_F(GridSearch, TopAndBottomOfTheCurrentStudent) {
  struct Case {
    std::vector<const char*> grades;
    int top;  // assignment after Ctrl-T, starting from assignment 3
    int bottom;
    const char* message;
  };
  // Ties go to the first cell, not the nearest: from assignment 3 the first row picks the 95 in
  // assignment 2. A top of 0 moves nothing, while the bottom goes to the first 0. In the fifth row
  // the bottom is b+, so -5 is not ranked as a number below zero. In the last row the bad E stops
  // both searches at assignment 2, before 99 and 100 are reached.
  const Case cases[] = {
      {{"70", "95", "95", "60"}, 2, 4, "Cursor at selected grade"},
      {{"80", "", "90", "85"}, 3, 2, "Cursor at selected grade"},  // empty is worth 0
      {{"", "0", "", ""}, 3, 1, "Cursor at selected grade"},       // nothing above 0
      {{"x", "X", "8x", "*X"}, 3, 3, "Cursor at selected grade"},  // excused never chosen
      {{"b+", "A", "*90", "-5"}, 2, 1, "Cursor at selected grade"},
      {{"90", "E", "99", "100"}, 2, 2, "Error in grade entry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.grades[0] << " " << c.grades[1] << " " << c.grades[2] << " " << c.grades[3]);
    grades(2, c.grades);
    at(2, 3);
    t.key(KEY_CTRL_T);
    EXPECT_EQ(t.app.grid.current_assignment, c.top);
    EXPECT_EQ(message(t), c.message);
    // Ctrl-T may have moved the cursor, so it goes back to assignment 3 for the bottom search.
    at(2, 3);
    t.key(KEY_CTRL_B);
    EXPECT_EQ(t.app.grid.current_assignment, c.bottom);
    EXPECT_EQ(message(t), c.message);
    EXPECT_EQ(t.app.grid.current_student, 2);
    EXPECT_EQ(t.cursor_row(), 7);
    // Assignment columns are 20 wide from column 27: with assignment 1 leftmost, a bottom of 2
    // puts the cursor at 47.
    EXPECT_EQ(t.cursor_col(), 27 + 20 * (c.bottom - t.app.grid.first_visible_assignment));
  }
}

TEST_F(GridSearch, TopAndBottomValueLettersAsPercentEvenWhenAveragingByPoints) {
  // In this mode a letter counts as an entry error for Ctrl-E, but the top and bottom searches
  // must still rank A above 85 and C below it. The last check makes sure that the mode is
  // unchanged after both searches.
  t.app.averaging.mode = averaging::MODE_POINTS;
  grades(1, {"B", "A", "85", "C"});
  at(1, 1);
  t.key(KEY_CTRL_T);
  EXPECT_EQ(t.app.grid.current_assignment, 2);
  t.key(KEY_CTRL_B);
  EXPECT_EQ(t.app.grid.current_assignment, 4);
  EXPECT_EQ(message(t), "Cursor at selected grade");
  EXPECT_EQ(t.app.averaging.mode, averaging::MODE_POINTS);
}

TEST_F(GridSearch, TopAndBottomSkipScoresOfAssignmentsWithoutPossiblePoints) {
  // With blank points the 5 in assignment 2 has no percentage. It is passed over, and the bottom
  // is the 70 in assignment 1.
  std::strcpy(t.app.storage.record.headers[2].points, "   ");
  grades(1, {"70", "5", "80", "-3"});
  at(1, 1);
  t.key(KEY_CTRL_B);
  EXPECT_EQ(t.app.grid.current_assignment, 1);
  EXPECT_EQ(message(t), "Cursor at selected grade");
  // A text that is no grade at all is still reported there.
  grades(1, {"70", "5A", "80", "-3"});
  t.key(KEY_CTRL_B);
  EXPECT_EQ(t.app.grid.current_assignment, 2);
  EXPECT_EQ(message(t), "Error in grade entry");
  grades(1, {"70", "5", "80", "-3"});
  // The error search stops on it: there is no percentage to average.
  t.key(KEY_CTRL_E);
  EXPECT_EQ(t.app.grid.current_assignment, 2);
  EXPECT_EQ(message(t), "Found error");
}

TEST_F(GridSearch, TopSearchStartsFromTheClassNameAndClosesWindows) {
  grades(1, {"70", "95"});
  t.keys({KEY_UP, KEY_LEFT, KEY_F6});  // on the class name, averaging settings open
  // Proves that a window is open, so that the later at_grid() check really shows Ctrl-T closing
  // it.
  ASSERT_FALSE(t.at_grid());
  t.key(KEY_CTRL_T);
  EXPECT_TRUE(t.at_grid());
  EXPECT_EQ(t.app.grid.current_student, 1);
  EXPECT_EQ(t.app.grid.current_assignment, 2);
  EXPECT_EQ(t.cursor_row(), 5);
  EXPECT_EQ(t.cursor_col(), 47);
}

TEST_F(GridSearch, TopSearchKeepsToTheSelectedTerm) {
  // The starred title splits the row at assignment 3. The 99 in assignment 1 would win over the
  // whole row, but term 2 holds just an excused X and the 70.
  std::strcpy(t.app.storage.record.headers[3].title, "*Term 2");
  grades(1, {"99", "60", "X", "70"});
  t.app.averaging.selected_term = 2;  // assignments 3 and 4
  at(1, 1);
  t.key(KEY_CTRL_T);
  EXPECT_EQ(t.app.grid.current_assignment, 4);
}

TEST_F(GridSearch, AMissingTermKeepsTheSearchToTheAssignmentsInUse) {
  // No term 5 exists, so this stale range could be taken up by mistake. A blank cell is worth 0,
  // so a search running on to assignment 30 would pick assignment 5 instead of the 60 in
  // assignment 4.
  t.app.averaging.averaging_range[0] = 1;  // as a larger class left it
  t.app.averaging.averaging_range[1] = 30;
  t.app.averaging.selected_term = 5;
  grades(1, {"70", "95", "95", "60"});
  at(1, 1);
  t.key(KEY_CTRL_B);
  EXPECT_EQ(t.app.grid.current_assignment, 4);
}

TEST_F(GridSearch, TopAndBottomDoNothingWithoutAssignments) {
  // With the titles gone no assignment is in use, so the cursor must stay where it was and no
  // message appears.
  for (int a = 1; a <= 4; ++a) t.app.storage.record.headers[a].title[0] = '\0';
  at(2, 3);
  t.key(KEY_CTRL_T);
  EXPECT_EQ(t.app.grid.current_assignment, 3);
  EXPECT_EQ(message(t), "");
}

TEST_F(GridSearch, ErrorSearchGoesStudentByStudent) {
  grades(1, {"90", "80", "70", "85"});
  // Finding 9A here, rather than A++ in student 3's first cell, shows that the search finishes one
  // student's row before the next; going down the assignments would meet A++ first.
  grades(2, {"90", "80", "9A", "E"});
  grades(3, {"A++", "80"});
  at(1, 1);
  t.key(KEY_CTRL_E);
  EXPECT_EQ(t.app.grid.current_student, 2);
  EXPECT_EQ(t.app.grid.current_assignment, 3);
  EXPECT_EQ(message(t), "Found error");
  EXPECT_EQ(t.cursor_row(), 7);
  EXPECT_EQ(t.cursor_col(), 67);

  grades(2, {"90", "80", "70", "75"});
  grades(3, {"A", "80"});
  t.key(KEY_CTRL_E);
  EXPECT_EQ(message(t), "Can't find an error");
  // A failed search does not stay at the old cell (2, 3) but leaves the cursor on the first grade.
  EXPECT_EQ(t.app.grid.current_student, 1);
  EXPECT_EQ(t.app.grid.current_assignment, 1);

  t.app.averaging.mode = averaging::MODE_POINTS;  // a letter cannot be points
  t.key(KEY_CTRL_E);
  EXPECT_EQ(t.app.grid.current_student, 3);
  EXPECT_EQ(t.app.grid.current_assignment, 1);
  EXPECT_EQ(message(t), "Found error");
}

TEST_F(GridSearch, MakeupSearchRunsDownThenAcrossAndNeverWraps) {
  struct Case {
    int student, assignment;  // start
    int found_student, found_assignment;
  };
  // The marks sit at student 2, assignment 1 and at student 1, assignment 3, since the assignment
  // index comes first.
  std::strcpy(t.app.storage.record.cells[1][2], "*85");
  std::strcpy(t.app.storage.record.cells[3][1], "*");
  const Case cases[] = {
      {1, 1, 2, 1},                // below in the same assignment
      {2, 1, 1, 3},                // not itself: on to the next assignment from student 1
      {3, 1, 1, 3}, {1, 3, 3, 4},  // none left: the last cell in use
      {3, 4, 3, 4},                // on the last cell: nothing moves
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.student << "," << c.assignment);
    at(c.student, c.assignment);
    t.key(KEY_F9);
    EXPECT_EQ(t.app.grid.current_student, c.found_student);
    EXPECT_EQ(t.app.grid.current_assignment, c.found_assignment);
    // Students are two rows apart from row 5, so student 3 is on row 9.
    EXPECT_EQ(t.cursor_row(), 5 + 2 * (c.found_student - 1));
    EXPECT_EQ(t.cursor_col(), 27 + 20 * (c.found_assignment - t.app.grid.first_visible_assignment));
  }
  // After a grade typed in student 3's first cell, F9 goes on to the makeup
  // mark in assignment 3, whose first place the next key types.
  t.keys({KEY_CTRL_F, "8", KEY_F9});
  EXPECT_EQ(t.app.grid.current_student, 1);
  EXPECT_EQ(t.app.grid.current_assignment, 3);
  EXPECT_EQ(t.app.screen.edit_position, 0);
  EXPECT_EQ(t.cursor_col(), 67);
}

TEST_F(GridSearch, MakeupSearchWithoutAssignmentsGoesToTheNamesColumn) {
  for (int a = 1; a <= 4; ++a) t.app.storage.record.headers[a].title[0] = '\0';
  at(1, 1);
  // With no assignments the last cell in use becomes the last student's name. Typing Z over the
  // first letter of Cy proves that editing really happens there.
  t.keys({KEY_F9, "Z"});
  EXPECT_EQ(t.app.grid.current_student, 3);
  EXPECT_EQ(t.app.grid.current_assignment, 0);
  EXPECT_STREQ(t.app.storage.record.names[3], "Zy");
  for (int s = 1; s <= 3; ++s) t.app.storage.record.names[s][0] = '\0';
  at(1, 1);
  t.keys({KEY_F9});
  EXPECT_EQ(t.app.grid.current_student, 0);
  EXPECT_EQ(t.app.grid.current_assignment, 0);
  EXPECT_EQ(t.cursor_row(), 3);
  EXPECT_EQ(t.cursor_col(), 0);

  // The compressed layout has no names column: the cursor still stays on
  // screen, on the student's row, however far the window was scrolled.
  std::strcpy(t.app.storage.record.names[1], "Ann");
  t.keys({KEY_F5, KEY_END, KEY_END, KEY_F9});
  // F9 leaves the window scrolled at 14; only the cursor has to land at a visible place.
  EXPECT_EQ(t.app.grid.first_visible_assignment, 14);
  EXPECT_EQ(t.app.grid.current_assignment, 0);
  EXPECT_EQ(t.cursor_row(), 3);
  EXPECT_EQ(t.cursor_col(), 4);
}

TEST_F(GridSearch, MakeupSearchWithoutStudentsGoesToTheLastDateLine) {
  for (int s = 1; s <= 3; ++s) t.app.storage.record.names[s][0] = '\0';
  t.keys({KEY_CTRL_L, KEY_F9});
  EXPECT_EQ(t.app.grid.current_student, 0);
  EXPECT_EQ(t.app.grid.current_assignment, 4);
  // Three assignments fit across the normal layout, so showing assignment 4 makes 2 the leftmost.
  EXPECT_EQ(t.app.grid.first_visible_assignment, 2);
  EXPECT_EQ(t.cursor_row(), 1);
  EXPECT_EQ(t.cursor_col(), 64);
  t.keys({"1"});
  EXPECT_STREQ(t.app.storage.record.headers[4].date, "1");
  // Compressed: the cursor stays on screen, on the assignment's label.
  t.keys({KEY_F5, KEY_CTRL_L, KEY_F9});
  EXPECT_EQ(t.app.grid.current_assignment, 4);
  EXPECT_EQ(t.cursor_row(), 2);
  // Compressed labels are 6 columns apart from column 7, which puts assignment 4 at column 25.
  EXPECT_EQ(t.cursor_col(), 7 + 6 * 3);
}
