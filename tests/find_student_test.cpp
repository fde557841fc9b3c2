/*
 * Checks the search for a student by typed text: the lookup that turns the text into a student
 * number, and the prompt that moves the grid's cursor as the text grows. The fixture writes thirty
 * names into the record, draws the grid and puts the cursor on student 2, assignment 2, the place
 * that Esc has to restore. The lookup tests call first_student_named directly, while the prompt
 * tests send keys and then read the message line, the cursor and the record.
 */
#include "grid/find_student.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "grid/grid_drawing.h"
#include "grid/grid_state.h"
#include "history/history_text.h"
#include "storage/storage_state.h"
#include "support/test_app.h"

using testing_support::TestApp;

namespace {

class FindStudent : public testing::Test {
 protected:
  void SetUp() override {
    t.start();
    const char* names[] = {"Smith, Ana", "O'Brien, Pat", "Smithson, Carl", "adams, dee",
                           "Jones, Bob"};
    storage::ClassRecord& r = t.app.storage.record;
    for (int s = 1; s <= 30; ++s) {
      if (s <= 5) std::strcpy(r.names[s], names[s - 1]);
      // Two digits, so that "zed 2" passes over "Zed 06" to "Zed 19" and first fits student 20.
      if (s > 5) std::snprintf(r.names[s], sizeof r.names[s], "Zed %02d", s);
    }
    for (int a = 1; a <= 3; ++a) std::strcpy(r.headers[a].title, "Test");
    grid::redraw_grid_screen(t.app);
    t.app.grid.current_student = 2;
    t.app.grid.current_assignment = 2;
  }
  std::string message() const {
    const std::string text = t.text_at(0, 4, 44);
    // On a blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the message is
    // empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  TestApp t;
};

}  // namespace

TEST_F(FindStudent, NamesMatchByTheirSortKey) {
  const struct {
    const char* typed;
    int student;
  } cases[] = {
      {"s", 1},      {"smiths", 3}, {"SMITH A", 1}, {"smith, a", 1}, {"smitha", 1},
      {"o'b", 2},    {"ob", 2},     {"A", 4},       {"j", 5},        {"zed 2", 20},
      {"zed 31", 0}, {"smithy", 0}, {"x", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(grid::first_student_named(t.app, c.typed), c.student) << c.typed;
  }
}

TEST_F(FindStudent, EachLetterMovesTheCursorAndReturnKeepsIt) {
  t.keys({KEY_CTRL_N, "smi"});
  EXPECT_EQ(message(), "FIND STUDENT: smi");
  EXPECT_EQ(t.app.grid.current_student, 1);
  EXPECT_EQ(t.app.grid.current_assignment, 2);
  EXPECT_EQ(t.cursor_row(), 5);  // on the found student's cell
  t.key('t');
  t.key('h');
  // "smith" still fits student 1, but its key goes on with "a"; the next "s" leaves Smithson,
  // student 3.
  t.key('s');
  EXPECT_EQ(t.app.grid.current_student, 3);
  t.key('z');
  EXPECT_EQ(message(), "FIND STUDENT: smithsz      NO SUCH STUDENT");
  EXPECT_EQ(t.app.grid.current_student, 3);
  t.key(KEY_BACKSPACE);
  EXPECT_EQ(message(), "FIND STUDENT: smiths");
  // The digits must land in the found student's cell of the assignment where the search began;
  // cells are indexed by assignment, then student.
  t.keys({KEY_ENTER, "77"});
  EXPECT_TRUE(t.at_grid());
  EXPECT_EQ(std::string(t.app.storage.record.cells[2][3]), "77");
}

TEST_F(FindStudent, EscPutsTheCursorBackWhereItWas) {
  // Student 25 needs the grid to scroll, so Esc has to restore the first visible student as well
  // as the cursor.
  t.keys({KEY_CTRL_N, "zed 25"});
  EXPECT_EQ(t.app.grid.current_student, 25);
  EXPECT_NE(t.app.grid.first_visible_student, 1);
  t.key(KEY_ESC);
  EXPECT_TRUE(t.at_grid());
  EXPECT_EQ(t.app.grid.current_student, 2);
  EXPECT_EQ(t.app.grid.current_assignment, 2);
  EXPECT_EQ(t.app.grid.first_visible_student, 1);
  EXPECT_EQ(t.text_at(5, 4, 10), "Smith, Ana");
  EXPECT_EQ(t.cursor_row(), 7);
  EXPECT_EQ(message(), "");
  // Erasing the answer goes back too; from the names column the search
  // lands on the first assignment.
  t.app.grid.current_assignment = 0;
  t.keys({KEY_CTRL_N, "j"});
  EXPECT_EQ(t.app.grid.current_student, 5);
  EXPECT_EQ(t.app.grid.current_assignment, 1);
  t.key(KEY_BACKSPACE);
  EXPECT_EQ(t.app.grid.current_student, 2);
  EXPECT_EQ(t.app.grid.current_assignment, 0);
  t.key(KEY_ESC);
  EXPECT_TRUE(t.at_grid());
}

// A name that starts so is found first; else a name with a word that does,
// accents folded ("zoe" finds "Ågren, Zoë"), never the middle of a word.
TEST(FindStudentByWord, ANameThatStartsSoComesBeforeAWordThatDoes) {
  TestApp t;
  t.start();
  // \x8F and \x89 are Å and ë in code page 437; the typed texts are UTF-8 and are converted before
  // the lookup.
  const char* names[] = {"\x8Fgren, Zo\x89", "Smith-Jones, Al", "O'Brien, Pat", "Zola, Ed",
                         "Lee, Zoe"};
  for (int s = 1; s <= 5; ++s) std::strcpy(t.app.storage.record.names[s], names[s - 1]);
  const struct {
    const char* typed;
    int student;
  } cases[] = {
      {"zo", 4},  {"zoe", 1}, {"zoë", 1},  {"agren z", 1}, {"jones", 2},   {"brien", 3},
      {"pat", 3}, {"al", 2},  {"mith", 0}, {"ones", 0},    {"lee zoe", 5}, {"zoe lee", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(grid::first_student_named(t.app, history::cp437_of_utf8(c.typed).c_str()), c.student)
        << c.typed;
  }
}
