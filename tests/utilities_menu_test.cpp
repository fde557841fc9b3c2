/*
 * Drives a whole TestApp by key presses and checks the utilities menu by what stands on the
 * screen, text and attributes, and by which handlers are open on the shell's stack. The selection
 * is kept in the app's state and outlives the menu window, so a test can either move to an entry
 * with the arrows or store its number before F2. Enter then opens a command's screen over the menu
 * or, for the sort tested here, does the work and ends at the grid.
 */
#include "utilities/utilities_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "grid/class_selection.h"
#include "shell/handler_stack.h"
#include "storage/storage_state.h"
#include "support/test_app.h"
#include "utilities/student_numbers.h"
#include "utilities/utilities_state.h"
#include "utilities_fixture.h"

using testing_support::TestApp;

namespace {

const char* const ENTRIES[] = {
    " FILL IN STUDENT NUMBERS ",
    " AUTOMATICALLY ASSIGN SECRET CODES ",
    " COPY STUDENT ROSTER TO ANOTHER CLASS ",
    " INSERT NEW STUDENT ",
    " DELETE STUDENT ",
    " SORT STUDENTS IN ALPHABETICAL ORDER ",
    " SORT STUDENTS BY GRADE RANK ORDER ",
    " ERASE ASSIGNMENTS & GRADES, SAVE ROSTER ",
    " COMBINE CLASS AVERAGES IN THIS CLASS FILE ",
};

// The entry shown in reverse video, or -1.
int highlighted_entry(const TestApp& t) {
  // The probe looks at column 28 alone, the first cell of an entry's text. The result -2 matches
  // no entry number, so a second highlight fails the comparisons below.
  int found = -1;
  for (int i = 0; i < 9; ++i) {
    if (t.attr_at(8 + i, 28) == 112) {
      if (found != -1) return -2;  // two highlights
      found = i;
    }
  }
  return found;
}

bool menu_is_active(const TestApp& t) {
  return shell::active_handler(t.app) == utilities::utilities_menu_handler;
}

}  // namespace

TEST(UtilitiesMenu, F2DrawsTheWindowAndTheNineEntries) {
  TestApp t;
  t.start();
  t.key(KEY_F2);
  EXPECT_TRUE(menu_is_active(t));
  EXPECT_EQ(t.text_at(6, 28, 28), "                  UTILITIES ");
  EXPECT_EQ(t.text_at(5, 27, 1), "\xDA");
  EXPECT_EQ(t.text_at(21, 78, 1), "\xD9");
  for (int i = 0; i < 9; ++i) {
    const std::string text = ENTRIES[i];
    EXPECT_EQ(t.text_at(8 + i, 28, static_cast<int>(text.size())), text);
    // This is the last cell of the text, so the reverse video has to reach the entry's full width.
    // A new app starts on entry 0.
    EXPECT_EQ(t.attr_at(8 + i, 28 + static_cast<int>(text.size()) - 1), i == 0 ? 112 : 7);
  }
}

TEST(UtilitiesMenu, HighlightWrapsAndIsRememberedAcrossOpenings) {
  TestApp t;
  t.start();
  // Up from entry 0 wraps to 8 and Down wraps back to 0; three more Downs give the 3 that must
  // survive Esc and F2.
  t.keys({KEY_F2, KEY_UP});
  EXPECT_EQ(highlighted_entry(t), 8);
  t.key(KEY_DOWN);
  EXPECT_EQ(highlighted_entry(t), 0);
  t.keys({KEY_DOWN, KEY_DOWN, KEY_DOWN});
  const std::string before = t.screen_text();
  t.key('q');  // not a menu key: the highlighted entry is only rewritten
  EXPECT_EQ(t.screen_text(), before);
  EXPECT_EQ(highlighted_entry(t), 3);
  t.keys({KEY_ESC, KEY_F2});
  EXPECT_EQ(highlighted_entry(t), 3);
}

TEST(UtilitiesMenu, EscFromACommandScreenBringsTheMenuBack) {
  // Fill-numbers box (0), copy list (2), insert prompt (3), combine list (8).
  for (int entry : {0, 2, 3, 8}) {
    TestApp t;
    t.start();
    utilities_fixture::four_students(t.app);
    t.app.utilities.menu_selection = static_cast<std::int16_t>(entry);
    t.keys({KEY_F2, KEY_ENTER});
    EXPECT_FALSE(menu_is_active(t)) << "entry " << entry;
    // The menu stays open beneath the command's screen, which is why Esc can fall back to it.
    EXPECT_TRUE(shell::is_open(t.app, utilities::utilities_menu_handler)) << "entry " << entry;
    t.key(KEY_ESC);
    EXPECT_TRUE(menu_is_active(t)) << "entry " << entry;
    EXPECT_EQ(highlighted_entry(t), entry);
    EXPECT_EQ(t.text_at(6, 28, 28), "                  UTILITIES ");
  }
}

TEST(UtilitiesMenu, F2InsideACommandOpensAFreshMenu) {
  TestApp t;
  t.start();
  t.keys({KEY_F2, KEY_ENTER});  // the fill-numbers box
  t.key(KEY_F2);
  EXPECT_TRUE(menu_is_active(t));
  EXPECT_FALSE(shell::is_open(t.app, utilities::fill_numbers_handler));
  // The menu is drawn over the box.
  EXPECT_EQ(t.text_at(15, 28, 41), ENTRIES[7]);
  // The nine entries end on row 16, so blanks on row 18 show that the menu clears its interior as
  // well as writing its text.
  EXPECT_EQ(t.text_at(18, 30, 31), std::string(31, ' '));
}

TEST(UtilitiesMenu, SortsRunAtOnceAndEndAtTheGrid) {
  TestApp t;
  t.start();
  utilities_fixture::four_students(t.app);
  t.app.utilities.menu_selection = utilities::MENU_SORT_ALPHABETICAL;
  t.keys({KEY_F2, KEY_ENTER});
  EXPECT_TRUE(t.at_grid());
  EXPECT_EQ(std::string(t.app.storage.record.names[1]), "Adams, Ann");
  // Esc is at the grid now: it asks whether to quit.
  t.key(KEY_ESC);
  EXPECT_EQ(t.text_at(0, 4, 33), "DO YOU REALLY WANT TO QUIT? (Y/N)");
}
