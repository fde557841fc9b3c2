/*
 * Takes the program through its ways out: Esc with Yes or No, a save that fails, and a terminal
 * that hangs up. The Quit fixture starts the app with a few names in memory, feeds scripted keys
 * and then looks at the screen, the quit_confirmed flag and the files on disk. A Yes saves first
 * and ends the loop only if every file was written; otherwise a second question decides. The
 * hang-up tests call shell::run from the title screen instead and judge by its exit code and the
 * files.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "screen/screen_state.h"
#include "shell/handler_stack.h"
#include "shell/help.h"
#include "shell/main_loop.h"
#include "shell/shell_state.h"
#include "storage/storage_state.h"
#include "support/test_app.h"

using testing_support::TestApp;

namespace {

const std::string QUESTION = "DO YOU REALLY WANT TO QUIT? (Y/N)";
const std::string QUIT_ANYWAY = "NOT ALL SAVED! QUIT ANYWAY? (Y/N)";
const std::string FAREWELL = "DON'T FORGET TO BACK UP YOUR DISK. See you later!";

struct Quit : ::testing::Test {
  TestApp t;
  void SetUp() override {
    t.start();
    // The lengths include the closing NUL: "Biology 9" is 9 characters, so 10 bytes are copied.
    // The class name goes into both the directory and names[0], as clsdir and class.1 each store
    // it.
    std::memcpy(t.app.storage.directory.entry(1), "Biology 9", 10);
    std::memcpy(t.app.storage.record.names[0], "Biology 9", 10);
    std::memcpy(t.app.storage.record.names[1], "Smith", 6);
  }
  // The question starts in column 4 and the rest of the 48 columns must be blank. It may be at
  // most 44 characters long, or the unsigned subtraction for the padding would wrap.
  void expect_asking(const std::string& question) {
    EXPECT_EQ(t.text_at(0, 0, 48), "    " + question + std::string(44 - question.size(), ' '));
    for (int c = 4; c < 4 + static_cast<int>(question.size()); ++c) {
      ASSERT_EQ(t.attr_at(0, c), 135) << c;
    }
    EXPECT_FALSE(t.app.shell.quit_confirmed);
  }
  void expect_farewell() {
    EXPECT_TRUE(t.app.shell.quit_confirmed);
    EXPECT_EQ(t.row_text(0), FAREWELL + std::string(80 - FAREWELL.size(), ' '));
    for (int c = 0; c < static_cast<int>(FAREWELL.size()); ++c) ASSERT_EQ(t.attr_at(0, c), 7);
    for (int r = 1; r < 25; ++r) EXPECT_EQ(t.row_text(r), std::string(80, ' ')) << r;
    EXPECT_FALSE(t.app.screen.buffer.cursor_shape.hidden());
  }
  void expect_nothing_written() {
    EXPECT_EQ(t.file("clsdir").size(), 0u);
    EXPECT_EQ(t.file("diskeq").size(), 0u);
    EXPECT_EQ(t.file("class.1").size(), 0u);
  }
};

TEST_F(Quit, EscAtTheGridAsksAndIgnoresOtherKeys) {
  // The script ends inside the dialogue, so the question is still up.
  t.terminal.messages.clear();
  t.keys({KEY_ESC, 'a', KEY_F1, KEY_ESC, KEY_ENTER, '1', KEY_DOWN, KEY_UNKNOWN});
  expect_asking(QUESTION);                    // the other keys were not echoed, not acted on
  // Seven keys follow the Esc, each read after a question, and the eighth question waits for a key
  // when the script runs out.
  EXPECT_EQ(t.terminal.messages.size(), 8u);  // asked again before every key read
  EXPECT_TRUE(t.at_grid());
  expect_nothing_written();
}

TEST_F(Quit, NoReturnsToTheGridAndTheLoopGoesOn) {
  for (const KeyCode no : {KeyCode{'n'}, KeyCode{'N'}}) {
    t.keys({KEY_ESC, no});
    EXPECT_FALSE(t.app.shell.quit_confirmed);
    EXPECT_EQ(t.text_at(0, 0, 48), std::string(48, ' '));
    EXPECT_EQ(t.text_at(0, 60, 20), " USE ESCAPE TO QUIT ");
    EXPECT_FALSE(t.app.screen.buffer.cursor_shape.hidden());  // the grid re-placed its cursor
    expect_nothing_written();
  }
  // Help opens only if the main loop still takes keys after the two refusals.
  t.keys({KEY_F1});
  EXPECT_EQ(shell::active_handler(t.app), shell::help_handler);
}

TEST_F(Quit, YesWritesTheThreeFilesAndSaysGoodbye) {
  for (const KeyCode yes : {KeyCode{'y'}, KeyCode{'Y'}}) {
    // A confirmed quit ends the loop, so each spelling of Yes needs an app of its own.
    TestApp fresh;
    fresh.start();
    fresh.keys({KEY_ESC, 'x', yes, 'q'});
    EXPECT_TRUE(fresh.app.shell.quit_confirmed) << yes;
    EXPECT_FALSE(fresh.terminal.empty());  // the loop ended: 'q' was never read
    EXPECT_EQ(fresh.file("clsdir").size(), 441u);
    EXPECT_EQ(fresh.file("diskeq").size(), 168u);
    EXPECT_EQ(fresh.file("class.1").size(), 17068u);
  }
  t.keys({KEY_ESC, 'y'});
  expect_farewell();
  // The explicit length keeps the NUL in the expected string; without it the string would stop
  // after "Biology 9".
  EXPECT_EQ(t.file("clsdir").substr(0, 10), std::string("Biology 9\0", 10));
  EXPECT_EQ(t.file("clsdir").substr(10), std::string(431, '\0'));
  EXPECT_EQ(t.file("class.1").substr(147, 10), std::string("Biology 9\0", 10));
  EXPECT_EQ(t.file("class.1").substr(168, 6), std::string("Smith\0", 6));
  // Two 16-bit numbers with the low byte first: 0xE8 + 3 * 256 = 1000 and 0xC0 + 3 * 256 = 960.
  EXPECT_EQ(t.file("diskeq").substr(0, 4), "\xE8\x03\xC0\x03");  // 1000, 960
}

TEST_F(Quit, AFailedWriteAsksToQuitAnywayAndNoKeepsEverything) {
  const struct {
    const char* name;
    void (*fault)(TestApp&);
  } cases[] = {
      {"full disk", [](TestApp& run) { run.data.disk_full = true; }},
      {"failed rename", [](TestApp& run) { run.data.fail_rename = true; }},
      {"files out of reach", [](TestApp& run) { run.data.fail_open = true; }},
      // clsdir and diskeq fit, the class does not
      {"class only", [](TestApp& run) { run.data.space_left = 441 + 168 + 1000; }},
  };
  for (const auto& c : cases) {
    TestApp run;
    run.start();
    std::memcpy(run.app.storage.record.names[1], "Smith", 6);
    run.terminal.messages.clear();
    c.fault(run);
    run.keys({KEY_ESC, 'y', 'x', 'n'});
    EXPECT_FALSE(run.app.shell.quit_confirmed) << c.name;
    ASSERT_GE(run.terminal.messages.size(), 2u) << c.name;
    // The last two messages belong to the reads of 'x' and 'n'; the 'x' is ignored as at the first
    // question.
    EXPECT_EQ(run.terminal.messages.end()[-1], QUIT_ANYWAY) << c.name;  // asked again after 'x'
    EXPECT_EQ(run.terminal.messages.end()[-2], QUIT_ANYWAY) << c.name;
    EXPECT_EQ(run.text_at(0, 0, 48), std::string(48, ' ')) << c.name;
    EXPECT_TRUE(run.at_grid()) << c.name;
    EXPECT_EQ(run.file("class.1").size(), 0u) << c.name;  // the old (empty) file is kept
    EXPECT_STREQ(run.app.storage.record.names[1], "Smith") << c.name;

    // The fault is mended; the next quit saves what stayed in memory.
    run.data.disk_full = run.data.fail_rename = run.data.fail_open = false;
    run.data.space_left.reset();
    run.keys({KEY_ESC, 'y'});
    EXPECT_TRUE(run.app.shell.quit_confirmed) << c.name;
    EXPECT_EQ(run.file("class.1").substr(168, 6), std::string("Smith\0", 6)) << c.name;
  }
}

TEST_F(Quit, YesToQuitAnywayEndsWithoutTheSave) {
  t.data.disk_full = true;
  t.keys({KEY_ESC, 'y', 'Y'});
  expect_farewell();
  // The second Yes does not try to save again or leave part of a file behind.
  expect_nothing_written();
}

TEST_F(Quit, AClassFileDeletedWhileCurrentAlsoAsks) {
  std::remove((t.dir() + "/class.1").c_str());
  t.keys({KEY_ESC, 'y'});
  // A class file that has vanished counts as a failed save, even though the disk takes the other
  // two files.
  expect_asking(QUIT_ANYWAY);
  EXPECT_EQ(t.file("clsdir").size(), 441u);                  // the others were written
  EXPECT_FALSE(std::ifstream(t.dir() + "/class.1").good());  // and no class file made up
}

// A plain TEST, because the Quit fixture has already started its app and run has to begin at the
// title screen.
TEST(QuitOnHangUp, SavesAsAtQuit) {
  TestApp t;
  t.terminal.push({' ', 0x39});  // the title screen
  t.terminal.push({0, 0x50});    // Down, then the terminal goes away
  t.terminal.hangup_when_empty = true;
  EXPECT_EQ(shell::run(t.app), 0);
  EXPECT_EQ(t.file("clsdir").size(), 441u);
  EXPECT_EQ(t.file("diskeq").size(), 168u);
  EXPECT_EQ(t.file("class.1").size(), 17068u);
}

TEST(QuitOnHangUp, AFailedSaveGivesAFailingExitCode) {
  TestApp t;
  t.terminal.push({' ', 0x39});
  t.terminal.hangup_when_empty = true;
  t.data.disk_full = true;
  // With the terminal gone nobody can answer the second question, so the exit code is what reports
  // the failed save.
  EXPECT_EQ(shell::run(t.app), 1);
}

TEST(QuitOnHangUp, BeforeTheFilesAreReadNothingIsOverwritten) {
  TestApp first;
  first.start();
  std::memcpy(first.app.storage.directory.entry(1), "Keep me", 8);
  first.keys({KEY_ESC, 'y'});
  const std::string clsdir = first.file("clsdir");
  const std::string class1 = first.file("class.1");

  // Opens the directory the first app saved to. The hang-up comes before the files are read, when
  // memory does not yet hold their contents; saving at that point would replace "Keep me" with an
  // empty directory. Leaving the files alone counts as success, hence exit code 0.
  TestApp second(first.dir());
  second.terminal.hangup_when_empty = true;  // hangs up on the title screen
  EXPECT_EQ(shell::run(second.app), 0);
  EXPECT_EQ(second.file("clsdir"), clsdir);
  EXPECT_EQ(second.file("class.1"), class1);
}

}  // namespace
