/*
 * Drives the class list through keystrokes and checks what it shows, which class is current
 * afterwards and what has reached the files. F3 opens the list on the page of the current class,
 * the arrow keys move the highlight, and Enter first saves the class in memory and then loads the
 * chosen one. That order matters, because both classes use the same record. The tests read the
 * list back from the screen cells, and one makes the disk full to show that a failed save changes
 * nothing.
 */
#include "grid/class_selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/handler_stack.h"
#include "storage/storage_state.h"
#include "support/test_app.h"
#include "utilities_fixture.h"

using testing_support::TestApp;
using utilities_fixture::set_class_name;
using utilities_fixture::set_student;

namespace {

// Row of the first list line and column of its two-digit class number; the screen checks depend on
// both.
constexpr int FIRST_LIST_ROW = 10;
constexpr int LIST_COLUMN = 53;

// The class numbers shown on the ten list lines and the highlighted one.
struct ListView {
  int first_shown;
  int highlighted;
};

ListView list_view(const TestApp& t) {
  // Classes count from 1, so a highlighted value of 0 means that no line was highlighted.
  ListView view{0, 0};
  // The number is padded to two places, and stoi skips the leading space of " 1".
  view.first_shown = std::stoi(t.text_at(FIRST_LIST_ROW, LIST_COLUMN, 2));
  for (int row = FIRST_LIST_ROW; row < FIRST_LIST_ROW + 10; ++row) {
    // 112 is the attribute of the highlighted line and 7 that of the others, as the first test
    // below checks.
    if (t.attr_at(row, LIST_COLUMN) == 112)
      view.highlighted = std::stoi(t.text_at(row, LIST_COLUMN, 2));
  }
  return view;
}

bool list_is_active(const TestApp& t) {
  return shell::active_handler(t.app) == grid::class_selection_handler;
}

}  // namespace

TEST(ClassSelection, ListsTenClassesWithNumbersAndNames) {
  TestApp t;
  t.start();
  set_class_name(t.app, 1, "Algebra");
  set_class_name(t.app, 10, "Tenth grade history");
  t.key(KEY_F3);
  EXPECT_TRUE(list_is_active(t));
  EXPECT_EQ(t.text_at(8, 51, 19), "       SELECT CLASS");
  EXPECT_EQ(t.text_at(10, 53, 11), " 1) Algebra");
  EXPECT_EQ(t.text_at(11, 51, 27), "   2)                      ");  // an empty entry: number only
  EXPECT_EQ(t.text_at(19, 53, 23), "10) Tenth grade history");
  EXPECT_EQ(t.attr_at(10, 53), 112);
  // Column 63 holds the last letter of " 1) Algebra", so the highlight covers the name as well as
  // the number.
  EXPECT_EQ(t.attr_at(10, 63), 112);
  EXPECT_EQ(t.attr_at(11, 53), 7);
}

TEST(ClassSelection, UpAndDownPageAndWrap) {
  struct Case {
    int current_class;
    std::vector<KeyCode> keys;
    ListView expected;
  };
  // Twenty classes in pages of ten: class 14 is on the page that starts at 11. Down from 20 wraps
  // to 1, Up from 1 wraps to 20, and a letter key moves nothing.
  const Case cases[] = {
      {1, {}, {1, 1}},
      {14, {}, {11, 14}},
      {10, {KEY_DOWN}, {11, 11}},
      {20, {KEY_DOWN}, {1, 1}},
      {1, {KEY_UP}, {11, 20}},
      {11, {KEY_UP}, {1, 10}},
      {3, {KEY_DOWN, KEY_DOWN, 'x'}, {1, 5}},
  };
  for (const Case& c : cases) {
    TestApp t;
    t.start();
    // Set directly, without loading that class, since the list takes its starting point from this
    // value.
    t.app.storage.current_class = c.current_class;
    t.key(KEY_F3);
    for (KeyCode k : c.keys) t.key(k);
    const ListView view = list_view(t);
    EXPECT_EQ(view.first_shown, c.expected.first_shown) << "from class " << c.current_class;
    EXPECT_EQ(view.highlighted, c.expected.highlighted) << "from class " << c.current_class;
    // The cursor holds the class number, not the line on the page: 11 for the first line of the
    // second page.
    EXPECT_EQ(t.app.storage.list_cursor, c.expected.highlighted);
  }
}

TEST(ClassSelection, EnterSavesTheClassAndLoadsTheChosenOne) {
  TestApp t;
  t.start();
  set_student(t.app, 1, " 1", "Smith, Jo", "");
  t.keys({KEY_F3, KEY_DOWN, KEY_ENTER});
  EXPECT_EQ(t.app.storage.current_class, 2);
  EXPECT_TRUE(t.at_grid());
  // Class 2 is empty, so Smith's name must be gone from the shared record.
  EXPECT_EQ(std::string(t.app.storage.record.names[1]), "");
  // Class 1 reached its file before class 2 replaced it in memory.
  EXPECT_EQ(t.file("class.1").substr(147 + 21, 9), std::string("Smith, Jo"));
  // Class 2 had no file: it is created and announced.
  EXPECT_TRUE(t.data.exists("class.2"));
  EXPECT_NE(std::find(t.terminal.messages.begin(), t.terminal.messages.end(), "NEW FILE"),
            t.terminal.messages.end());

  // Back to class 1: the name comes back from its file.
  t.keys({KEY_F3, KEY_UP, KEY_ENTER});
  EXPECT_EQ(t.app.storage.current_class, 1);
  EXPECT_EQ(std::string(t.app.storage.record.names[1]), "Smith, Jo");
}

TEST(ClassSelection, ChoosingTheCurrentClassSavesAndReloadsIt) {
  TestApp t;
  t.start();
  set_student(t.app, 1, " 1", "Smith, Jo", "");
  // Enter on the class already current still saves. The student was so far in memory alone, and
  // the check of the file below proves the write.
  t.keys({KEY_F3, KEY_ENTER});
  EXPECT_EQ(t.app.storage.current_class, 1);
  EXPECT_EQ(std::string(t.app.storage.record.names[1]), "Smith, Jo");
  EXPECT_EQ(t.file("class.1").substr(147 + 21, 9), std::string("Smith, Jo"));
}

TEST(ClassSelection, FailedSaveKeepsTheClassAndTheListOpen) {
  TestApp t;
  t.start();
  set_student(t.app, 1, " 1", "Smith, Jo", "");
  t.keys({KEY_F3, KEY_DOWN});
  // The disk fills up after the list is open, so the save made by Enter is what fails.
  t.data.disk_full = true;
  t.key(KEY_ENTER);
  EXPECT_EQ(t.app.storage.current_class, 1);
  EXPECT_EQ(std::string(t.app.storage.record.names[1]), "Smith, Jo");
  EXPECT_TRUE(list_is_active(t));
  EXPECT_EQ(t.text_at(0, 4, 34), "FILE NOT WRITTEN, DISK MAY BE FULL");
  // The failed save stops the switch before class 2 gets a file.
  EXPECT_FALSE(t.data.exists("class.2"));

  // Once the disk has room again the same Enter goes through.
  t.data.disk_full = false;
  t.key(KEY_ENTER);
  EXPECT_EQ(t.app.storage.current_class, 2);
}

TEST(ClassSelection, F3AndEscCloseTheListWithoutChangingClass) {
  TestApp t;
  t.start();
  // The highlight has moved to class 2 when F3 closes the list, but without Enter it has no
  // effect.
  t.keys({KEY_F3, KEY_DOWN, KEY_F3});
  EXPECT_TRUE(t.at_grid());
  EXPECT_EQ(t.app.storage.current_class, 1);
  EXPECT_EQ(t.text_at(8, 51, 19), std::string(19, ' '));  // the list's area is repainted
  t.keys({KEY_F3, KEY_DOWN, KEY_ESC});
  EXPECT_TRUE(t.at_grid());
  EXPECT_EQ(t.app.storage.current_class, 1);
  // Reopening starts on the current class again.
  t.key(KEY_F3);
  EXPECT_EQ(list_view(t).highlighted, 1);
}
