/*
 * Drives the commands that number students and assign secret codes through simulated keys, as a
 * user would. A test starts a fresh app, writes any roster it needs straight into the record in
 * memory, sets the menu selection and sends F2 and Enter. Results are read back from the screen,
 * the record and the diskeq file. The code tests replace the random source with a fixed seed
 * before assigning, which makes the codes repeatable.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "grid/grid_state.h"
#include "storage/storage_state.h"
#include "support/test_app.h"
#include "utilities/student_numbers.h"
#include "utilities/utilities_menu.h"
#include "utilities/utilities_state.h"
#include "utilities_fixture.h"

using testing_support::Keys;
using testing_support::TestApp;
using utilities_fixture::four_students;
using utilities_fixture::set_student;

namespace {

// All four bytes differ, so a wrong word or byte order would show when the diskeq bytes are
// compared.
std::uint32_t seed_one() {
  return 0x1234ABCDu;
}
std::uint32_t seed_two() {
  return 0x0BADF00Du;
}

std::vector<std::string> codes_of(const TestApp& t, int count) {
  std::vector<std::string> out;
  for (int s = 1; s <= count; ++s) out.push_back(t.app.storage.record.secret_codes[s]);
  return out;
}

void assign_codes(TestApp& t) {
  t.app.utilities.menu_selection = utilities::MENU_ASSIGN_CODES;
  t.keys({KEY_F2, KEY_ENTER});
}

// Names run from "Pupil B" in slot 1 to "Pupil K" in slot 10, all distinct. The blank number must
// be two characters long because set_student copies three bytes, terminator included.
void ten_students(TestApp& t) {
  for (int s = 1; s <= 10; ++s) {
    set_student(t.app, s, "  ", ("Pupil " + std::string(1, static_cast<char>('A' + s))).c_str(),
                "");
  }
}

}  // namespace

TEST(FillNumbers, BoxShowsBothFieldsAtOne) {
  TestApp t;
  t.start();
  t.app.utilities.menu_selection = utilities::MENU_FILL_NUMBERS;
  t.keys({KEY_F2, KEY_ENTER});
  // The label fills 24 columns, so the two-character number starts at column 32 + 24 = 56, where
  // the cursor is expected below.
  EXPECT_EQ(t.text_at(15, 32, 26), "First student number is  1");
  EXPECT_EQ(t.text_at(16, 32, 26), "  Number of students is  1");
  // In code page 437 these bytes are the upper left and lower right corners of a frame, which puts
  // the box at rows 14 to 18 and columns 30 to 60.
  EXPECT_EQ(t.text_at(14, 30, 1), "\xDA");
  EXPECT_EQ(t.text_at(18, 60, 1), "\xD9");
  EXPECT_EQ(t.cursor_row(), 15);
  EXPECT_EQ(t.cursor_col(), 56);
  EXPECT_EQ(t.active(), utilities::fill_numbers_handler);
}

TEST(FillNumbers, TypedFieldsGiveTheNumbers) {
  struct Case {
    std::vector<Keys> typed;           // after the box opens
    std::vector<std::string> numbers;  // slots 1, 2, 3, 48
  };
  // Numbers count up from the first one for as many slots as asked, and later slots go blank even
  // where four_students had numbered them: first 5 and count 3 give 5, 6, 7. A count of 60 ends at
  // slot 48, and first number 00 acts as 1. In the last case x is not taken, so Backspace returns
  // to the 4 and the field ends as 11.
  const Case cases[] = {
      {{KEY_ENTER, KEY_ENTER}, {" 1", "  ", "  ", "  "}},
      {{"5", KEY_ENTER, KEY_ENTER}, {"51", "  ", "  ", "  "}},  // only the first character replaced
      {{" 5", KEY_ENTER, " 3", KEY_ENTER}, {" 5", " 6", " 7", "  "}},
      {{"99", KEY_ENTER, KEY_ENTER}, {"99", "  ", "  ", "  "}},
      {{"00", KEY_ENTER, KEY_ENTER}, {" 1", "  ", "  ", "  "}},
      {{KEY_ENTER, "  ", KEY_ENTER}, {"  ", "  ", "  ", "  "}},
      {{KEY_ENTER, "60", KEY_ENTER}, {" 1", " 2", " 3", "48"}},
      {{"4x", KEY_BACKSPACE, "1", KEY_ENTER, "2a", KEY_ENTER}, {"11", "12", "13", "  "}},
  };
  for (const Case& c : cases) {
    TestApp t;
    t.start();
    four_students(t.app);
    t.app.utilities.menu_selection = utilities::MENU_FILL_NUMBERS;
    t.keys({KEY_F2, KEY_ENTER});
    for (const Keys& k : c.typed) t.keys({k});
    const storage::ClassRecord& r = t.app.storage.record;
    const std::vector<std::string> got = {r.student_numbers[1], r.student_numbers[2],
                                          r.student_numbers[3], r.student_numbers[48]};
    // The subtraction yields the case index only because c is a reference into the array; a copy
    // would break it.
    EXPECT_EQ(got, c.numbers) << "case " << (&c - cases);
    EXPECT_TRUE(t.at_grid());
  }
}

TEST(FillNumbers, FirstNumberTooLargeKeepsTheBox) {
  TestApp t;
  t.start();
  four_students(t.app);
  t.app.utilities.menu_selection = utilities::MENU_FILL_NUMBERS;
  // Two students from 99 would need 99 + 2 - 1 = 100, which does not fit two characters, so the
  // old numbers must stay.
  t.keys({KEY_F2, KEY_ENTER, "99", KEY_ENTER, " 2", KEY_ENTER});
  EXPECT_EQ(t.text_at(0, 4, 24), " FIRST NUMBER TOO LARGE ");
  EXPECT_EQ(std::string(t.app.storage.record.student_numbers[1]), " 1");
  EXPECT_EQ(t.active(), utilities::fill_numbers_handler);
  EXPECT_EQ(t.cursor_row(), 15);
  EXPECT_EQ(t.cursor_col(), 56);
  t.keys({"19", KEY_ENTER, KEY_ENTER});  // first 19, count still 2
  EXPECT_EQ(std::string(t.app.storage.record.student_numbers[2]), "20");
}

TEST(SecretCodes, FourDistinctDigitsForTheRosterOnly) {
  TestApp t;
  t.start();
  t.app.utilities.random_source = seed_one;
  four_students(t.app);
  // Twelve characters, so the length of the write can be seen: four digits and a terminator cover
  // "old-c", and "ode-xyz" must remain from offset 5.
  utilities_fixture::set_text(t.app.storage.record.secret_codes[1], "old-code-xyz");
  utilities_fixture::set_text(t.app.storage.record.secret_codes[5], "keep");
  assign_codes(t);
  std::set<std::string> seen;
  for (int s = 1; s <= 4; ++s) {
    const char* code = t.app.storage.record.secret_codes[s];
    // Stops the test on a wrong length, since std::stoi would throw on an empty code.
    ASSERT_EQ(std::string(code).size(), 4u);
    EXPECT_GE(std::stoi(code), 1000);
    seen.insert(code);
  }
  EXPECT_EQ(seen.size(), 4u);
  // The bytes after the new code keep what they held; slot 5 is untouched.
  EXPECT_EQ(std::string(t.app.storage.record.secret_codes[1] + 5), "ode-xyz");
  EXPECT_EQ(std::string(t.app.storage.record.secret_codes[5]), "keep");
  // The grid shows the codes.
  EXPECT_EQ(t.app.grid.codes_shown, 1);
  EXPECT_EQ(t.text_at(4, 4, 9), "  CODES  ");
  EXPECT_EQ(t.text_at(5, 4, 4), std::string(t.app.storage.record.secret_codes[1]));
  EXPECT_TRUE(t.at_grid());
}

TEST(SecretCodes, SeedIsDrawnOnceKeptInDiskeqAndGivesTheSameCodesAgain) {
  TestApp t;
  t.start();
  t.app.utilities.random_source = seed_one;
  ten_students(t);
  assign_codes(t);
  const std::vector<std::string> first = codes_of(t, 10);
  // Written to diskeq at once, in the two words nothing else uses.
  const std::string diskeq = t.file("diskeq");
  // Must be fatal: substr throws when its start lies beyond the end of the string.
  ASSERT_EQ(diskeq.size(), 168u);
  EXPECT_EQ(diskeq.substr(82, 2), "\xCD\xAB");
  EXPECT_EQ(diskeq.substr(110, 2), "\x34\x12");

  assign_codes(t);
  EXPECT_EQ(codes_of(t, 10), first);

  // A later run on the same disk uses the kept seed, not a new one.
  TestApp again(t.dir());
  again.start();
  // A fresh draw would now return the other seed, so equal codes can only come from the one kept
  // on disk.
  again.app.utilities.random_source = seed_two;
  ten_students(again);
  assign_codes(again);
  EXPECT_EQ(codes_of(again, 10), first);
}

TEST(SecretCodes, AnotherDiskSeedGivesOtherCodes) {
  TestApp a;
  a.start();
  a.app.utilities.random_source = seed_one;
  ten_students(a);
  assign_codes(a);
  TestApp b;
  b.start();
  b.app.utilities.random_source = seed_two;
  ten_students(b);
  assign_codes(b);
  int same = 0;
  for (int s = 1; s <= 10; ++s) same += codes_of(a, 10)[s - 1] == codes_of(b, 10)[s - 1];
  // One match is tolerated because two unrelated four-digit codes can coincide by chance.
  EXPECT_LE(same, 1);
}

TEST(SecretCodes, EqualNamesStillGetDifferentCodes) {
  TestApp t;
  t.start();
  t.app.utilities.random_source = seed_one;
  // Fills every slot with names that differ only in case and punctuation, so the names alone can
  // hardly keep the codes apart.
  for (int s = 1; s <= 48; ++s) set_student(t.app, s, "  ", s % 2 ? "Smith, J." : "SMITH J", "");
  assign_codes(t);
  const std::vector<std::string> codes = codes_of(t, 48);
  EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()).size(), 48u);
  for (const std::string& code : codes) {
    EXPECT_EQ(code.size(), 4u);
    EXPECT_GE(std::stoi(code), 1000);
  }
}

TEST(SecretCodes, ASeedThatCannotBeWrittenIsReported) {
  TestApp t;
  t.start();
  t.app.utilities.random_source = seed_one;
  four_students(t.app);
  // Set after start, which has to create diskeq first. The codes are still expected in memory
  // although the seed could not be stored.
  t.data.disk_full = true;
  assign_codes(t);
  EXPECT_EQ(t.text_at(0, 4, 34), "FILE NOT WRITTEN, DISK MAY BE FULL");
  EXPECT_EQ(std::string(t.app.storage.record.secret_codes[1]).size(), 4u);
  EXPECT_EQ(t.file("diskeq"), "");  // left as it was (created empty at start)
}
