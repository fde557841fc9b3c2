/*
 * Runs the erase, copy roster and combine averages commands from the utilities menu and checks
 * what they do to the record in memory and to the class files. Class 1 is the home class; class 2
 * is the other side of a transfer, prepared and saved beforehand where its content matters.
 * Snapshots of the raw record bytes, taken before a command, show whether the home class comes
 * back unchanged. Write failures are simulated by filling the disk or limiting its space, and the
 * moment this happens decides which save fails.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "averaging/averaging_state.h"
#include "grid/grid_state.h"
#include "shell/handler_stack.h"
#include "storage/storage_state.h"
#include "support/test_app.h"
#include "utilities/combine_averages.h"
#include "utilities/copy_roster.h"
#include "utilities/utilities_menu.h"
#include "utilities/utilities_state.h"
#include "utilities_fixture.h"

using testing_support::TestApp;
using utilities_fixture::four_students;
using utilities_fixture::record_bytes;
using utilities_fixture::set_assignment;
using utilities_fixture::set_class_name;
using utilities_fixture::set_grade;
using utilities_fixture::set_student;

namespace {

// Whole slot sizes, terminator included, so that memcmp also covers the bytes behind a short name
// or code.
constexpr std::size_t NAME_SIZE = 21;
constexpr std::size_t CODE_SIZE = 13;
constexpr const char* NOT_WRITTEN = "FILE NOT WRITTEN, DISK MAY BE FULL";

// The selection is set before F2, so the menu opens on the entry and Enter chooses it without any
// arrow keys.
void open_command(TestApp& t, utilities::MenuEntry entry) {
  t.app.utilities.menu_selection = static_cast<std::int16_t>(entry);
  t.keys({KEY_F2, KEY_ENTER});
}

// Make class 2 current, let the test fill it, and go back to class 1 (which
// saves class 2).
template <typename Fill>
void prepare_class_two(TestApp& t, Fill fill) {
  // Down and Up move relative to the current class, so this must be called while class 1 is
  // current.
  t.keys({KEY_F3, KEY_DOWN, KEY_ENTER});
  fill(t.app);
  t.keys({KEY_F3, KEY_UP, KEY_ENTER});
}

// The record starts zeroed and at most its own size is copied, so a short or empty file leaves the
// rest zero and a longer one cannot overrun it.
storage::ClassRecord record_in_file(const TestApp& t, const std::string& name) {
  storage::ClassRecord record{};
  const std::string bytes = t.file(name);
  std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
  return record;
}

// Looks at the handler now receiving keys. A handler further down the stack does not count here;
// shell::is_open finds those.
bool is_active(const TestApp& t, Handler handler) {
  return shell::active_handler(t.app) == handler;
}

// Takes columns 4 to 47 of the top row without trailing blanks. On a blank row find_last_not_of
// returns npos, and adding 1 wraps to 0, so the result is an empty string.
std::string message(const TestApp& t) {
  std::string text = t.row_text(0).substr(4, 44);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace

// ---- Erase assignments and grades --------------------------------------

TEST(EraseClass, KeepsTheRosterBlanksTheRestAndSavesAtOnce) {
  TestApp t;
  t.start();
  four_students(t.app);
  set_class_name(t.app, 1, "Physics");
  // This value, the 977 and the reserved byte below must survive the erase, while the weight of 25
  // must return to 10.
  t.app.storage.record.own_equivalents.set(1);
  t.app.storage.record.class_letter_to_percent[0].set(977);
  t.app.storage.record.headers[5].weight.set(25);
  t.app.storage.record.headers[5].reserved = 0x5A;
  // The last student of the last assignment, to show that the erase reaches the far corner of the
  // grid.
  set_grade(t.app, 64, 48, "77");
  std::string roster;
  for (int s = 1; s <= 48; ++s) {
    // Explicit lengths keep the bytes behind each terminator in the comparison.
    roster += std::string(t.app.storage.record.student_numbers[s], 3) +
              std::string(t.app.storage.record.names[s], 21) +
              std::string(t.app.storage.record.secret_codes[s], 13);
  }

  open_command(t, utilities::MENU_ERASE_CLASS);
  EXPECT_EQ(message(t), "DO YOU WANT TO ERASE THIS CLASS? (y,n)");
  t.key('x');  // not an answer: asked again, nothing changed
  EXPECT_EQ(message(t), "DO YOU WANT TO ERASE THIS CLASS? (y,n)");
  // The count is 2 although four_students also puts grades in assignment 64: that column has no
  // date or title.
  EXPECT_EQ(storage::number_of_assignments(t.app.storage.record), 2);
  t.key('Y');

  // A reference to the live record, so the checks below see it as the erase left it.
  const storage::ClassRecord& r = t.app.storage.record;
  EXPECT_TRUE(t.at_grid());
  EXPECT_EQ(storage::number_of_assignments(r), 0);
  EXPECT_EQ(std::string(r.names[0]), std::string(20, ' '));
  EXPECT_EQ(std::string(t.app.storage.directory.entry(1)), std::string(20, ' '));
  // Three different starting points: 1 had a date and title, 5 only a changed weight and reserved
  // byte, 64 only grades.
  for (int a : {1, 5, 64}) {
    EXPECT_EQ(std::string(r.headers[a].date), "  /  /  ");
    EXPECT_EQ(std::string(r.headers[a].title), std::string(20, ' '));
    EXPECT_EQ(r.headers[a].weight.get(), 10);
    EXPECT_EQ(std::string(r.headers[a].points), "100");
  }
  EXPECT_EQ(r.headers[5].reserved, 0x5A);
  EXPECT_EQ(std::string(r.cells[1][1]), "   ");
  EXPECT_EQ(std::string(r.cells[64][48]), "   ");
  std::string roster_after;
  for (int s = 1; s <= 48; ++s) {
    roster_after += std::string(r.student_numbers[s], 3) + std::string(r.names[s], 21) +
                    std::string(r.secret_codes[s], 13);
  }
  EXPECT_EQ(roster_after, roster);
  EXPECT_EQ(r.own_equivalents.get(), 1);
  EXPECT_EQ(r.class_letter_to_percent[0].get(), 977);
  EXPECT_EQ(t.file("class.1"), record_bytes(r));
}

TEST(EraseClass, NoAndEscChangeNothing) {
  for (KeyCode answer : {KeyCode('n'), KeyCode('N'), KEY_ESC}) {
    TestApp t;
    t.start();
    four_students(t.app);
    const std::string before = record_bytes(t.app.storage.record);
    open_command(t, utilities::MENU_ERASE_CLASS);
    t.key(answer);
    EXPECT_EQ(record_bytes(t.app.storage.record), before);
    EXPECT_EQ(message(t), "");
    if (answer == KEY_ESC) {
      // The next key only brings the menu back.
      t.key(KEY_DOWN);
      EXPECT_TRUE(is_active(t, utilities::utilities_menu_handler));
      // The Down key was used up by reopening the menu; otherwise the selection would have moved
      // off this entry.
      EXPECT_EQ(t.app.utilities.menu_selection, utilities::MENU_ERASE_CLASS);
    } else {
      EXPECT_TRUE(t.at_grid());
    }
  }
}

TEST(EraseClass, FailedSaveLeavesItsMessageOnTheGrid) {
  TestApp t;
  t.start();
  four_students(t.app);
  // Choosing the class that is already current saves it, which gives the file a known content
  // before the disk fills up.
  t.keys({KEY_F3, KEY_ENTER});  // class.1 on disk as it is now
  const std::string on_disk = t.file("class.1");
  t.data.disk_full = true;
  open_command(t, utilities::MENU_ERASE_CLASS);
  t.key('y');
  // The erase stands in memory even though the save failed, so record and file differ from here
  // on.
  EXPECT_EQ(storage::number_of_assignments(t.app.storage.record), 0);
  EXPECT_EQ(message(t), NOT_WRITTEN);
  EXPECT_EQ(t.file("class.1"), on_disk);
}

// ---- Copy roster ---------------------------------------------------------

TEST(CopyRoster, WritesNamesAndAll48CodesIntoANewClass) {
  TestApp t;
  t.start();
  four_students(t.app);
  // Slot 48 has no student, so finding this code in the target shows that copying does not stop at
  // the end of the roster.
  utilities_fixture::set_text(t.app.storage.record.secret_codes[48], "CODE48");
  const std::string home = record_bytes(t.app.storage.record);

  open_command(t, utilities::MENU_COPY_ROSTER);
  EXPECT_TRUE(is_active(t, utilities::copy_roster_handler));
  EXPECT_EQ(t.text_at(6, 35, 40), " CHOOSE CLASS TO EXPORT NAMES AND CODES ");
  EXPECT_EQ(t.attr_at(6, 35), 112);
  EXPECT_EQ(t.file("class.1"), home);  // saved before the list opened
  t.keys({KEY_DOWN, KEY_ENTER});

  // Fatal on a wrong size, because record_in_file would pad a short file with zeros and blur the
  // comparisons below.
  ASSERT_EQ(t.file("class.2").size(), sizeof(storage::ClassRecord));
  const storage::ClassRecord target = record_in_file(t, "class.2");
  const storage::ClassRecord& r = t.app.storage.record;
  for (int s = 1; s <= 48; ++s) {
    EXPECT_EQ(std::memcmp(target.names[s], r.names[s], NAME_SIZE), 0) << s;
    EXPECT_EQ(std::memcmp(target.secret_codes[s], r.secret_codes[s], CODE_SIZE), 0) << s;
  }
  // Student numbers in the new class are two blanks while its cells are empty strings, unlike the
  // three blanks that an erase leaves in a cell.
  EXPECT_EQ(std::string(target.student_numbers[1]), "  ");
  EXPECT_EQ(std::string(target.cells[1][1]), "");
  // Back home with the list open for another choice.
  EXPECT_EQ(t.app.storage.current_class, 1);
  EXPECT_EQ(record_bytes(r), home);
  EXPECT_TRUE(is_active(t, utilities::copy_roster_handler));
  // The menu stays open beneath the list, so it is tested with is_open and not as the active
  // handler.
  EXPECT_TRUE(shell::is_open(t.app, utilities::utilities_menu_handler));
  EXPECT_EQ(t.text_at(6, 35, 40), " CHOOSE CLASS TO EXPORT NAMES AND CODES ");
  EXPECT_EQ(t.text_at(6, 28, 6), "      ");  // the menu's title row, under the prompt
  EXPECT_EQ(t.text_at(11, 53, 4), " 2) ");
  EXPECT_EQ(t.attr_at(11, 53), 112);
  EXPECT_EQ(t.text_at(8, 28, 20), " FILL IN STUDENT NUM");  // the menu, under the list
}

TEST(CopyRoster, AClassWithAssignmentsIsAskedFirst) {
  TestApp t;
  t.start();
  // Class 2 is current while this runs, so set_class_name changes both the directory entry and the
  // name in the record.
  prepare_class_two(t, [](App& app) {
    set_class_name(app, 2, "Biology");
    set_student(app, 1, " 7", "Old, Name", "0000");
    set_assignment(app, 1, "10/01/26", "Lab");
    set_grade(app, 1, 1, "88");
  });
  const std::string class_two = t.file("class.2");
  four_students(t.app);

  open_command(t, utilities::MENU_COPY_ROSTER);
  // The q is no answer and leaves the question standing; n then declines, and class 2 must keep
  // its exact bytes.
  t.keys({KEY_DOWN, KEY_ENTER, 'q', 'n'});
  EXPECT_EQ(t.file("class.2"), class_two);
  EXPECT_EQ(t.app.storage.current_class, 1);
  EXPECT_EQ(std::string(t.app.storage.record.names[1]), "Dover, Ben");
  EXPECT_TRUE(is_active(t, utilities::copy_roster_handler));

  // No Down is needed, since the list still stands on class 2 after the refusal.
  t.keys({KEY_ENTER, 'Y'});
  const storage::ClassRecord target = record_in_file(t, "class.2");
  EXPECT_EQ(std::string(target.names[1]), "Dover, Ben");
  EXPECT_EQ(std::string(target.names[4]), "Baker, Bo");
  EXPECT_EQ(std::string(target.secret_codes[1]), "1111");
  // Everything else of the target stays.
  EXPECT_EQ(std::string(target.names[0]), "Biology");
  // The copy goes slot by slot and replaces only name and code, so the number 7 and the grade 88
  // entered for the former student now stand beside Dover, Ben.
  EXPECT_EQ(std::string(target.student_numbers[1]), " 7");
  EXPECT_EQ(std::string(target.headers[1].title), "Lab");
  EXPECT_EQ(std::string(target.cells[1][1]), "88");
}

TEST(CopyRoster, QuestionIsShownOnTheMessageLine) {
  TestApp t;
  t.start();
  // A single assignment is enough to raise the question, even with no students in the class.
  prepare_class_two(t, [](App& app) { set_assignment(app, 1, "10/01/26", "Lab"); });
  four_students(t.app);
  open_command(t, utilities::MENU_COPY_ROSTER);
  t.keys({KEY_DOWN, KEY_ENTER});  // the script ends inside the question
  EXPECT_EQ(message(t), "CLASS NOT EMPTY, TRANSFER NAMES?(Y/N)");
}

TEST(CopyRoster, FailedSaveOfTheHomeClassLoadsNothing) {
  TestApp t;
  t.start();
  open_command(t, utilities::MENU_COPY_ROSTER);
  // Opening the list has already saved class 1, so only edits made now leave something that the
  // save on Enter can lose.
  four_students(t.app);  // edits made after the menu's save
  const std::string home = record_bytes(t.app.storage.record);
  t.data.disk_full = true;
  t.keys({KEY_DOWN, KEY_ENTER});
  EXPECT_EQ(t.app.storage.current_class, 1);
  EXPECT_EQ(record_bytes(t.app.storage.record), home);
  // Not even an empty file may appear for the target when the home class could not be saved.
  EXPECT_FALSE(t.data.exists("class.2"));
  EXPECT_EQ(message(t), NOT_WRITTEN);
  EXPECT_TRUE(is_active(t, utilities::copy_roster_handler));
}

TEST(CopyRoster, FailedWriteOfTheTargetLeavesItAsItWas) {
  TestApp t;
  t.start();
  four_students(t.app);
  const std::string home = record_bytes(t.app.storage.record);
  open_command(t, utilities::MENU_COPY_ROSTER);
  t.key(KEY_DOWN);
  // Set after the list has opened, because opening it writes class 1 too. The save on Enter then
  // uses up the space, and the write of class 2 is the one that fails.
  t.data.space_left = sizeof(storage::ClassRecord);  // room for the home class only
  t.key(KEY_ENTER);
  EXPECT_EQ(t.file("class.2"), "");
  EXPECT_EQ(t.app.storage.current_class, 1);
  EXPECT_EQ(record_bytes(t.app.storage.record), home);
  EXPECT_EQ(message(t), NOT_WRITTEN);
  EXPECT_TRUE(is_active(t, utilities::copy_roster_handler));
}

// ---- Combine class averages ----------------------------------------------

namespace {

// Class 2, "Biology": weights 0.1 and 0.9 give averages in tenths:
// 874, 875, an error, nothing graded, and 500 for a fifth student.
void biology(App& app) {
  set_class_name(app, 2, "Biology");
  set_assignment(app, 1, "10/01/26", "Lab");
  set_assignment(app, 2, "10/08/26", "Exam");
  // With weights 1 and 9, student 1 gets 100 * 0.1 + 86 * 0.9 = 87.4 and student 2 gets 92 * 0.1 +
  // 87 * 0.9 = 87.5, one on each side of the rounding limit.
  app.storage.record.headers[1].weight.set(1);
  app.storage.record.headers[2].weight.set(9);
  // Row 0 is a filler that keeps the row index equal to the student slot; its null pointers are
  // not read, as the loop starts at 1.
  const char* grades[6][2] = {{},           {"100", "86"}, {"92", "87"},
                              {"9A", "90"}, {"X", "X"},    {"50", "50"}};
  for (int s = 1; s <= 5; ++s) {
    set_student(app, s, "  ", ("Student " + std::to_string(s)).c_str(), "");
    set_grade(app, 1, s, grades[s][0]);
    set_grade(app, 2, s, grades[s][1]);
  }
}

}  // namespace

TEST(CombineAverages, AppendsRoundedAveragesAsTheNextAssignmentAndSaves) {
  TestApp t;
  t.start();
  prepare_class_two(t, biology);
  four_students(t.app);

  open_command(t, utilities::MENU_COMBINE_AVERAGES);
  EXPECT_EQ(t.text_at(6, 40, 33), " CHOOSE CLASS TO IMPORT AVERAGES ");
  t.keys({KEY_DOWN, KEY_ENTER});

  const storage::ClassRecord& r = t.app.storage.record;
  EXPECT_EQ(t.app.storage.current_class, 1);
  // Column 3 follows the two titled assignments; the grades in column 64 do not push it further.
  // The average 87.4 rounds down to 87, and 87.5 below rounds up to 88.
  EXPECT_EQ(std::string(r.cells[3][1]), " 87");
  EXPECT_EQ(std::string(r.cells[3][2]), " 88");
  // The faulty grade 9A and the ungraded student 4 both arrive as blanks, not as zero.
  EXPECT_EQ(std::string(r.cells[3][3]), "   ");
  EXPECT_EQ(std::string(r.cells[3][4]), "   ");
  EXPECT_EQ(std::string(r.cells[3][5]), " 50");  // below the home roster
  EXPECT_EQ(std::string(r.headers[3].title), "Biology");
  // The new column gets weight 10, not one of Biology's own weights of 1 and 9.
  EXPECT_EQ(r.headers[3].weight.get(), 10);
  EXPECT_EQ(storage::number_of_assignments(r), 3);
  EXPECT_EQ(t.file("class.1"), record_bytes(r));
  EXPECT_TRUE(is_active(t, utilities::combine_handler));
  EXPECT_EQ(t.app.grid.current_student, 1);
  EXPECT_EQ(t.app.grid.current_assignment, 1);
  EXPECT_EQ(t.text_at(6, 40, 33), " CHOOSE CLASS TO IMPORT AVERAGES ");
}

TEST(CombineAverages, RefusesAtTheGridWithoutRosterOrFreeColumn) {
  // The first pass has no students at all; the second has a roster but a title in all 64
  // assignments.
  for (bool full : {false, true}) {
    TestApp t;
    t.start();
    if (full) {
      four_students(t.app);
      for (int a = 1; a <= 64; ++a) set_assignment(t.app, a, "", "Quiz");
    }
    const std::string before = record_bytes(t.app.storage.record);
    open_command(t, utilities::MENU_COMBINE_AVERAGES);
    // Read after the menu command has run, so its own writes are left out and the refusal must add
    // none.
    const int writes = t.data.writes;
    t.keys({KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(message(t),
              full ? "ALL 64 ASSIGNMENTS ARE IN USE" : "ROSTER IS MISSING FROM THIS CLASS");
    // Both refusals end at the grid, whereas a failed save or a missing term leaves the class list
    // open.
    EXPECT_TRUE(t.at_grid());
    EXPECT_EQ(t.data.writes, writes);
    EXPECT_EQ(record_bytes(t.app.storage.record), before);
    EXPECT_EQ(t.app.storage.current_class, 1);
  }
}

TEST(CombineAverages, FailedSaveOfTheHomeClassLoadsNothing) {
  TestApp t;
  t.start();
  prepare_class_two(t, biology);
  four_students(t.app);
  const std::string home = record_bytes(t.app.storage.record);
  open_command(t, utilities::MENU_COMBINE_AVERAGES);
  // Filled only after the list is open, so the failing write is the save of class 1 that comes
  // before class 2 is loaded.
  t.data.disk_full = true;
  t.keys({KEY_DOWN, KEY_ENTER});
  EXPECT_EQ(t.app.storage.current_class, 1);
  EXPECT_EQ(record_bytes(t.app.storage.record), home);
  EXPECT_EQ(message(t), NOT_WRITTEN);
  EXPECT_TRUE(is_active(t, utilities::combine_handler));
}

TEST(CombineAverages, ATermTheOtherClassLacksChangesNothing) {
  TestApp t;
  t.start();
  prepare_class_two(t, biology);
  four_students(t.app);
  set_assignment(t.app, 2, "09/08/26", "*Term 2");  // home has two terms, Biology one
  // The selected term is held outside the class record, so it still says 2 when Biology, with its
  // single term, is averaged.
  t.app.averaging.selected_term = 2;
  t.keys({KEY_F3, KEY_ENTER});  // saved as it is
  const std::string home = record_bytes(t.app.storage.record);
  open_command(t, utilities::MENU_COMBINE_AVERAGES);
  t.keys({KEY_DOWN, KEY_ENTER});
  EXPECT_EQ(t.app.storage.current_class, 1);
  // Class 1 must be back in memory with no column added, although the error lies in the other
  // class.
  EXPECT_EQ(record_bytes(t.app.storage.record), home);
  EXPECT_EQ(message(t), "TOO MANY TERMS SELECTED");
  EXPECT_TRUE(is_active(t, utilities::combine_handler));
}
