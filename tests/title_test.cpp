#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/grid_navigation.h"
#include "shell/handler_stack.h"
#include "shell/main_loop.h"
#include "shell/shell_state.h"
#include "shell/title_screen.h"
#include "support/test_app.h"

using testing_support::TestApp;

namespace {

TEST(Title, ShowsBannerTitleLineAndPrompt) {
  TestApp t;
  t.terminal.push({'x', 0x2D});
  shell::show_title(t.app);

  EXPECT_EQ(t.row_text(1), std::string(80, ' '));
  for (int row = 2; row <= 8; ++row) {
    const std::string text = t.row_text(row);
    EXPECT_EQ(text.substr(0, 15), std::string(15, ' ')) << row;
    EXPECT_NE(text[15], ' ') << "row " << row << " starts at column 15";
    const std::size_t last = text.find_last_not_of(' ');
    EXPECT_LE(last, 15u + 48u) << "row " << row << " is at most 49 wide";
    // Block letters drawn with their own characters, left to right.
    std::string letters;
    for (char c : text) {
      if (c != ' ' && (letters.empty() || letters.back() != c)) letters.push_back(c);
    }
    EXPECT_EQ(letters, "KORVA") << "row " << row;
    for (int c = 0; c < 80; ++c) ASSERT_EQ(t.attr_at(row, c), 7) << row << "," << c;
  }
  EXPECT_EQ(t.row_text(9), std::string(80, ' '));
  EXPECT_EQ(t.row_text(10),
            std::string(27, ' ') + "THE KORVA GRADEBOOK  V2.42" + std::string(27, ' '));
  EXPECT_EQ(t.attr_at(10, 27), 7);
  EXPECT_EQ(t.text_at(0, 0, 48), "    PRESS ANY KEY" + std::string(31, ' '));
  for (int c = 4; c < 17; ++c) EXPECT_EQ(t.attr_at(0, c), 135) << c;
  EXPECT_EQ(t.attr_at(0, 3), 7);
  for (int row = 11; row < 25; ++row) EXPECT_EQ(t.row_text(row), std::string(80, ' ')) << row;
  EXPECT_EQ(t.terminal.presents, 1);  // shown before the wait
}

TEST(Title, AnyKeyEndsItAndOnlyOneKeyIsTaken) {
  const RawKey keys[] = {
      {'x', 0x2D},
      {KEY_ESC, 0x01},
      {KEY_ENTER, 0x1C},
      {0, 0x3B} /* F1 */,
      {0, 0x68} /* Alt-F1: no code of its own */,
      {0, 0} /* nothing at all */,
  };
  for (const RawKey key : keys) {
    TestApp t;
    t.terminal.push(key);
    t.terminal.push({'z', 0x2C});
    shell::start_stack(t.app, grid::grid_handler);  // as start-up does first
    shell::show_title(t.app);
    EXPECT_FALSE(t.terminal.empty()) << int(key.ascii) << "/" << int(key.scan);
    EXPECT_TRUE(t.at_grid());  // the key opened nothing
  }
}

TEST(Title, StartUpShowsItBeforeTheGrid) {
  TestApp t;
  t.terminal.push({0, 0x44});  // the one key for the title screen
  t.terminal.push({'z', 0x2C});
  shell::start(t.app);
  EXPECT_FALSE(t.terminal.empty());  // start-up read one key only
  EXPECT_EQ(t.terminal.messages.front(), "PRESS ANY KEY");
  EXPECT_EQ(t.screen_text().find("THE KORVA GRADEBOOK"),
            std::string::npos);  // the grid replaced it
  EXPECT_TRUE(t.at_grid());
  shell::reopen_current(t.app);  // a reopen at the bottom finds the grid too
  EXPECT_TRUE(t.at_grid());
  EXPECT_TRUE(t.app.shell.data_started);
}

}  // namespace

namespace {

// The start-up work runs with the title already on the terminal, and a key
// pressed meanwhile ends the title after it.
TEST(Title, TheStartUpWorkRunsWhileTheShownTitleWaits) {
  TestApp t;
  t.terminal.keys_arrive_together = true;  // the key was pressed early
  std::vector<std::string> shown_during_work;
  bool key_still_waiting = false;
  t.app.shell.while_title_waits = [&] {
    shown_during_work = t.terminal.messages;
    key_still_waiting = !t.terminal.empty();
    t.app.shell.background_outcome = [] {
      return std::optional<std::string>("BACKUP NOT MADE: Too little free disk space");
    };
  };
  t.start();
  EXPECT_EQ(shown_during_work, std::vector<std::string>{"PRESS ANY KEY"});
  EXPECT_TRUE(key_still_waiting);
  EXPECT_TRUE(t.terminal.empty());
  EXPECT_TRUE(t.at_grid());
  EXPECT_EQ(t.text_at(0, 4, 43), "BACKUP NOT MADE: Too little free disk space");
}

}  // namespace
