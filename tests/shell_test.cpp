/*
 * Quits with Escape and 'y', then checks that three files of exact sizes are written and the
 * farewell stands in row 0.
 */
#include <gtest/gtest.h>

#include "support/test_app.h"

using testing_support::TestApp;

TEST(Shell, QuitWritesTheThreeFiles) {
  TestApp t;
  t.start();
  t.keys({KEY_ESC, 'y'});
  EXPECT_TRUE(t.app.shell.quit_confirmed);
  EXPECT_EQ(t.file("clsdir").size(), 441u);
  EXPECT_EQ(t.file("diskeq").size(), 168u);
  EXPECT_EQ(t.file("class.1").size(), 17068u);
  EXPECT_EQ(t.row_text(0).substr(0, 49), "DON'T FORGET TO BACK UP YOUR DISK. See you later!");
}
