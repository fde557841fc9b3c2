/*
 * Checks the commands that rearrange the roster: inserting and deleting a line, and the two sorts,
 * with the name keys that the alphabetical one compares. Many tests fill a class with known
 * students, take a copy of each student as one string, run the command through the menu, and look
 * for the copies at their new lines. Students are counted from 1, since names[0] holds the class
 * name, and cells are indexed by assignment first and student second.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "averaging/averaging_state.h"
#include "grid/grid_layout.h"
#include "grid/grid_state.h"
#include "storage/storage_state.h"
#include "support/test_app.h"
#include "utilities/student_sort.h"
#include "utilities/utilities_menu.h"
#include "utilities/utilities_state.h"
#include "utilities_fixture.h"

using testing_support::cp437;
using testing_support::TestApp;
using utilities_fixture::four_students;
using utilities_fixture::name_of;
using utilities_fixture::set_grade;
using utilities_fixture::set_student;
using utilities_fixture::student_of;

namespace {

std::vector<std::string> students(const TestApp& t, int count) {
  std::vector<std::string> out;
  for (int s = 1; s <= count; ++s) out.push_back(student_of(t.app, s));
  return out;
}

std::vector<std::string> names(const TestApp& t) {
  std::vector<std::string> out;
  for (int s = 1; s <= storage::number_of_students(t.app.storage.record); ++s) {
    out.push_back(name_of(t.app, s));
  }
  return out;
}

void open_command(TestApp& t, utilities::MenuEntry entry) {
  // The menu opens on the stored entry, so storing it before F2 lets Enter run the command without
  // any arrow keys.
  t.app.utilities.menu_selection = static_cast<std::int16_t>(entry);
  t.keys({KEY_F2, KEY_ENTER});
}

}  // namespace

TEST(InsertDelete, InsertOpensABlankNumberedLineAndMovesEveryoneBelow) {
  TestApp t;
  t.start();
  four_students(t.app);
  const std::vector<std::string> before = students(t, 4);
  open_command(t, utilities::MENU_INSERT_STUDENT);
  EXPECT_EQ(t.text_at(16, 30, 30), " MOVE CURSOR TO NAME POSITION ");
  EXPECT_EQ(t.text_at(18, 30, 21), " THEN PRESS <RETURN> ");
  EXPECT_EQ(t.attr_at(16, 30), 112);
  EXPECT_EQ(t.cursor_row(), 5);
  EXPECT_EQ(t.cursor_col(), 0);
  t.keys({KEY_DOWN, KEY_DOWN});
  EXPECT_EQ(t.cursor_row(), 9);
  t.key(KEY_ENTER);

  EXPECT_TRUE(t.at_grid());
  EXPECT_EQ(t.app.grid.current_student, 3);
  EXPECT_EQ(t.app.grid.current_assignment, 0);
  EXPECT_EQ(student_of(t.app, 1), before[0]);
  EXPECT_EQ(student_of(t.app, 2), before[1]);
  EXPECT_EQ(student_of(t.app, 4), before[2]);
  EXPECT_EQ(student_of(t.app, 5), before[3]);
  const storage::ClassRecord& r = t.app.storage.record;
  EXPECT_EQ(std::string(r.student_numbers[3]), "99");
  EXPECT_EQ(std::string(r.names[3]), "");
  EXPECT_EQ(std::string(r.cells[64][3]), "   ");
  EXPECT_EQ(t.text_at(9, 0, 4), "99) ");
  EXPECT_EQ(t.cursor_row(), 9);
  EXPECT_EQ(t.cursor_col(), 0);
  // Until a name is typed the blank line ends the roster.
  EXPECT_EQ(storage::number_of_students(r), 2);
}

TEST(InsertDelete, InsertBelowTheRosterOnlyNumbersThatLine) {
  TestApp t;
  t.start();
  four_students(t.app);
  const std::vector<std::string> before = students(t, 4);
  open_command(t, utilities::MENU_INSERT_STUDENT);
  t.keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});  // line 7
  EXPECT_EQ(students(t, 4), before);
  EXPECT_EQ(std::string(t.app.storage.record.student_numbers[7]), "99");
  EXPECT_EQ(std::string(t.app.storage.record.student_numbers[5]), "  ");
}

TEST(InsertDelete, InsertIntoAFullClassIsRefused) {
  TestApp t;
  t.start();
  // With a name on all 48 lines there is no free line at the end for the others to move into.
  for (int s = 1; s <= 48; ++s)
    set_student(t.app, s, "  ", ("Student " + std::to_string(s)).c_str(), "");
  const std::vector<std::string> before = students(t, 48);
  open_command(t, utilities::MENU_INSERT_STUDENT);
  t.keys({KEY_DOWN, KEY_ENTER});
  EXPECT_EQ(students(t, 48), before);
  EXPECT_EQ(t.text_at(0, 4, 20), "STUDENT LIST IS FULL");
  EXPECT_EQ(t.app.grid.current_student, 1);
  EXPECT_EQ(t.app.grid.current_assignment, 1);
  EXPECT_TRUE(t.at_grid());
}

TEST(InsertDelete, DeleteClosesTheGapAndFreesTheLastLine) {
  TestApp t;
  t.start();
  four_students(t.app);
  const std::vector<std::string> before = students(t, 4);
  open_command(t, utilities::MENU_DELETE_STUDENT);
  t.keys({KEY_DOWN, KEY_ENTER});
  EXPECT_EQ(t.app.grid.current_student, 2);
  EXPECT_EQ(student_of(t.app, 1), before[0]);
  EXPECT_EQ(student_of(t.app, 2), before[2]);
  EXPECT_EQ(student_of(t.app, 3), before[3]);
  const storage::ClassRecord& r = t.app.storage.record;
  EXPECT_EQ(std::string(r.student_numbers[4]), "  ");
  EXPECT_EQ(std::string(r.names[4]), "");
  EXPECT_EQ(std::string(r.secret_codes[4]), "");
  EXPECT_EQ(std::string(r.cells[64][4]), "   ");
  EXPECT_EQ(storage::number_of_students(r), 3);
}

TEST(InsertDelete, LinesWithoutAStudentChangeNothing) {
  // The class name line (Up from student 1) and a line below the roster.
  for (const std::vector<KeyCode>& moves :
       {std::vector<KeyCode>{KEY_UP}, std::vector<KeyCode>{KEY_PGDN}}) {
    for (utilities::MenuEntry entry :
         {utilities::MENU_INSERT_STUDENT, utilities::MENU_DELETE_STUDENT}) {
      // Inserting below the roster is left out because it does change the record: it numbers the
      // chosen line, as InsertBelowTheRosterOnlyNumbersThatLine shows.
      if (entry == utilities::MENU_INSERT_STUDENT && moves[0] == KEY_PGDN) continue;
      TestApp t;
      t.start();
      four_students(t.app);
      const std::string record = utilities_fixture::record_bytes(t.app.storage.record);
      open_command(t, entry);
      for (KeyCode k : moves) t.key(k);
      t.key(KEY_ENTER);
      EXPECT_EQ(utilities_fixture::record_bytes(t.app.storage.record), record);
      EXPECT_TRUE(t.at_grid());
    }
  }
}

TEST(InsertDelete, DeletingTheOnlyStudentEmptiesTheClass) {
  TestApp t;
  t.start();
  set_student(t.app, 1, " 1", "Solo, Han", "7777");
  open_command(t, utilities::MENU_DELETE_STUDENT);
  t.key(KEY_ENTER);
  EXPECT_EQ(storage::number_of_students(t.app.storage.record), 0);
  EXPECT_EQ(std::string(t.app.storage.record.student_numbers[1]), "  ");
}

TEST(InsertDelete, CompressedLayoutCursorIsOnTheStudentsRow) {
  TestApp t;
  t.start();
  four_students(t.app);
  t.key(KEY_F5);
  open_command(t, utilities::MENU_DELETE_STUDENT);
  EXPECT_EQ(t.cursor_row(), 3);
  t.keys({KEY_DOWN, KEY_DOWN});
  EXPECT_EQ(t.cursor_row(), 5);
  EXPECT_EQ(t.cursor_col(), 0);
  t.key(KEY_ENTER);
  EXPECT_EQ(name_of(t.app, 3), "Baker, Bo");
}

TEST(NameKeys, KeepLettersInLowerCaseDigitsAndCommas) {
  struct Case {
    const char* name;
    const char* key;
  };
  // Names are stored in code page 437, and the keys depend on reading them as such. The box
  // character there has the byte 0xC9, which is É in Latin-1; read that way, the sixth name would
  // wrongly give "emilezola". The ten ß make twenty letters, so the limit of 19 falls in the
  // middle of the last pair.
  const Case cases[] = {
      {"Smith, John", "smith,john"},
      {"O'Brien, Pat", "obrien,pat"},
      {"OBrien, Pat", "obrien,pat"},
      {"Van der Berg, A.", "vanderberg,a"},
      {"Lee-3rd, Kim", "lee3rd,kim"},
      {"╔mile Zola", "milezola"},       // a box character is left out
      {"Émile Zoë", "emilezoe"},        // accented letters as plain ones
      {"Straße, Æsa", "strasse,aesa"},  // ß and Æ as two letters
      {"Núñez, José", "nunez,jose"},
      {"ßßßßßßßßßß", "sssssssssssssssssss"},            // 20 letters, 19 kept
      {"Abcdefghijklmnopqrst", "abcdefghijklmnopqrs"},  // only 19 characters count
      {"Abcdefghijklmnopqrsz", "abcdefghijklmnopqrs"},
  };
  TestApp t;
  t.start();
  int s = 1;
  for (const Case& c : cases) set_student(t.app, s++, "  ", cp437(c.name).c_str(), "");
  // After the twelve names s is 13. Marking that line's key lets the last check show that
  // build_name_keys stops at the end of the roster.
  std::memset(t.app.utilities.name_keys[1][s], 'q', 20);  // beyond the roster: kept
  utilities::build_name_keys(t.app, 1);
  s = 1;
  for (const Case& c : cases) {
    const char* entry = t.app.utilities.name_keys[1][s++];
    // Taking 19 bytes and then c_str() cuts the key at its first NUL, so a short key is compared
    // by its text alone and a full one cannot run on into what follows. The terminator in byte 19
    // is checked separately.
    EXPECT_EQ(std::string(entry, 19).c_str(), std::string(c.key)) << c.name;
    EXPECT_EQ(entry[19], '\0');
  }
  EXPECT_EQ(t.app.utilities.name_keys[1][s][0], 'q');
}

TEST(StudentSort, AlphabeticalOrderByNameKeyWithTheTieRule) {
  struct Case {
    std::vector<const char*> names;
    std::vector<const char*> sorted;
  };
  const Case cases[] = {
      {{"Smithers, Anne", "Smith, John", "smith, al"},
       {"smith, al", "Smith, John", "Smithers, Anne"}},
      // Equal keys: the selection sort puts the second before the first.
      {{"Brown", "brown", "Adams"}, {"Adams", "brown", "Brown"}},
      {{"Smith", "Smith, Al"}, {"Smith", "Smith, Al"}},
      {{"Zed"}, {"Zed"}},
      // An accented letter sorts as its plain letter: Ängel with the A's.
      {{"Zoë Ågren", "Baker", "Ängel", "Adams"}, {"Adams", "Ängel", "Baker", "Zoë Ågren"}},
      {{"Straße", "Strasse", "Strand"}, {"Strand", "Strasse", "Straße"}},
  };
  for (const Case& c : cases) {
    TestApp t;
    t.start();
    int s = 1;
    for (const char* name : c.names) set_student(t.app, s++, "  ", cp437(name).c_str(), "");
    // No keys are built here beforehand, so the sort has to bring them up to date itself.
    utilities::sort_students(t.app, utilities::SORT_ALPHABETICAL);
    std::vector<std::string> expected;
    for (const char* name : c.sorted) expected.push_back(cp437(name));
    EXPECT_EQ(names(t), expected);
  }
}

TEST(StudentSort, BothSortsMoveEverythingOfAStudent) {
  TestApp t;
  t.start();
  four_students(t.app);
  utilities_fixture::set_class_name(t.app, 1, "Physics");
  const std::vector<std::string> before = students(t, 4);

  open_command(t, utilities::MENU_SORT_ALPHABETICAL);  // Adams, Baker, Cole, Dover
  EXPECT_EQ(students(t, 4), (std::vector<std::string>{before[1], before[3], before[2], before[0]}));
  // The class name shares the array with the students, so a sort that began at index 0 would carry
  // it into the roster.
  EXPECT_EQ(std::string(t.app.storage.record.names[0]), "Physics");
  EXPECT_EQ(t.text_at(3, 0, 7), "Physics");
  EXPECT_EQ(t.text_at(5, 4, 10), "Adams, Ann");

  // Averages over assignments 1 and 2: Adams 92.5, Cole 82.5, Dover 72.5, Baker 62.5.
  open_command(t, utilities::MENU_SORT_BY_RANK);
  EXPECT_EQ(students(t, 4), (std::vector<std::string>{before[1], before[2], before[0], before[3]}));
  // Averages are held in tenths, 92.5 as 925, and by line, so after the sort averages[1] belongs
  // to Adams and averages[4] to Baker.
  EXPECT_EQ(t.app.averaging.averages[1], 925);
  EXPECT_EQ(t.app.averaging.averages[4], 625);
  EXPECT_TRUE(t.at_grid());
}

TEST(StudentSort, RankPutsTiesInSelectionOrderAndErrorsAndEmptiesLast) {
  TestApp t;
  t.start();
  utilities_fixture::set_assignment(t.app, 1, "09/01/26", "Quiz");
  const char* grades[] = {"80", "80", "90", "X", "9A"};  // 800, 800, 900, -2, -1
  for (int s = 1; s <= 5; ++s) {
    set_student(t.app, s, "  ", ("Student " + std::to_string(s)).c_str(), "");
    set_grade(t.app, 1, s, grades[s - 1]);
  }
  open_command(t, utilities::MENU_SORT_BY_RANK);
  EXPECT_EQ(names(t), (std::vector<std::string>{"Student 3", "Student 2", "Student 1", "Student 5",
                                                "Student 4"}));
}

TEST(StudentSort, RankSortRefusesWithoutUsableAverages) {
  // A term the class does not have, and a letter grade under points.
  for (bool letters : {false, true}) {
    TestApp t;
    t.start();
    four_students(t.app);
    if (letters) {
      t.app.averaging.mode = 1;
      set_grade(t.app, 1, 4, "B");
    } else {
      t.app.averaging.selected_term = 2;
    }
    const std::string record = utilities_fixture::record_bytes(t.app.storage.record);
    open_command(t, utilities::MENU_SORT_BY_RANK);
    // A refusal has to come before the first student is moved, so the record must match byte for
    // byte.
    EXPECT_EQ(utilities_fixture::record_bytes(t.app.storage.record), record);
    EXPECT_TRUE(t.at_grid());
    EXPECT_EQ(t.row_text(0).substr(4, letters ? 36 : 23),
              letters ? "Can't use letter grades with points." : "TOO MANY TERMS SELECTED");
  }
}

TEST(InsertDelete, CompressedLayoutTypingAfterAnInsertGoesToThatStudentsRow) {
  TestApp t;
  t.start();
  four_students(t.app);
  t.key(KEY_F5);
  const std::string first_grade = t.app.storage.record.cells[1][1];
  open_command(t, utilities::MENU_INSERT_STUDENT);
  t.keys({KEY_DOWN, KEY_DOWN, KEY_ENTER, "9"});
  EXPECT_EQ(t.app.storage.record.cells[1][3][0], '9');
  EXPECT_EQ(t.app.storage.record.cells[1][1], first_grade);
  EXPECT_EQ(t.cursor_row(), 5);
}
