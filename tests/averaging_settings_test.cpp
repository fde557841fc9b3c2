/*
 * Checks the averaging menu opened by F6, the settings its items change, the status line that
 * reports them and the prompt for a term. Keys go through a TestApp, and the results are read both
 * from the averaging state and from the screen, since each change has to reach both. The averaging
 * mode is also followed into the diskeq file and back through a second application on the same
 * directory.
 */
#include "averaging/averaging_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "averaging/averaging_state.h"
#include "averaging/grade_values.h"
#include "averaging/term_prompt.h"
#include "averaging_test_class.h"
#include "screen/screen_services.h"
#include "screen/screen_state.h"
#include "shell/help.h"
#include "storage/storage_state.h"
#include "support/test_app.h"

using namespace averaging;
using testing_support::TestApp;

namespace {

// The order is the menu's own: entry i is drawn on row 8 + i, and choose takes the same index, so
// 4 is the term prompt and 5 and 6 are the two modes.
const char* const ITEMS[] = {
    " SELECT STANDARD EQUIVALENTS FOR DISK ",
    " SET/SELECT CUSTOMIZED EQUIVALENTS FOR DISK ",
    " RETURN TO DISK EQUIVALENTS FOR THIS CLASS ",
    " SET/SELECT CUSTOMIZED EQUIVALENTS FOR THIS CLASS ",
    " SET TERM ",
    " SELECT PERCENT AVERAGING ",
    " SELECT POINTS AVERAGING ",
};

std::string item_at(const TestApp& t, int i) {
  return t.text_at(8 + i, 28, static_cast<int>(std::string(ITEMS[i]).size()));
}

// F6 and Return on the given item, the menu's selection starting at 0.
void choose(TestApp& t, int item) {
  // The menu keeps its selection between openings, so a second call in the same application would
  // count its steps from the item chosen before.
  t.key(KEY_F6);
  for (int i = 0; i < item; ++i) t.key(KEY_DOWN);
  t.key(KEY_ENTER);
}

}  // namespace

TEST(AveragingSettings, MenuWindowAndItems) {
  TestApp t;
  t.start();
  t.key(KEY_F6);
  EXPECT_EQ(t.active(), &averaging_menu_handler);
  EXPECT_EQ(t.app.screen.buffer.cells[5][27].ch, 0xDA);
  EXPECT_EQ(t.app.screen.buffer.cells[17][78].ch, 0xD9);
  EXPECT_EQ(t.text_at(6, 28, 28), "                   AVERAGING");
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(item_at(t, i), ITEMS[i]);
    EXPECT_EQ(t.attr_at(8 + i, 28), i == 0 ? 112 : 7) << i;
  }
}

TEST(AveragingSettings, SelectionWrapsAndIsKeptBetweenOpenings) {
  TestApp t;
  t.start();
  // Up from item 0 wraps to item 6 on row 14, and Down wraps back. Two more steps up end on item
  // 5, which must still be highlighted on row 13 after the menu is closed and reopened.
  t.keys({KEY_F6, KEY_UP});
  EXPECT_EQ(t.app.averaging.menu_selection, 6);
  EXPECT_EQ(t.attr_at(14, 28), 112);
  EXPECT_EQ(t.attr_at(8, 28), 7);
  t.key(KEY_DOWN);
  EXPECT_EQ(t.app.averaging.menu_selection, 0);
  t.keys({KEY_UP, KEY_UP, KEY_ESC, KEY_F6});
  EXPECT_EQ(t.attr_at(13, 28), 112);
  EXPECT_EQ(t.attr_at(14, 28), 7);
  EXPECT_EQ(t.attr_at(8, 28), 7);
}

TEST(AveragingSettings, PointsAveragingSurvivesQuitAndRestart) {
  TestApp first;
  first.start();
  EXPECT_EQ(first.text_at(20, 5, 22), " Averaging Percentage ");
  choose(first, 6);
  EXPECT_TRUE(first.at_grid());
  EXPECT_EQ(first.app.averaging.mode, MODE_POINTS);
  EXPECT_EQ(first.text_at(20, 5, 22), " Averaging Points     ");
  EXPECT_EQ(first.attr_at(20, 5), 112);
  EXPECT_EQ(first.attr_at(20, 22), 112);
  first.keys({KEY_ESC, 'y'});
  EXPECT_EQ(first.file("diskeq")[54], 1);

  // A new application on the same directory can know the mode only from the file. Its menu starts
  // at item 0 again, as choose needs.
  TestApp second(first.dir());
  second.start();
  EXPECT_EQ(second.app.averaging.mode, MODE_POINTS);
  EXPECT_EQ(second.text_at(20, 5, 18), " Averaging Points ");
  choose(second, 5);
  EXPECT_EQ(second.app.averaging.mode, MODE_PERCENTAGE);
  EXPECT_EQ(second.app.storage.equivalents.saved_averaging_mode().get(), MODE_PERCENTAGE);
  EXPECT_EQ(second.text_at(20, 5, 22), " Averaging Percentage ");
}

TEST(AveragingSettings, ModeChangeReturnsToTheScreenBelow) {
  TestApp t;
  t.start();
  // Up wraps from the first item to the last, points averaging. Return then closes only the menu,
  // and the help below it becomes active again.
  t.keys({KEY_F1, KEY_F6, KEY_UP, KEY_ENTER});  // the menu over the help
  EXPECT_EQ(t.active(), shell::help_handler);
  EXPECT_EQ(t.app.averaging.mode, MODE_POINTS);
}

TEST(AveragingSettings, StatusLineNamesTheEquivalentsInForce) {
  // Equivalents of the class's own take precedence over customised ones for the disk, as the last
  // case shows. The labels are padded to 46 columns so that a short one wipes out a longer one
  // drawn before.
  const struct {
    int disk_customised, own;
    const char* label;
  } cases[] = {
      {0, 0, " STANDARD EQUIVALENTS                         "},
      {1, 0, " CUSTOMIZED EQUIVALENTS FOR DISK              "},
      {0, 1, " USING CUSTOMIZED GRADE EQUIVALENTS FOR CLASS "},
      {1, 1, " USING CUSTOMIZED GRADE EQUIVALENTS FOR CLASS "},
  };
  for (const auto& c : cases) {
    TestApp t;
    t.start();
    t.app.storage.equivalents.disk_customised().set(static_cast<std::int16_t>(c.disk_customised));
    t.app.storage.record.own_equivalents.set(static_cast<std::int16_t>(c.own));
    // Sets an origin away from the status line, to show that drawing the line puts it back.
    screen::set_origin(t.app, 7, 27);
    show_averaging_status(t.app);
    EXPECT_EQ(t.text_at(20, 30, 46), c.label);
    EXPECT_EQ(t.attr_at(20, 75), 112);
    EXPECT_EQ(t.cursor_row(), 7);  // back at the write origin
    EXPECT_EQ(t.cursor_col(), 27);
  }
}

TEST(AveragingSettings, TermPromptWindow) {
  TestApp t;
  t.start();
  t.app.averaging.selected_term = 4;
  choose(t, 4);
  EXPECT_EQ(t.active(), &term_prompt_handler);
  EXPECT_EQ(t.app.averaging.selected_term, 0);  // opening counts as a key
  EXPECT_EQ(t.text_at(12, 36, 28), "                   AVERAGING");
  EXPECT_EQ(t.text_at(13, 37, 37), " ENTER NUMBER 1 TO 9 TO SELECT TERM  ");
  EXPECT_EQ(t.text_at(14, 37, 32), " BLANK MEANS AVERAGE ALL GRADES ");
  EXPECT_EQ(t.text_at(15, 37, 28), " PRESS RETURN KEY TO SELECT ");
  EXPECT_EQ(t.attr_at(14, 37), 7);
  EXPECT_EQ(t.attr_at(15, 37), 112);
  EXPECT_EQ(t.cursor_row(), 13);
  // The prompt text fills columns 37 to 73, so the typed digit goes right after it.
  EXPECT_EQ(t.cursor_col(), 74);
  EXPECT_FALSE(t.app.screen.buffer.cursor_shape.hidden());
  // The averaging status line is drawn under it.
  EXPECT_EQ(t.text_at(20, 5, 22), " Averaging Percentage ");
}

TEST(AveragingSettings, TermPromptKeys) {
  // Each key replaces the whole term: 3 then 9 gives 9, not 39. A space, a 0 or an arrow key
  // clears it to 0, which is shown as a blank and means all grades.
  const struct {
    std::vector<KeyCode> keys;
    int term;
    char shown;  // at row 13, column 74 before Return
  } cases[] = {
      {{}, 0, ' '},         {{'3'}, 3, '3'},      {{'3', ' '}, 0, ' '},
      {{'3', '9'}, 9, '9'}, {{'7', '0'}, 0, ' '}, {{'2', KEY_DOWN}, 0, ' '},
  };
  for (const auto& c : cases) {
    TestApp t;
    t.start();
    choose(t, 4);
    for (KeyCode k : c.keys) t.key(k);
    EXPECT_EQ(t.app.averaging.selected_term, c.term);
    EXPECT_EQ(t.app.screen.buffer.cells[13][74].ch, c.shown);
    EXPECT_EQ(t.cursor_col(), 74);
    t.key(KEY_ENTER);
    EXPECT_TRUE(t.at_grid());
    EXPECT_EQ(t.app.averaging.selected_term, c.term);
    EXPECT_EQ(t.text_at(1, 0, 7), "CLASS: ");  // the grid is drawn again
    EXPECT_EQ(t.text_at(20, 5, 22), " Averaging Percentage ");
    EXPECT_EQ(t.attr_at(20, 5), screen::ATTR_REVERSE);
  }
}

TEST(AveragingSettings, EscapeLeavesTheTermAsTyped) {
  TestApp t;
  t.start();
  choose(t, 4);
  // The digit takes effect as it is typed, so Escape does not undo it. It goes back to the menu,
  // where Return would have gone to the grid.
  t.keys({'5', KEY_ESC});
  EXPECT_EQ(t.app.averaging.selected_term, 5);
  EXPECT_EQ(t.active(), &averaging_menu_handler);
}

TEST(AveragingSettings, LeaveToGridDropsEveryWindow) {
  TestApp t;
  t.start();
  // Opens two windows, one over the other, so that closing only the top one would fail.
  t.keys({KEY_F1, KEY_F6});
  leave_to_grid(t.app);
  EXPECT_TRUE(t.at_grid());
  EXPECT_EQ(t.text_at(20, 30, 22), " STANDARD EQUIVALENTS ");
}
