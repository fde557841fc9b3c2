/*
 * Drives the grade equivalents screens by keystrokes, from the F6 menu through the table choice
 * into the editor, and checks screen, tables and flags. Typing changes the table in memory at
 * once. Return keeps the edits and stores the class tables in the class record, while Esc puts the
 * edited table back and returns to the table choice. Percentages are held in tenths, so 960 is
 * 96.0 %. The last two tests quit and start a second program over the same directory to show what
 * was saved.
 */
#include "averaging/equivalents_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "averaging/averaging_state.h"
#include "averaging/equivalents_tables.h"
#include "averaging/grade_values.h"
#include "averaging/settings_in_force.h"
#include "averaging/table_choice.h"
#include "averaging_test_class.h"
#include "screen/screen_state.h"
#include "storage/storage_state.h"
#include "support/test_app.h"

using namespace averaging;
using testing_support::TestApp;

namespace {

// The order must match the menu, since choose() compares these values with menu_selection.
enum MenuItem { STANDARD_FOR_DISK, CUSTOMISED_FOR_DISK, DISK_FOR_CLASS, CUSTOMISED_FOR_CLASS };

// F6 and Return on an item; the selection is moved from where it stands.
void choose(TestApp& t, int item) {
  // The menu opens on the item chosen last, so reaching an earlier one relies on Down wrapping
  // round at the end. An item that is not in the menu would keep the loop below running for ever.
  t.key(KEY_F6);
  while (t.app.averaging.menu_selection != item) t.key(KEY_DOWN);
  t.key(KEY_ENTER);
}

// Through the table choice into the editor of one table.
void edit(TestApp& t, int item, int table) {
  choose(t, item);
  // Table 0 is letter to percent and 1 is percent to letter. The last choice is remembered, so
  // Down is pressed only when it differs.
  if (t.app.averaging.table_choice != table) t.key(KEY_DOWN);
  t.key(KEY_ENTER);
}

// Letters run from 0 for A+ to 12 for F.
std::int16_t entry(const TestApp& t, int table, int letter) {
  return equivalents_table(t.app.storage.equivalents, table).values[letter].get();
}

Handler active(const TestApp& t) {
  return t.active();
}

// These number the tables for equivalents_table() and are not the 0 or 1 of the table choice.
const int DISK_LETTER_TO_PERCENT = 2;
const int DISK_PERCENT_TO_LETTER = 3;
const int CLASS_PERCENT_TO_LETTER = 5;

}  // namespace

TEST(EquivalentsEditor, CustomisedForDiskSetsTheFlagAtOnce) {
  TestApp t;
  t.start();
  choose(t, CUSTOMISED_FOR_DISK);
  // The flag is set as soon as the menu item is chosen, before any table is picked.
  EXPECT_EQ(t.app.storage.equivalents.disk_customised().get(), 1);
  EXPECT_EQ(active(t), &table_choice_handler);
  EXPECT_EQ(t.text_at(20, 30, 33), " CUSTOMIZED EQUIVALENTS FOR DISK ");
  EXPECT_EQ(t.text_at(6, 28, 25), "       SELECT ENTRY TABLE");
  EXPECT_EQ(t.text_at(8, 28, 37), " ENTER LETTER TO PERCENT EQUIVALENTS ");
  EXPECT_EQ(t.text_at(9, 28, 37), " ENTER PERCENT TO LETTER EQUIVALENTS ");
  EXPECT_EQ(t.attr_at(8, 28), 112);
  EXPECT_EQ(t.attr_at(9, 28), 7);
  t.key(KEY_DOWN);
  EXPECT_EQ(t.attr_at(8, 28), 7);
  EXPECT_EQ(t.attr_at(9, 28), 112);
  t.keys({KEY_ESC, KEY_ESC});  // the choice kept, nothing edited
  EXPECT_TRUE(t.at_grid());
  EXPECT_EQ(t.app.storage.equivalents.disk_customised().get(), 1);
  EXPECT_EQ(t.app.averaging.table_choice, 1);

  // Standard equivalents have nothing to edit, so this item skips the table choice and goes
  // straight back to the grid.
  choose(t, STANDARD_FOR_DISK);
  EXPECT_EQ(t.app.storage.equivalents.disk_customised().get(), 0);
  EXPECT_TRUE(t.at_grid());
  EXPECT_EQ(t.text_at(20, 30, 22), " STANDARD EQUIVALENTS ");
}

TEST(EquivalentsEditor, LetterToPercentLayout) {
  TestApp t;
  t.start();
  edit(t, CUSTOMISED_FOR_DISK, 0);
  EXPECT_EQ(active(t), &equivalents_editor_handler);
  EXPECT_EQ(t.app.screen.buffer.cells[6][40].ch, 0xDA);
  EXPECT_EQ(t.app.screen.buffer.cells[6][70].ch, 0xBF);
  EXPECT_EQ(t.app.screen.buffer.cells[21][70].ch, 0xD9);
  EXPECT_EQ(t.text_at(7, 41, 29), "      GRADE   PERCENT        ");
  EXPECT_EQ(t.attr_at(7, 47), 7);
  EXPECT_EQ(t.text_at(8, 47, 14), "  A+   100.0 %");
  EXPECT_EQ(t.text_at(9, 47, 14), "  A     96.0 %");
  // The thirteen letters fill rows 8 to 20, so F is on the last row inside the frame.
  EXPECT_EQ(t.text_at(20, 47, 14), "  F     59.0 %");
  EXPECT_EQ(t.text_at(11, 27, 22), " RETURN: SAVE CHANGES ");
  EXPECT_EQ(t.text_at(12, 27, 22), "          AND QUIT    ");
  EXPECT_EQ(t.text_at(14, 27, 21), " ESC: IGNORE CHANGES ");
  EXPECT_EQ(t.text_at(15, 27, 21), "          AND QUIT   ");
  for (int row : {11, 12, 14, 15}) EXPECT_EQ(t.attr_at(row, 27), 112);
  EXPECT_EQ(t.cursor_row(), 8);
  // The percent field covers columns 54 to 58 with its decimal point at 57; the cursor starts on
  // the first digit.
  EXPECT_EQ(t.cursor_col(), 54);
  EXPECT_FALSE(t.app.screen.buffer.cursor_shape.hidden());
}

TEST(EquivalentsEditor, PercentToLetterLayout) {
  TestApp t;
  t.start();
  edit(t, CUSTOMISED_FOR_DISK, 1);
  EXPECT_EQ(t.app.screen.buffer.cells[6][77].ch, 0xBF);
  EXPECT_EQ(t.text_at(7, 47, 26), "GRADE   HIGH          LOW ");
  EXPECT_EQ(t.attr_at(7, 47), 15);
  // The low is not an entry of its own but the next letter's high plus 0.1: 83.1 for B means that
  // B- ends at 83.0. F has no letter below it and shows 0.
  EXPECT_EQ(t.text_at(12, 47, 28), "  B     86.0 %        83.1 %");
  EXPECT_EQ(t.text_at(8, 47, 28), "  A+   100.0 %        96.1 %");
  EXPECT_EQ(t.text_at(20, 47, 28), "  F     59.0 %         0 %  ");
}

TEST(EquivalentsEditor, TypingEditsTheTableInPlace) {
  TestApp t;
  t.start();
  edit(t, CUSTOMISED_FOR_DISK, 0);
  t.key(KEY_DOWN);  // A
  // The cursor after each digit: it jumps over the point from 56 to 58 and then stays on the last
  // digit.
  const int columns[] = {55, 56, 58, 58};
  const char* typed = "0950";
  for (int i = 0; i < 4; ++i) {
    t.key(static_cast<KeyCode>(typed[i]));
    EXPECT_EQ(t.cursor_row(), 9);
    EXPECT_EQ(t.cursor_col(), columns[i]) << i;
  }
  EXPECT_EQ(entry(t, DISK_LETTER_TO_PERCENT, 1), 950);
  EXPECT_EQ(t.text_at(9, 54, 5), "095.0");
  EXPECT_EQ(letter_value(grade_scale(t.app).letter_to_percent, "A"), 95);  // in force at once
  // One digit over 96.0 leaves the rest of the field as it was.
  t.keys({KEY_UP, KEY_DOWN, KEY_DOWN, '9'});
  // Changing rows puts the cursor back on the first digit. The field held 0930, and a 9 over its
  // first digit makes 9930; the editor takes it although it is above 100 %.
  EXPECT_EQ(entry(t, DISK_LETTER_TO_PERCENT, 2), 9930);
  EXPECT_EQ(t.text_at(10, 54, 5), "993.0");
  // Backspace steps back; a blank types a zero.
  t.keys({KEY_BACKSPACE, ' '});
  EXPECT_EQ(entry(t, DISK_LETTER_TO_PERCENT, 2), 930);
  EXPECT_EQ(t.cursor_col(), 55);
}

// Fourteen presses are two more than the way to F needs, so the cursor must stop there and not
// wrap. The 1 then turns F's 0590 into 1590.
TEST(EquivalentsEditor, RowsStopAtBothEnds) {
  TestApp t;
  t.start();
  edit(t, CUSTOMISED_FOR_DISK, 0);
  t.key(KEY_UP);
  EXPECT_EQ(t.cursor_row(), 8);
  for (int i = 0; i < 14; ++i) t.key(KEY_DOWN);
  EXPECT_EQ(t.cursor_row(), 20);
  EXPECT_EQ(t.cursor_col(), 54);
  t.key('1');
  EXPECT_EQ(entry(t, DISK_LETTER_TO_PERCENT, 12), 1590);
}

TEST(EquivalentsEditor, LeavingARowRedrawsTheLowAbove) {
  TestApp t;
  t.start();
  edit(t, CUSTOMISED_FOR_DISK, 1);
  t.keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, "0915"});  // B+
  EXPECT_EQ(t.text_at(10, 68, 7), " 89.1 %");      // not yet
  t.key(KEY_UP);
  // B+ now ends at 91.5, so A- starts at 91.6. The line above is redrawn only when the cursor
  // leaves the edited row, though the entry itself changed while typing.
  EXPECT_EQ(t.text_at(10, 68, 7), " 91.6 %");
  EXPECT_EQ(entry(t, DISK_PERCENT_TO_LETTER, 3), 915);
  EXPECT_EQ(t.cursor_row(), 10);
}

TEST(EquivalentsEditor, ReturnKeepsAndStoresBothClassTables) {
  TestApp t;
  t.start();
  edit(t, CUSTOMISED_FOR_CLASS, 0);
  EXPECT_EQ(t.app.storage.record.own_equivalents.get(), 1);
  // Changed behind the editor's back, in the table that is not open, to show below that Return
  // stores both class tables and not only the edited one.
  t.app.storage.equivalents.class_percent_to_letter.values[5].set(777);
  t.keys({"0990", KEY_ENTER});
  EXPECT_TRUE(t.at_grid());
  EXPECT_EQ(t.text_at(0, 4, 41), "REMEMBER TO CHANGE BOTH EQUIVALENT TABLES");
  EXPECT_EQ(t.attr_at(0, 4), 135);
  EXPECT_EQ(t.text_at(20, 30, 46), " USING CUSTOMIZED GRADE EQUIVALENTS FOR CLASS ");
  EXPECT_EQ(t.app.storage.record.class_letter_to_percent[0].get(), 990);
  EXPECT_EQ(t.app.storage.record.class_percent_to_letter[5].get(), 777);
  EXPECT_EQ(t.app.screen.edit_position, 0);
}

TEST(EquivalentsEditor, EscapeRestoresTheTableButKeepsTheFlag) {
  TestApp t;
  t.start();
  edit(t, CUSTOMISED_FOR_CLASS, 1);
  t.keys({KEY_DOWN, "05"});
  EXPECT_EQ(entry(t, CLASS_PERCENT_TO_LETTER, 1), 560);  // changed at once
  t.key(KEY_ESC);
  // Typing 05 over 0960 had made 0560; Esc brings back the value from when the editor was opened.
  EXPECT_EQ(entry(t, CLASS_PERCENT_TO_LETTER, 1), 960);
  EXPECT_EQ(active(t), &table_choice_handler);
  EXPECT_EQ(t.text_at(6, 28, 25), "       SELECT ENTRY TABLE");
  EXPECT_EQ(t.app.screen.edit_position, 0);
  // Into the editor again: Return keeps, a later Esc from the choice undoes nothing.
  t.keys({KEY_ENTER, "05", KEY_ENTER});
  // The editor opens on A+, where 05 over 1000 leaves 0500.
  EXPECT_EQ(entry(t, CLASS_PERCENT_TO_LETTER, 0), 500);
  t.keys({KEY_F6, KEY_ENTER, KEY_ESC});  // same item, back out of the choice
  EXPECT_EQ(entry(t, CLASS_PERCENT_TO_LETTER, 0), 500);
  EXPECT_EQ(t.app.storage.record.own_equivalents.get(), 1);
  // The stored record has the restored 96.0, not the 56.0 that Esc threw away.
  EXPECT_EQ(t.app.storage.record.class_percent_to_letter[1].get(), 960);
}

TEST(EquivalentsEditor, EditsLeftByAGlobalKeyStay) {
  TestApp t;
  t.start();
  edit(t, CUSTOMISED_FOR_DISK, 0);
  t.keys({"0800", KEY_F8});
  EXPECT_TRUE(t.at_grid());
  // A new session from the menu does not undo what the dropped one typed.
  edit(t, CUSTOMISED_FOR_DISK, 0);
  t.keys({KEY_ESC});
  // The second session starts from the table as it stands, so its Esc goes back to 80.0 and not to
  // the 100.0 from before the first.
  EXPECT_EQ(entry(t, DISK_LETTER_TO_PERCENT, 0), 800);
}

TEST(EquivalentsEditor, ClassEquivalentsBlockTheDiskItems) {
  TestApp t;
  t.start();
  // Set by hand so that a blocked choice of the standard item would show if it cleared the flag.
  t.app.storage.equivalents.disk_customised().set(1);
  choose(t, CUSTOMISED_FOR_CLASS);
  t.keys({KEY_ESC, KEY_ESC});
  for (int item : {STANDARD_FOR_DISK, CUSTOMISED_FOR_DISK}) {
    choose(t, item);
    EXPECT_EQ(t.text_at(0, 4, 36), "YOU MUST RETURN TO DISK EQUIV. FIRST") << item;
    EXPECT_TRUE(t.at_grid()) << item;
    EXPECT_EQ(t.app.storage.equivalents.disk_customised().get(), 1) << item;
    EXPECT_EQ(equivalents_selector(t.app.storage), 4);
  }
  choose(t, DISK_FOR_CLASS);
  EXPECT_EQ(t.app.storage.record.own_equivalents.get(), 0);
  EXPECT_TRUE(t.at_grid());
  // With the class flag cleared the disk's own choice is in force again, and that was still
  // customised.
  EXPECT_EQ(t.text_at(20, 30, 33), " CUSTOMIZED EQUIVALENTS FOR DISK ");
}

TEST(EquivalentsEditor, DiskTablesAndFlagSurviveThroughDiskeq) {
  TestApp first;
  first.start();
  edit(first, CUSTOMISED_FOR_DISK, 0);
  first.keys({KEY_DOWN, "0950", KEY_ENTER, KEY_ESC, 'y'});
  TestApp second(first.dir());
  second.start();
  EXPECT_EQ(second.app.storage.equivalents.disk_customised().get(), 1);
  EXPECT_EQ(entry(second, DISK_LETTER_TO_PERCENT, 1), 950);
  // The lookup ignores case: a small a finds the value stored for A.
  EXPECT_EQ(letter_value(grade_scale(second.app).letter_to_percent, "a"), 95);
  EXPECT_EQ(second.text_at(20, 30, 33), " CUSTOMIZED EQUIVALENTS FOR DISK ");
}

TEST(EquivalentsEditor, ClassTablesAndFlagSurviveThroughTheClassFile) {
  TestApp first;
  first.start();
  edit(first, CUSTOMISED_FOR_CLASS, 1);
  // Twelve steps down from A+ reach F, entry 12.
  for (int i = 0; i < 12; ++i) first.key(KEY_DOWN);
  first.keys({"0950", KEY_ENTER, KEY_ESC, 'y'});
  TestApp second(first.dir());
  second.start();
  EXPECT_EQ(second.app.storage.record.own_equivalents.get(), 1);
  EXPECT_EQ(second.app.storage.record.class_percent_to_letter[12].get(), 950);
  EXPECT_EQ(entry(second, CLASS_PERCENT_TO_LETTER, 12), 950);
  // The lowest letter whose high reaches the grade wins, so 95.0 is an F although A also covers
  // it. At 95.1 F no longer reaches it, and A with 96.0 is the next that does.
  EXPECT_STREQ(letter_in_force(second.app, 950), "  F");  // F now reaches 95.0 %
  EXPECT_STREQ(letter_in_force(second.app, 951), "  A");
  EXPECT_EQ(second.app.storage.equivalents.disk_customised().get(), 0);
}
