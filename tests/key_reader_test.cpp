#include "shell/key_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "grid/grid_drawing.h"
#include "screen/screen_state.h"
#include "shell/handler_stack.h"
#include "shell/help.h"
#include "shell/main_loop.h"
#include "storage/storage_state.h"
#include "support/test_app.h"
#include "undo/step_recorder.h"

using testing_support::TestApp;

namespace {

// An ASCII value of 0 marks an extended key, so the scan code alone decides: {0, 0x48} is KEY_UP.
// A scan code outside the map, 0x00 and 0xFF included, must still give an answer, KEY_UNKNOWN.
TEST(KeyCodeOf, ExtendedKeysMapByScanCode) {
  const struct {
    std::uint8_t scan;
    KeyCode code;
  } cases[] = {
      {0x48, KEY_UP},
      {0x50, KEY_DOWN},
      {0x4B, KEY_LEFT},
      {0x4D, KEY_RIGHT},
      {0x47, KEY_HOME},
      {0x4F, KEY_END},
      {0x49, KEY_PGUP},
      {0x51, KEY_PGDN},
      {0x77, KEY_CTRL_HOME},
      {0x75, KEY_CTRL_END},
      {0x52, KEY_INS},
      {0x53, KEY_DEL},
      {0x73, KEY_CTRL_LEFT},
      {0x74, KEY_CTRL_RIGHT},
      {0x3B, KEY_F1},
      {0x3C, KEY_F2},
      {0x3D, KEY_F3},
      {0x3E, KEY_F4},
      {0x3F, KEY_F5},
      {0x40, KEY_F6},
      {0x41, KEY_F7},
      {0x42, KEY_F8},
      {0x43, KEY_F9},
      {0x44, KEY_F10},
      // not in the map: Shift-F1, Alt-F1, Alt-A, Esc's own scan code, nothing
      {0x54, KEY_UNKNOWN},
      {0x68, KEY_UNKNOWN},
      {0x1E, KEY_UNKNOWN},
      {0x01, KEY_UNKNOWN},
      {0x00, KEY_UNKNOWN},
      {0xFF, KEY_UNKNOWN},
  };
  for (const auto& c : cases) {
    // The scan code is streamed as an int because a std::uint8_t would print as a character.
    EXPECT_EQ(shell::key_code_of({0, c.scan}), c.code) << "scan " << int(c.scan);
  }
}

// The numbers matter, not just the names, since key_code_of returns a nonzero ASCII value
// unchanged: a typed 0x1C is KEY_RIGHT only because KEY_RIGHT is 0x1C. KEY_F10 and KEY_REFRESH
// share 0xDB, so no handler can tell them apart and a switch cannot list both.
TEST(KeyCodeOf, TheMappedCodesHaveTheirFixedKeyCodes) {
  const struct {
    KeyCode code;
    int value;
  } cases[] = {
      {KEY_RIGHT, 0x1C},     {KEY_LEFT, 0x1D},       {KEY_UP, 0x1E},      {KEY_DOWN, 0x1F},
      {KEY_HOME, 0xC8},      {KEY_END, 0xC9},        {KEY_PGUP, 0xCA},    {KEY_PGDN, 0xCB},
      {KEY_CTRL_HOME, 0xCC}, {KEY_CTRL_END, 0xCD},   {KEY_INS, 0xCE},     {KEY_DEL, 0xCF},
      {KEY_CTRL_LEFT, 0xD1}, {KEY_CTRL_RIGHT, 0xD0}, {KEY_F1, 0xD2},      {KEY_F8, 0xD9},
      {KEY_F9, 0xDA},        {KEY_F10, 0xDB},        {KEY_REFRESH, 0xDB}, {KEY_UNKNOWN, 0xFF},
      {KEY_BACKSPACE, 8},    {KEY_ENTER, 13},        {KEY_ESC, 27},       {KEY_CTRL_B, 2},
      {KEY_CTRL_E, 5},       {KEY_CTRL_F, 6},        {KEY_CTRL_L, 12},    {KEY_CTRL_T, 20},
  };
  for (const auto& c : cases) EXPECT_EQ(int(c.code), c.value);
}

// The scan code counts only when the ASCII value is 0. So {200, 0} is KEY_HOME, because 200 is
// 0xC8, and {255, 0} coincides with KEY_UNKNOWN.
TEST(KeyCodeOf, AnAsciiValueIsTheKeyCodeWhateverTheScanCode) {
  const struct {
    RawKey raw;
    KeyCode code;
  } cases[] = {
      {{'a', 0x1E}, 'a'},         {{'8', 0x09}, '8'},
      {{'8', 0x48}, '8'},          // scan code of Up: still the typed character
      {{0x1C, 0x2B}, KEY_RIGHT},   // Ctrl-\ acts as Right
      {{0x1D, 0x1B}, KEY_LEFT},    // Ctrl-]
      {{0x1E, 0x07}, KEY_UP},      // Ctrl-^
      {{0x1F, 0x0C}, KEY_DOWN},    // Ctrl-_
      {{8, 0x23}, KEY_BACKSPACE},  // Ctrl-H
      {{13, 0x32}, KEY_ENTER},     // Ctrl-M
      {{27, 0x1A}, KEY_ESC},       // Ctrl-[
      {{200, 0}, KEY_HOME},        // Alt+keypad characters 200..219 are the mapped keys
      {{207, 0}, KEY_DEL},        {{210, 0}, KEY_F1},
      {{219, 0}, KEY_REFRESH},    {{255, 0}, KEY_UNKNOWN},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shell::key_code_of(c.raw), c.code) << int(c.raw.ascii) << "/" << int(c.raw.scan);
  }
}

TEST(KeyCodeOf, NeverAnswersTheNeutralKey) {
  // The counters are ints because a std::uint8_t would wrap from 255 to 0 and the loop would not
  // end.
  for (int ascii = 0; ascii <= 255; ++ascii) {
    for (int scan = 0; scan <= 255; ++scan) {
      const KeyCode code =
          shell::key_code_of({static_cast<std::uint8_t>(ascii), static_cast<std::uint8_t>(scan)});
      // A fatal assertion stops at the first bad pair instead of reporting up to 65536 of them.
      ASSERT_NE(code, KEY_NONE) << ascii << "/" << scan;
      if (ascii != 0) {
        ASSERT_EQ(code, ascii);
      }
    }
  }
}

TEST(ReadKey, PresentsTheScreenBeforeWaiting) {
  TestApp t;
  t.terminal.push({0, 0x3B});
  // Counted just before the call, so the difference is what read_key alone presented.
  const int before = t.terminal.presents;
  EXPECT_EQ(shell::read_key(t.app), KEY_F1);
  EXPECT_EQ(t.terminal.presents, before + 1);
  // With the script used up, a read ends in an exception instead of waiting forever.
  EXPECT_THROW(shell::read_key(t.app), screen::InputClosed);
}

TEST(PollKey, AnswersAWaitingKeyWithoutBlocking) {
  TestApp t;
  // No key waiting is an empty optional, not a key code such as KEY_NONE.
  EXPECT_FALSE(shell::poll_key(t.app).has_value());
  t.terminal.polled_keys.push_back({27, 0x01});
  // Polled keys go through the same mapping as read ones, so scan code 0x44 comes out as KEY_F10.
  t.terminal.polled_keys.push_back({0, 0x44});
  EXPECT_EQ(shell::poll_key(t.app), std::optional<KeyCode>(KEY_ESC));
  EXPECT_EQ(shell::poll_key(t.app), std::optional<KeyCode>(KEY_F10));
  EXPECT_FALSE(shell::poll_key(t.app).has_value());
}

TEST(ReadKey, ACharacterWithAMappedValueActsAsThatKey) {
  TestApp t;
  t.start();
  t.terminal.push({210, 0});  // typed with Alt and the keypad: acts as F1
  // 210 is 0xD2, the value of KEY_F1, so the handler that becomes active is the help one.
  shell::handle_key(t.app, shell::read_key(t.app));
  EXPECT_EQ(shell::active_handler(t.app), shell::help_handler);
}

}  // namespace

namespace {

// Keys typed ahead are all handled before the screen is presented once, and
// that screen is the one the last key left, dialogues that read their own
// keys included.
TEST(ReadKey, KeysTypedAheadAreHandledInFullAndPresentedOnce) {
  const std::initializer_list<testing_support::Keys> script = {
      "85", KEY_DOWN, "7", KEY_F1, KEY_ESC, KEY_RIGHT, KEY_F3, KEY_ESC, KEY_ESC, "x", "n", "9"};
  // The reference run, with the terminal's default key arrival.
  TestApp one_by_one;
  one_by_one.start();
  one_by_one.keys(script);

  TestApp ahead;
  ahead.terminal.keys_arrive_together = true;
  ahead.start();
  // Taken after start, so that presenting the first screen is not counted.
  const int before = ahead.terminal.presents;
  ahead.keys(script);
  EXPECT_EQ(ahead.terminal.presents, before);
  // read_key presents first and only then finds the script empty, which accounts for the single
  // extra presentation checked below.
  EXPECT_THROW(shell::read_key(ahead.app), screen::InputClosed);
  EXPECT_EQ(ahead.terminal.presents, before + 1);

  EXPECT_EQ(ahead.screen_text(), one_by_one.screen_text());
  EXPECT_EQ(ahead.cursor_row(), one_by_one.cursor_row());
  EXPECT_EQ(ahead.cursor_col(), one_by_one.cursor_col());
  EXPECT_EQ(ahead.app.screen.buffer.cursor_shape.hidden(),
            one_by_one.app.screen.buffer.cursor_shape.hidden());
  // A fixed value anchors the comparison: two runs that both lost keys would otherwise still agree
  // with each other.
  EXPECT_STREQ(ahead.app.storage.record.cells[1][2], "7");
  EXPECT_STREQ(ahead.app.storage.record.cells[1][1], one_by_one.app.storage.record.cells[1][1]);
}

// Keys typed while the terminal was too small were dropped: a field being
// typed at the grid goes back to what it held before its first key, so that
// no half of an edit stays; the message says so.
TEST(ReadKey, AnEditCutShortByDroppedKeysIsPutBack) {
  TestApp t;
  t.start();
  std::memcpy(t.app.storage.record.names[1], "Ann", 3);
  std::memcpy(t.app.storage.record.headers[1].title, "Quiz", 4);
  std::memcpy(t.app.storage.record.cells[1][1], "70", 2);
  grid::redraw_grid_screen(t.app);
  undo::start_tracking(t.app);
  t.key('8');  // the first key of 85; the 5 comes while the notice is up
  EXPECT_EQ(t.text_at(5, 27, 3), "80 ");
  t.terminal.push({0, scan::SCREEN_BACK});
  t.keys({});
  EXPECT_EQ(std::string(t.app.storage.record.cells[1][1]), "70");
  EXPECT_EQ(t.text_at(5, 27, 3), "70 ");
  EXPECT_EQ(t.text_at(0, 4, 44), "KEYS WERE IGNORED: THE FIELD IS AS IT WAS   ");
  EXPECT_EQ(t.cursor_col(), 27);
  EXPECT_EQ(t.history(), "");  // nothing of the half edit is kept

  // Typed again in full, the grade is taken as usual.
  t.keys({"85", KEY_DOWN});
  EXPECT_EQ(std::string(t.app.storage.record.cells[1][1]), "85");
  // Without an edit under way there is nothing to put back.
  t.terminal.push({0, scan::SCREEN_BACK});
  t.keys({});
  EXPECT_EQ(t.text_at(0, 4, 44), std::string(44, ' '));
  EXPECT_EQ(std::string(t.app.storage.record.cells[1][1]), "85");
}

}  // namespace
