/*
 * Checks how the identities of a class, its students and its assignments are read, written and
 * kept beside the class in class.1.ids. The first test works on text alone; the others drive a
 * TestApp by keys and direct calls, then look at the identities in memory, the bytes on disk or
 * both. A test that needs stored identities fills and saves class 1 first, since the file appears
 * only with a save. Switching to class 2 and back makes the app read a file that was changed
 * underneath it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "grid/class_opening.h"
#include "storage/backups.h"
#include "storage/class_files.h"
#include "storage/identities_file.h"
#include "storage/storage_state.h"
#include "support/test_app.h"
#include "undo/step_recorder.h"
#include "undo/undo_redo.h"
#include "utilities/utilities_menu.h"
#include "utilities/utilities_state.h"
#include "utilities_fixture.h"

using testing_support::TestApp;
using utilities_fixture::four_students;

namespace {

// The file text of a class whose slots 1 and 3 and assignment 2 have
// identities, with one context line.
std::string sample_text() {
  std::string text = "class-7\n";
  text += "u-1\tDover, Ben\n\nu-3\tCole, Cy\n";
  for (int s = 4; s <= 48; ++s) text += "\n";
  text += "\nli-2\n";
  for (int a = 3; a <= 64; ++a) text += "\n";
  return text + "school\torg-1\tNorth High\n";
}

std::string first_lines(const std::string& text, int lines) {
  std::size_t end = 0;
  // Each step moves past one newline, so the result keeps its last one. The text must hold at
  // least that many: after a failed find, npos + 1 wraps to 0 and the search starts over from the
  // front.
  for (int i = 0; i < lines; ++i) end = text.find('\n', end) + 1;
  return text.substr(0, end);
}

std::string message(const TestApp& t) {
  std::string text = t.row_text(0).substr(4, 44);
  // On a blank row find_last_not_of gives npos, and adding 1 makes it 0, so the result is an empty
  // string.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

void choose_entry(TestApp& t, utilities::MenuEntry entry) {
  t.app.utilities.menu_selection = static_cast<std::int16_t>(entry);
  t.keys({KEY_F2, KEY_ENTER});
}

// Class 1 holds four students with identities and an assignment with one,
// saved, with class 2 current afterwards when asked.
void saved_class(TestApp& t) {
  t.start();
  four_students(t.app);
  storage::set_identity(t.app.storage.identities.class_id, "class-7");
  storage::set_identity(t.app.storage.identities.assignments[1], "li-1");
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(grid::save_class(t.app), 0);
}

}  // namespace

TEST(IdentitiesFile, TextRoundTripsAndTheFirstFaultIsNamedByLine) {
  const storage::IdentitiesReading read = storage::parse_identities(sample_text());
  ASSERT_FALSE(read.problem) << *read.problem;
  EXPECT_STREQ(read.identities.class_id, "class-7");
  EXPECT_STREQ(read.identities.students[3], "u-3");
  EXPECT_STREQ(read.identities.students[2], "");
  EXPECT_EQ(read.recorded_names[1], "Dover, Ben");
  EXPECT_STREQ(read.identities.assignments[2], "li-2");
  ASSERT_EQ(read.context.size(), 1u);
  // The names in the written text come from the class record, so the two are put in their slots
  // here; slot 2 stays empty and gives the blank line.
  storage::ClassRecord record{};
  std::strcpy(record.names[1], "Dover, Ben");
  std::strcpy(record.names[3], "Cole, Cy");
  EXPECT_EQ(storage::identities_text(read.identities, record, read.context), sample_text());

  struct Damage {
    std::string text;
    int line;
  };
  const std::string long_id(storage::MAX_IDENTITY_LENGTH + 1, 'x');
  const std::string rest = sample_text().substr(sample_text().find('\n') + 1);
  const Damage damaged[] = {
      {"", 1},                                                         // empty
      {first_lines(sample_text(), 49), 50},                            // cut short
      {long_id + "\n" + rest, 1},                                      // too long
      {"class\t7\n" + rest, 1},                                        // a tab where none belongs
      {"class-7\nu-1 Dover\n" + rest.substr(rest.find('\n') + 1), 2},  // no tab
      {"class-7\n\tDover\n" + rest.substr(rest.find('\n') + 1), 2},    // a name without id
      {"class-7\r\n" + rest, 1},                                       // a carriage return
      {"cl\xff\n" + rest, 1},                                          // not UTF-8
      {sample_text() + "x\x1b[2J\n", 115},  // an escape in a context line
  };
  for (const Damage& d : damaged) {
    const storage::IdentitiesReading bad = storage::parse_identities(d.text);
    EXPECT_TRUE(bad.problem) << d.line;
    EXPECT_EQ(bad.line, d.line);
    EXPECT_STREQ(bad.identities.students[1], "");
  }
}

TEST(IdentitiesFile, SavedWithItsClassPrivatelyAndOnlyWhenChanged) {
  TestApp t;
  t.start();
  ASSERT_EQ(grid::save_class(t.app), 0);
  EXPECT_FALSE(t.data.exists("class.1.ids"));  // a class without identities has none

  four_students(t.app);
  storage::set_identity(t.app.storage.identities.class_id, "class-7");
  ASSERT_EQ(grid::save_class(t.app), 0);
  const std::string text = t.file("class.1.ids");
  EXPECT_TRUE(text.starts_with("class-7\nid-1111\tDover, Ben\nid-2222\tAdams, Ann\n"));
  struct stat st {};
  ASSERT_EQ(::stat((t.dir() + "/class.1.ids").c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: read and write for the owner,
  // nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Loaded with the class and written again only when something changed.
  t.keys({KEY_F3, KEY_DOWN, KEY_ENTER, KEY_F3, KEY_UP, KEY_ENTER});
  EXPECT_STREQ(t.app.storage.identities.students[4], "id-4444");
  // A line added behind the program's back survives a save that has
  // nothing new to write.
  const std::string behind = t.file("class.1.ids") + "note\tbehind\n";
  t.data.write_whole("class.1.ids", behind.data(), behind.size());
  EXPECT_EQ(grid::save_class(t.app), 0);
  // Had the save written out the identities in memory, the added line would be gone, because the
  // app has not read it.
  EXPECT_EQ(t.file("class.1.ids"), behind);
}

TEST(IdentitiesFile, ADamagedFileIsReportedAndNeverWrittenOver) {
  TestApp t;
  saved_class(t);
  const std::string damaged = "class-7\n\tnobody\n";
  t.data.write_whole("class.1.ids", damaged.data(), damaged.size());
  t.keys({KEY_F3, KEY_DOWN, KEY_ENTER, KEY_F3, KEY_UP, KEY_ENTER});
  EXPECT_EQ(message(t), "IDS IGNORED: class.1.ids LINE 2");
  EXPECT_STREQ(t.app.storage.identities.students[1], "");
  EXPECT_NE(t.app.storage.identities_file.damage.find("line 2"), std::string::npos);
  // The save still returns 0, but the empty identities in memory must not replace the damaged
  // text.
  ASSERT_EQ(grid::save_class(t.app), 0);
  EXPECT_EQ(t.file("class.1.ids"), damaged);
}

TEST(IdentitiesFile, StudentsMovedWithoutTheirFileAreMatchedAgainByName) {
  // The class file was sorted (say by an edit the journal restored) while
  // the identities file still speaks of the old order.
  TestApp t;
  saved_class(t);
  const std::string stale = t.file("class.1.ids");
  choose_entry(t, utilities::MENU_SORT_ALPHABETICAL);
  ASSERT_EQ(grid::save_class(t.app), 0);
  // The save after the sort wrote the identities in the new order, so the old text is put back to
  // make the two files disagree.
  t.data.write_whole("class.1.ids", stale.data(), stale.size());

  t.keys({KEY_F3, KEY_DOWN, KEY_ENTER, KEY_F3, KEY_UP, KEY_ENTER});
  EXPECT_EQ(utilities_fixture::name_of(t.app, 1), "Adams, Ann");
  // The stale line for slot 1 pairs id-1111 with Dover, Ben, but the slot now holds Adams, Ann, so
  // the identity recorded beside her name is taken.
  EXPECT_STREQ(t.app.storage.identities.students[1], "id-2222");
  EXPECT_STREQ(t.app.storage.identities.students[4], "id-1111");
  ASSERT_EQ(grid::save_class(t.app), 0);
  EXPECT_TRUE(t.file("class.1.ids").starts_with("class-7\nid-2222\tAdams, Ann\n"));
}

TEST(IdentitiesFile, UndoOfASortTakesTheIdentitiesBack) {
  TestApp t;
  saved_class(t);
  // Tracking starts after the class is filled, so the sort is the step that Ctrl-Z takes back.
  undo::start_tracking(t.app);
  choose_entry(t, utilities::MENU_SORT_ALPHABETICAL);
  EXPECT_STREQ(t.app.storage.identities.students[1], "id-2222");
  t.keys({KEY_CTRL_Z});
  EXPECT_EQ(utilities_fixture::name_of(t.app, 1), "Dover, Ben");
  EXPECT_STREQ(t.app.storage.identities.students[1], "id-1111");
}

TEST(IdentitiesFile, CopyRosterCarriesThemAndEraseKeepsOnlyTheStudents) {
  TestApp t;
  saved_class(t);
  choose_entry(t, utilities::MENU_COPY_ROSTER);
  t.keys({KEY_DOWN, KEY_ENTER, KEY_ESC, KEY_ESC});
  const std::string copied = t.file("class.2.ids");
  EXPECT_TRUE(copied.starts_with("\nid-1111\tDover, Ben\n")) << copied;  // not the class's id

  choose_entry(t, utilities::MENU_ERASE_CLASS);
  t.keys({"y"});
  const storage::IdentitiesReading erased = storage::parse_identities(t.file("class.1.ids"));
  EXPECT_STREQ(erased.identities.class_id, "");
  EXPECT_STREQ(erased.identities.assignments[1], "");
  EXPECT_STREQ(erased.identities.students[3], "id-3333");
}

TEST(IdentitiesFile, SnapshotsHoldThem) {
  TestApp t;
  saved_class(t);
  // The call returns a problem or nothing, so false means success. The time is padded to two
  // digits in the folder's name: 9, 30 and 5 give 093005.
  ASSERT_FALSE(storage::back_up_data(t.data, {2026, 12, 22, 9, 30, 5}));
  EXPECT_EQ(t.file("backups/20261222-093005/class.1.ids"), t.file("class.1.ids"));
}
