/*
 * Checks the help window as it stands on the screen. PAGES holds the expected text, expect_page
 * compares one page with the inside of the box and expect_frame checks the border around it. The
 * tests open the help with F1, turn pages with the space bar and then check which page shows after
 * other keys, after Esc and after another window was opened over it. Pages are numbered from 0
 * here but from 1 in failure messages.
 */
#include "shell/help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "averaging/averaging_settings.h"
#include "screen/screen_services.h"
#include "shell/handler_stack.h"
#include "support/test_app.h"

using testing_support::TestApp;

namespace {

// Each page needs eight lines, a heading and seven more, because expect_page reads that many
// without checking. No line may be longer than 51 characters.
const std::vector<std::vector<std::string>> PAGES = {
    {
        "              FUNCTION KEYS",
        " F1: Help                  F2: Utilities",
        " F3: Select Class          F4: Print",
        " F5: Normal/Cpssd Format   F6: Set Averages",
        " F7: Display Averages      F8: Select Name/Code",
        " F9: Find Make Up Grade    F10: Not Used",
        " ESC: Quit or Abort       <return>: Select",
        " Star(*): Find Makeup      X: Excused Grade",
    },
    {
        "              CONTROL KEYS",
        " Ctrl F: Go to FIRST assignment",
        " Ctrl L: Go to LAST assignment",
        " Ctrl T: Find the TOP grade",
        " Ctrl B: Find the BOTTOM grade",
        " Ctrl E: Find a grade entry ERROR",
        std::string(51, ' '),
        std::string(42, ' '),
    },
    {
        "               CURSOR KEYS",
        " Cursor keys allow you to move to any location",
        " on the screen.  The arrow keys move one location",
        " in the direction pointed.  HOME and END keys move",
        " one page left or right.  PgUp and PgDn keys move",
        " one page up or down.  Move to left of the screen",
        " to enter student names or top of screen to enter",
        " assignments or top-left to enter class name.",
    },
    {
        "               MORE KEYS",
        " Ctrl Z: Undo              Ctrl Y: Redo",
        " Ctrl R: Change history    Ctrl G: Statistics",
        " Ctrl D: Fill blank cells  Ctrl N: Find a student",
        " Ctrl O: Class options     Ctrl W: Withdraw/return",
        " Ctrl K: Curve assignment",
        " ESC then 1..9 or 0: F1..F9 or F10",
        " A TITLE THAT STARTS WITH * ENDS A TERM",
    },
};
const std::string PROMPT = "         PRESS SPACE BAR FOR MORE HELP";

struct Help : ::testing::Test {
  TestApp t;
  void SetUp() override { t.start(); }

  // Rows 10..20 inside the box, columns 26..77, text and attributes.
  void expect_page(int page) {
    const std::vector<std::string>& lines = PAGES[page];
    const auto expect_row = [&](int row, const std::string& text, std::uint8_t attr) {
      // One blank, the text and 51 - size blanks make 52 columns, 26 to 77. A longer text would
      // wrap the unsigned subtraction to a huge count.
      const std::string padded = " " + text + std::string(51 - text.size(), ' ');
      EXPECT_EQ(t.text_at(row, 26, 52), padded) << "page " << page + 1 << " row " << row;
      for (int c = 27; c < 27 + static_cast<int>(text.size()); ++c) {
        // ASSERT_EQ leaves only this lambda, so after one wrong attribute the remaining rows are
        // still compared.
        ASSERT_EQ(t.attr_at(row, c), attr) << "page " << page + 1 << " row " << row << " col " << c;
      }
    };
    expect_row(10, lines[0], 15);
    expect_row(11, "", 7);
    for (int line = 1; line < 8; ++line) expect_row(11 + line, lines[line], 7);
    expect_row(19, "", 7);
    expect_row(20, PROMPT, 7);
  }
  void expect_frame() {
    // 1 + 1 + 52 + 1 + 1 = 56 columns: the border and its corners with a blank on either side.
    EXPECT_EQ(t.text_at(9, 24, 56), " \xDA" + std::string(52, '\xC4') + "\xBF ");
    for (int r = 10; r <= 20; ++r) {
      EXPECT_EQ(t.text_at(r, 24, 2), " \xB3") << r;
      EXPECT_EQ(t.text_at(r, 78, 2), "\xB3 ") << r;
    }
    EXPECT_EQ(t.text_at(21, 24, 56), " \xC0" + std::string(52, '\xC4') + "\xD9 ");
  }
};

TEST_F(Help, OpensAtPageOneInItsWindow) {
  t.keys({KEY_F1});
  EXPECT_EQ(t.active(), shell::help_handler);
  expect_frame();
  expect_page(0);  // the page's clear also took the window title away
}

TEST_F(Help, SpaceCyclesThePages) {
  t.keys({KEY_F1});
  // The fourth space wraps from the last page to the first, and the fifth shows that the cycle
  // goes on.
  for (const int page : {1, 2, 3, 0, 1}) {
    t.keys({' '});
    expect_page(page);
    expect_frame();
  }
}

TEST_F(Help, OtherKeysRedrawTheSamePage) {
  // The space moves to the second page, so a key that wrongly restarted the help would be noticed.
  t.keys({KEY_F1, ' '});
  for (const KeyCode key : {KeyCode{'a'}, KEY_DOWN, KEY_ENTER, KEY_REFRESH, KEY_F9, KEY_UNKNOWN,
                            KEY_INS, KeyCode{'8'}}) {
    // The smudge lies inside the box, so expect_page passes only if the key had the page drawn
    // again.
    screen::set_cursor(t.app, 15, 30);
    screen::put_text(t.app, "SMUDGE");
    t.keys({key});
    EXPECT_EQ(t.active(), shell::help_handler) << int(key);
    expect_page(1);
  }
}

TEST_F(Help, EscClosesItAndReopeningStartsAtPageOne) {
  // Three spaces reach the last page; F1 after Esc must not resume there.
  t.keys({KEY_F1, ' ', ' ', ' ', KEY_ESC});
  EXPECT_TRUE(t.at_grid());
  t.keys({KEY_F1});
  expect_page(0);
}

TEST_F(Help, AWindowOpenedOverItReopensItAtPageOne) {
  t.keys({KEY_F1, ' ', KEY_F6});
  EXPECT_EQ(t.active(), averaging::averaging_menu_handler);
  // Unlike F2, F3 and F4, F6 leaves the help on the stack. Esc then runs the help's opener again,
  // which starts at page one, so the second page is forgotten.
  EXPECT_TRUE(shell::is_open(t.app, shell::help_handler));
  t.keys({KEY_ESC});
  EXPECT_EQ(t.active(), shell::help_handler);
  expect_page(0);
}

}  // namespace
