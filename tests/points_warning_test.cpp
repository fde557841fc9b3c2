#include "grid/points_warning.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "grid/grid_state.h"
#include "storage/storage_state.h"
#include "support/test_app.h"

using testing_support::TestApp;

namespace {

constexpr const char* WARNING = "33 IS MORE THAN THE 20 POINTS";

// Assignment 1 of 20 possible points, assignment 2 without any, two
// students; the cursor on student 1's cell of assignment 1.
struct PointsWarning : ::testing::Test {
  TestApp t;
  storage::ClassRecord& r = t.app.storage.record;
  void SetUp() override {
    t.start();
    std::memcpy(r.headers[1].title, "Quiz", 5);
    std::memcpy(r.headers[1].points, "20", 3);
    std::memcpy(r.headers[2].title, "Bonus", 6);
    std::memset(r.headers[2].points, 0, sizeof r.headers[2].points);
    std::memcpy(r.names[1], "Ann", 4);
    std::memcpy(r.names[2], "Bo", 3);
  }
  std::string message() const {
    return t.text_at(0, 4, 44).substr(0, t.text_at(0, 4, 44).find_last_not_of(' ') + 1);
  }
};

TEST_F(PointsWarning, AScoreAboveThePossiblePointsIsKeptAndNamedOnceTheCellIsLeft) {
  t.keys({"33"});
  EXPECT_EQ(message(), "");  // still in the cell
  t.keys({KEY_DOWN});
  EXPECT_EQ(message(), WARNING);
  EXPECT_STREQ(r.cells[1][1], "33");
  // Once: moving on, or back over the cell, says nothing more.
  t.keys({KEY_UP, KEY_DOWN});
  EXPECT_EQ(message(), "");
}

TEST_F(PointsWarning, OnlyATypedScoreAboveThePointsIsNamed) {
  struct Case {
    const char* typed;
    const char* message;
  };
  const Case cases[] = {
      {"20", ""},
      {"-5", ""},
      {"B+", ""},
      {"3X3", ""},
      {"*33", WARNING},
      {"33 ", WARNING},
      {"999", "999 IS MORE THAN THE 20 POINTS"},
  };
  for (const Case& c : cases) {
    std::memset(r.cells[1][1], 0, sizeof r.cells[1][1]);
    t.app.grid.current_student = 1;
    t.app.grid.current_assignment = 1;
    t.keys({KEY_REFRESH, c.typed, KEY_RIGHT});
    EXPECT_EQ(message(), c.message) << c.typed;
  }
  // No possible points to exceed; a cell only passed through.
  t.keys({"40", KEY_LEFT});
  EXPECT_EQ(message(), "");
  std::memcpy(r.cells[1][2], "50", 3);
  t.keys({KEY_DOWN, KEY_RIGHT});
  EXPECT_EQ(message(), "");
}

// A global key that moves the cursor leaves the cell too; a message it
// shows itself is not covered.
TEST_F(PointsWarning, LeavingByAGlobalKeyWarnsUnlessItSaysSomethingItself) {
  t.keys({"33", KEY_CTRL_L});
  EXPECT_EQ(t.app.grid.current_assignment, 2);
  EXPECT_EQ(message(), WARNING);
  t.keys({KEY_CTRL_F, "33", KEY_CTRL_T});
  EXPECT_NE(message(), WARNING);
  EXPECT_NE(message(), "");
}

}  // namespace
