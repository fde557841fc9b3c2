#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "averaging_test_class.h"
#include "grid/grid_drawing.h"
#include "support/test_app.h"

using testing_support::Column;
using testing_support::make_class;
using testing_support::TestApp;

namespace {

constexpr std::uint8_t VERTICAL = 0xB3;

// Twenty students with grades in three assignments, on screen.
void class_with_grades(TestApp& t) {
  t.start();
  make_class(t.app, std::vector<Column>(3, Column{"100", 10, std::vector<std::string>(20, "88")}));
  grid::redraw_grid_screen(t.app);
}

// Rows 1..24: the message line may differ.
std::string below_message_line(const TestApp& t) {
  return t.screen_text().substr(81);
}

}  // namespace

// Closing a window, or drawing a smaller one in its place, shows again what
// the screen below holds, and nothing of the larger one.
TEST(WindowLeftovers, ClosingShowsTheScreenBelowAsItWas) {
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
    t.app.print.selected_report = 9;  // report card
    for (KeyCode key : c.open) t.key(key);
    const std::string before = below_message_line(t);
    for (KeyCode key : c.cover) t.key(key);
    EXPECT_EQ(below_message_line(t), before);
  }
}

TEST(WindowLeftovers, EquivalentsEditorStandsAloneOverTheGrid) {
  TestApp t;
  class_with_grades(t);
  const std::string grid_row_5 = t.text_at(5, 0, 80);
  t.keys({KEY_F6, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER, KEY_ENTER});
  EXPECT_EQ(t.text_at(11, 27, 22), " RETURN: SAVE CHANGES ");
  // Nothing of the table-choice window around the editor and its hints.
  EXPECT_EQ(t.text_at(5, 0, 80), grid_row_5);
  for (int row = 6; row <= 17; ++row) {
    EXPECT_NE(t.app.screen.buffer.cells[row][27].ch, VERTICAL) << row;
    EXPECT_NE(t.app.screen.buffer.cells[row][78].ch, VERTICAL) << row;
  }
}

TEST(WindowLeftovers, ClassListFrameStaysWholeAfterCopyAndCombine) {
  for (int entry : {2, 8}) {  // copy roster, combine averages
    SCOPED_TRACE(entry);
    TestApp t;
    class_with_grades(t);
    t.app.utilities.menu_selection = static_cast<std::int16_t>(entry);
    t.keys({KEY_F2, KEY_ENTER, KEY_DOWN, KEY_ENTER});
    for (int row = 8; row <= 20; ++row) {
      EXPECT_EQ(t.app.screen.buffer.cells[row][50].ch, VERTICAL) << row;
    }
    EXPECT_EQ(t.attr_at(8 + entry, 49), 7);  // the highlight ends at the frame
  }
}

// The status line runs through the grid's cell area; it is drawn again
// whenever the cells are.
TEST(WindowLeftovers, StatusLineStaysWhole) {
  const std::string status = " Averaging Percentage " + std::string(3, ' ') +
                             " STANDARD EQUIVALENTS                         ";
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

// In the compressed layout row 20 is a student row: a class load shows the
// status line there, and redrawing the cells shows that student's grades again
// instead of putting the line back over them.
TEST(WindowLeftovers, CompressedGridRedrawsItsRowTwentyAsAStudentRow) {
  TestApp t;
  class_with_grades(t);
  t.keys({KEY_F5, KEY_F3, KEY_ENTER});  // the class loaded again, compressed
  EXPECT_NE(t.row_text(20).find("Averaging"), std::string::npos);
  grid::draw_cells(t.app);
  EXPECT_EQ(t.row_text(20).find("Averaging"), std::string::npos);
  EXPECT_EQ(t.text_at(20, 7, 2), "88");  // student 18's first grade
}
