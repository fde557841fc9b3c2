/*
 * Tests the text-screen drawing layer by calling its functions on an app that has not been started
 * and reading characters, attributes and cursor back from the 80 by 25 buffer. The lower-level
 * tests cover writing, clearing, the origin and the video mode; later ones cover the message line,
 * boxes, windows and menu lists built for the user. Cursor, write origin and current attribute are
 * state shared between calls, so many tests also check what a call leaves behind. Several first
 * paint the buffer with a marker character, so that cells a call should not touch can be told from
 * those it blanked.
 */
#include <gtest/gtest.h>

#include <string>

#include "screen/menu_list.h"
#include "screen/message_line.h"
#include "screen/screen_services.h"
#include "screen/screen_state.h"
#include "screen/window.h"
#include "support/test_app.h"

using testing_support::TestApp;

namespace {

// A fresh program that has not started: an empty screen to draw on.
struct Screen : ::testing::Test {
  TestApp t;
  // A reference into t, so t has to stay declared first: members are initialised in the order of
  // declaration.
  App& app = t.app;

  void fill(char ch, std::uint8_t attr) {
    for (auto& row : app.screen.buffer.cells) {
      for (auto& cell : row) cell = {static_cast<std::uint8_t>(ch), attr};
    }
  }
  int count(char ch) const {
    int n = 0;
    for (const auto& row : app.screen.buffer.cells) {
      for (const auto& cell : row) n += cell.ch == static_cast<std::uint8_t>(ch);
    }
    return n;
  }
};

// Each call with an attribute uses it for its own text and then leaves normal (7) as current. That
// is why B and E come out as 7 although bright was set before the first call and again before the
// blinking text.
TEST_F(Screen, AttributeSettersFallBackToNormalNotToThePreviousAttribute) {
  app.screen.current_attr = screen::ATTR_BRIGHT;
  screen::set_cursor(app, 3, 10);
  screen::put_char_attr(app, screen::ATTR_REVERSE, 'A');
  screen::put_char(app, 'B');
  app.screen.current_attr = screen::ATTR_BRIGHT;
  screen::put_text_attr(app, screen::ATTR_BLINK, "CD");
  screen::put_text(app, "E");
  EXPECT_EQ(t.text_at(3, 10, 5), "ABCDE");
  const std::uint8_t expected[] = {112, 7, 135, 135, 7};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(t.attr_at(3, 10 + i), expected[i]) << "column " << 10 + i;
}

TEST_F(Screen, PutTwoDigitsWritesAtTheOriginWithABlankBeforeOneDigit) {
  const struct {
    int n;
    const char* text;
  } cases[] = {{0, " 0"}, {5, " 5"}, {9, " 9"}, {10, "10"}, {64, "64"}, {99, "99"}};
  for (const auto& c : cases) {
    // Origin and cursor are set to different places to show that the digits go to the origin. The
    // cursor ends just after them, at column 32.
    screen::set_origin(app, 7, 30);
    screen::set_cursor(app, 1, 1);
    screen::put_two_digits(app, c.n, screen::ATTR_REVERSE);
    EXPECT_EQ(t.text_at(7, 30, 2), c.text) << c.n;
    EXPECT_EQ(t.attr_at(7, 30), 112);
    EXPECT_EQ(t.attr_at(7, 31), 112);
    EXPECT_EQ(t.cursor_col(), 32);
    EXPECT_EQ(app.screen.current_attr, 7);
  }
}

// Both corners are inclusive: rows 10 to 20 and columns 26 to 77 make 11 by 52 cells. Each row is
// read from column 25 to 78, which takes in one untouched X on either side.
TEST_F(Screen, ClearRectBlanksExactlyTheRectangleAndLeavesTheCursor) {
  fill('X', screen::ATTR_REVERSE);
  screen::set_cursor(app, 2, 3);
  screen::clear_rect(app, 10, 26, 20, 77);
  EXPECT_EQ(count(' '), 11 * 52);
  for (int r = 10; r <= 20; ++r) {
    EXPECT_EQ(t.text_at(r, 25, 54), "X" + std::string(52, ' ') + "X") << "row " << r;
    EXPECT_EQ(t.attr_at(r, 26), 7);
    EXPECT_EQ(t.attr_at(r, 77), 7);
  }
  EXPECT_EQ(t.text_at(9, 26, 1), "X");
  EXPECT_EQ(t.text_at(21, 77, 1), "X");
  EXPECT_EQ(t.cursor_row(), 2);
  EXPECT_EQ(t.cursor_col(), 3);
}

TEST_F(Screen, ClearScreenFillsEveryCellAndKeepsTheCursor) {
  fill('X', screen::ATTR_BLINK);
  screen::set_cursor(app, 12, 40);
  screen::clear_screen(app);
  // The count covers the whole screen, so no X can remain, and the corner cells show that the
  // blinking attribute is gone too.
  EXPECT_EQ(count(' '), 80 * 25);
  EXPECT_EQ(t.attr_at(0, 0), 7);
  EXPECT_EQ(t.attr_at(24, 79), 7);
  EXPECT_EQ(t.cursor_row(), 12);
  EXPECT_EQ(t.cursor_col(), 40);
}

TEST_F(Screen, TextNeverWrapsAndWritesPastTheRightEdgeAreDropped) {
  // Five letters from column 75 fill the row exactly and leave the cursor at 80, off the screen.
  // Further text still moves it, to 83, but draws nothing and does not spill onto row 5.
  screen::set_cursor(app, 4, 75);
  screen::put_text(app, "ABCDE");
  EXPECT_EQ(t.text_at(4, 75, 5), "ABCDE");
  EXPECT_EQ(t.cursor_row(), 4);
  EXPECT_EQ(t.cursor_col(), 80);
  screen::put_text(app, "FGH");
  EXPECT_EQ(t.cursor_col(), 83);
  EXPECT_EQ(t.row_text(5), std::string(80, ' '));
  EXPECT_EQ(count('F') + count('G') + count('H'), 0);
  // Far outside the screen in every direction: nothing is drawn.
  for (const auto& [row, col] : {std::pair{-1, 0}, {25, 0}, {0, -5}, {200, 200}}) {
    screen::set_cursor(app, row, col);
    screen::put_text(app, "Z");
  }
  screen::clear_rect(app, -3, -3, 30, 90);  // clipped, no fault
  EXPECT_EQ(count('Z'), 0);
}

TEST_F(Screen, OriginMovesAreRelativeToTheWriteOrigin) {
  screen::set_origin(app, 6, 20);
  screen::set_cursor(app, 1, 1);
  EXPECT_EQ(app.screen.origin_row, 6);  // set_cursor leaves the origin alone
  // Offsets may be negative: from origin (6, 20), a move of (2, -3) lands on (8, 17). Only
  // move_home ignores the origin and goes to (0, 0).
  screen::move_from_origin(app, 2, -3);
  EXPECT_EQ(t.cursor_row(), 8);
  EXPECT_EQ(t.cursor_col(), 17);
  screen::move_to_origin(app);
  EXPECT_EQ(t.cursor_row(), 6);
  EXPECT_EQ(t.cursor_col(), 20);
  screen::move_home(app);
  EXPECT_EQ(t.cursor_row(), 0);
  EXPECT_EQ(t.cursor_col(), 0);
}

TEST_F(Screen, CursorShapeAndFillAttributeFollowTheVideoMode) {
  const struct {
    std::uint8_t mode;
    screen::CursorShape shown;   // after show_cursor
    screen::CursorShape hidden;  // after hide_cursor
    std::uint8_t fill;
  } cases[] = {
      {3, {6, 7}, {15, 0}, 7},    // colour text
      {2, {6, 7}, {15, 0}, 7},    // colour text, other mode below 4
      {7, {12, 13}, {15, 0}, 7},  // monochrome text
      {4, {1, 2}, {1, 2}, 0},     // graphics: the cursor operations do nothing
      {0x13, {1, 2}, {1, 2}, 0},
  };
  for (const auto& c : cases) {
    TestApp fresh;
    fresh.terminal.video.mode = c.mode;
    // Has to follow the change of mode, because the fill attribute checked next is derived from
    // it.
    screen::read_video_state(fresh.app);
    EXPECT_EQ(fresh.app.screen.fill_attr, c.fill) << int(c.mode);
    // {1, 2} is a shape that neither show_cursor nor hide_cursor sets, so finding it afterwards
    // proves the call did nothing. It is put back before the second call so that each is judged
    // alone.
    fresh.app.screen.buffer.cursor_shape = {1, 2};
    screen::show_cursor(fresh.app);
    EXPECT_EQ(fresh.app.screen.buffer.cursor_shape, c.shown) << int(c.mode);
    fresh.app.screen.buffer.cursor_shape = {1, 2};
    screen::hide_cursor(fresh.app);
    EXPECT_EQ(fresh.app.screen.buffer.cursor_shape, c.hidden) << int(c.mode);
    // A marked cell shows that clear_screen fills with the mode's attribute: 7 in text modes, 0 in
    // graphics modes.
    fresh.app.screen.buffer.cells[3][3] = {'X', 112};
    screen::clear_screen(fresh.app);
    EXPECT_EQ(fresh.app.screen.buffer.cells[3][3], (screen::Cell{' ', c.fill})) << int(c.mode);
  }
}

TEST_F(Screen, PresentHandsTheBufferToTheTerminal) {
  const int before = t.terminal.presents;
  screen::present(app);
  EXPECT_EQ(t.terminal.presents, before + 1);
}

TEST_F(Screen, MessagesBlinkFromColumnFourAndReplaceTheWholeLine) {
  fill('X', screen::ATTR_REVERSE);
  // The longer message goes first, so any L left behind would show that the shorter one did not
  // clear the line. The line is 48 columns wide: 4 blanks, 30 letters in columns 4 to 33, and 14
  // blanks.
  screen::show_message(app, std::string(40, 'L').c_str());
  screen::show_message(app, std::string(30, 'S').c_str());
  EXPECT_EQ(t.text_at(0, 0, 48), "    " + std::string(30, 'S') + std::string(14, ' '));
  EXPECT_EQ(t.attr_at(0, 3), 7);
  EXPECT_EQ(t.attr_at(0, 4), 135);
  EXPECT_EQ(t.attr_at(0, 33), 135);
  EXPECT_EQ(t.attr_at(0, 34), 7);
  EXPECT_EQ(t.attr_at(0, 47), 7);
  EXPECT_EQ(t.text_at(0, 48, 32), std::string(32, 'X'));  // not part of the message line
  EXPECT_EQ(t.cursor_col(), 34);
  EXPECT_EQ(app.screen.current_attr, 7);

  screen::clear_message(app);
  EXPECT_EQ(t.text_at(0, 0, 48), std::string(48, ' '));
  EXPECT_EQ(t.attr_at(0, 4), 7);
  EXPECT_EQ(t.text_at(0, 48, 1), "X");
  EXPECT_EQ(t.cursor_row(), 0);
  // Clearing a message moves the cursor to the end of the message line, unlike clear_rect and
  // clear_screen, which leave it where it was.
  EXPECT_EQ(t.cursor_col(), 48);
}

TEST_F(Screen, DrawBoxCoversHeightRowsAndWidthPlusOneColumns) {
  fill('.', screen::ATTR_NORMAL);
  // The arguments are top, left, height and width, but the right edge stands at left plus width:
  // rows 2 to 5 and columns 10 to 15, six columns for a width of 5. The dots inside survive, since
  // the box draws its border alone.
  screen::draw_box(app, 2, 10, 4, 5);
  const std::string top = "\xDA\xC4\xC4\xC4\xC4\xBF";
  const std::string side = "\xB3....\xB3";
  const std::string bottom = "\xC0\xC4\xC4\xC4\xC4\xD9";
  EXPECT_EQ(t.text_at(1, 9, 8), "........");
  EXPECT_EQ(t.text_at(2, 9, 8), "." + top + ".");
  EXPECT_EQ(t.text_at(3, 9, 8), "." + side + ".");
  EXPECT_EQ(t.text_at(4, 9, 8), "." + side + ".");
  EXPECT_EQ(t.text_at(5, 9, 8), "." + bottom + ".");
  EXPECT_EQ(t.text_at(6, 9, 8), "........");
}

TEST_F(Screen, DrawBoxUsesTheCurrentAttribute) {
  app.screen.current_attr = screen::ATTR_BRIGHT;
  screen::draw_box(app, 2, 10, 3, 4);
  for (const auto& [r, c] :
       {std::pair{2, 10}, {2, 12}, {2, 14}, {3, 10}, {3, 14}, {4, 10}, {4, 14}}) {
    EXPECT_EQ(t.attr_at(r, c), 15) << r << "," << c;
  }
}

TEST_F(Screen, HelpWindowClearsBoxesAndTitlesItsArea) {
  fill('X', screen::ATTR_REVERSE);
  // The bottom argument is one past the last row drawn: the frame covers rows 9 to 21 and row 22
  // keeps its X. One extra column is cleared on each side, so columns 24 and 79 are blank around a
  // frame in columns 25 to 78.
  screen::draw_window(app, 9, 25, 22, 78, screen::TITLE_HELP);
  EXPECT_EQ(t.text_at(8, 24, 56), std::string(56, 'X'));
  EXPECT_EQ(t.text_at(9, 23, 57), "X " + std::string("\xDA") + std::string(52, '\xC4') + "\xBF ");
  EXPECT_EQ(t.text_at(10, 23, 57),
            "X \xB3" + std::string("                    HELP") + std::string(28, ' ') + "\xB3 ");
  for (int r = 11; r <= 20; ++r) {
    EXPECT_EQ(t.text_at(r, 23, 57), "X \xB3" + std::string(52, ' ') + "\xB3 ") << "row " << r;
  }
  EXPECT_EQ(t.text_at(21, 23, 57), "X \xC0" + std::string(52, '\xC4') + "\xD9 ");
  EXPECT_EQ(t.text_at(22, 24, 56), std::string(56, 'X'));
  EXPECT_EQ(t.attr_at(9, 24), 7);
  EXPECT_EQ(t.attr_at(21, 79), 7);
  // The title starts at column 26 with 20 blanks, which puts the H of HELP here.
  EXPECT_EQ(t.attr_at(10, 46), 7);
}

TEST_F(Screen, WindowTitlesStandInsideTheTopLeftCorner) {
  const struct {
    int title;
    int top, left, bottom, right;
    const char* text;
  } cases[] = {
      {screen::TITLE_SELECT_CLASS, 7, 50, 22, 78, "       SELECT CLASS"},
      {screen::TITLE_UTILITIES, 5, 27, 22, 78, "                  UTILITIES "},
      {screen::TITLE_PRINT_REPORTS, 5, 27, 22, 60, "       PRINT REPORTS"},
      {screen::TITLE_HELP, 9, 25, 22, 78, "                    HELP"},
      {screen::TITLE_SELECT_ENTRY_TABLE, 5, 27, 18, 78, "       SELECT ENTRY TABLE"},
      {screen::TITLE_AVERAGING, 5, 27, 18, 78, "                   AVERAGING"},
  };
  for (const auto& c : cases) {
    // Repainted for each case because the windows overlap, and blanks left by the previous one
    // would hide a missing clear.
    fill('X', screen::ATTR_NORMAL);
    screen::draw_window(app, c.top, c.left, c.bottom, c.right, c.title);
    const std::string title = c.text;
    // The blanks before the words are part of the title text, which starts right at the inner
    // corner. The extra blank compared after it catches a title that runs on.
    EXPECT_EQ(t.text_at(c.top + 1, c.left + 1, static_cast<int>(title.size()) + 1), title + " ")
        << c.title;
    EXPECT_EQ(t.text_at(c.bottom - 1, c.left, 1), "\xC0") << c.title;
    EXPECT_EQ(t.text_at(c.bottom - 1, c.right, 1), "\xD9") << c.title;
    EXPECT_EQ(t.text_at(c.bottom, c.left, 1), "X") << c.title;  // the bottom row is not touched
    EXPECT_EQ(t.text_at(c.top, c.left - 1, 1), " ") << c.title;
    EXPECT_EQ(t.text_at(c.top, c.right + 1, 1), " ") << c.title;
  }
}

TEST_F(Screen, MenuListHighlightsOnlyTheSelectedItem) {
  const char* const items[] = {" ONE ", " TWO ", " THREE "};
  // The arguments after the items are their count and the selected index, counted from 0. Items
  // are drawn from row 8, column 28, and the highlight is as wide as the item's own text, blanks
  // included.
  screen::draw_menu_list(app, items, 3, 1);
  for (int i = 0; i < 3; ++i) {
    const std::string text = items[i];
    EXPECT_EQ(t.text_at(8 + i, 28, static_cast<int>(text.size())), text);
    for (int c = 28; c < 28 + static_cast<int>(text.size()); ++c) {
      EXPECT_EQ(t.attr_at(8 + i, c), i == 1 ? 112 : 7) << "item " << i << " column " << c;
    }
  }
  EXPECT_EQ(app.screen.current_attr, 7);
}

}  // namespace
