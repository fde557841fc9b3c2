/*
 * Checks how class files, the class directory and the disk equivalents are loaded, saved and
 * protected when a save fails, and what a new record holds. Expected files are built byte by byte
 * from numeric offsets rather than through the record type, so an error in the type's layout
 * cannot hide in both sides of a comparison. Tests on the fixture put files in its directory
 * before start(), because the program loads them there; they then change the record in memory or
 * send keys, and read the files back. Escape followed by y quits, and the quit writes the files.
 * The last tests call the record functions directly, with no program running.
 */
#include "storage/class_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "averaging/averaging_state.h"
#include "grid/class_opening.h"
#include "shell/main_loop.h"
#include "shell/shell_state.h"
#include "storage/class_record.h"
#include "storage/storage_state.h"
#include "support/child_process.h"
#include "support/test_app.h"

using testing_support::TempDir;
using testing_support::TestApp;

namespace {

// The sum of the parts in file order: 49 numbers of 3 bytes, 49 names of 21, 65 headers of 37, 65
// columns of 196, then 26 + 26 + 26 + 2 + 30 bytes of tables, flag and reserved bytes, and 49
// codes of 13. The part offsets used below, 147, 1176, 3581, 16321 and 16431, are the running
// totals.
constexpr std::size_t RECORD = 17068;

// Overwrites as many bytes as the text has, so the length of the buffer stays the same as long as
// the text ends inside it.
void put(std::string& bytes, std::size_t offset, const std::string& text) {
  bytes.replace(offset, text.size(), text);
}
// Stores the low byte first, in two's complement: -7 becomes F9 FF.
void put_word(std::string& bytes, std::size_t offset, int value) {
  bytes[offset] = static_cast<char>(value & 0xFF);
  bytes[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}
// The NUL matters when a shorter text goes over a longer one, and it makes a text that fills its
// slot exactly reach the slot's last byte.
std::string z(const char* text) {
  return std::string(text) + '\0';
}  // a text and its NUL

const int STANDARD[13] = {1000, 960, 930, 890, 860, 830, 790, 760, 730, 690, 660, 630, 590};

// A class file written at the file format's offsets, with every reserved byte
// set, so that a field at the wrong place or a byte not carried shows.
std::string golden_class() {
  std::string b(RECORD, '\0');
  // Slot 0 is filled too, although students count from 1; the same holds for a new record.
  for (int s = 0; s <= 48; ++s) put(b, 3 * s, z("  "));
  put(b, 3 * 1, z(" 7"));
  put(b, 3 * 48, z("48"));
  put(b, 147 + 21 * 0, z("Chem 101"));
  put(b, 147 + 21 * 1, z("Smith, Ann"));
  put(b, 147 + 21 * 2, z("Jones"));
  put(b, 147 + 21 * 48, z("Last Student Name 20"));
  // Headers 1 to 64 first get the defaults of a new record, and header 0 stays all zero. Headers 1
  // and 64 are then partly overwritten.
  for (int a = 1; a <= 64; ++a) {
    const std::size_t h = 1176 + 37 * a;
    put_word(b, h + 30, 10);
    put(b, h + 33, z("100"));
  }
  const std::size_t h1 = 1176 + 37 * 1;
  put(b, h1, z("09/01/26"));
  put(b, h1 + 9, z("Quiz 1"));
  put_word(b, h1 + 30, 25);
  b[h1 + 32] = '\x5A';  // the header's reserved byte
  put(b, h1 + 33, z(" 50"));
  const std::size_t h64 = 1176 + 37 * 64;
  // With its NUL the title takes 21 bytes, h64 + 9 to h64 + 29, and so ends right before the
  // weight at h64 + 30.
  put(b, h64 + 9, z("Final exam, all term"));  // 20 characters, as combine may store
  put_word(b, h64 + 30, -7);
  // Cells are stored by assignment, then by student: 196 is 49 cells of 4 bytes, so the grade of
  // student 2 in assignment 1 is at 3581 + 196 + 8 = 3785.
  put(b, 3581 + 196 * 1 + 4 * 1, z("85"));
  put(b, 3581 + 196 * 1 + 4 * 2, z("x"));
  put(b, 3581 + 196 * 64 + 4 * 48, z("A+*"));
  // The two tables get different values, so loading one in place of the other shows: the last
  // entry of the first is 590 - 5 = 585, the first entry of the second 1000 - 3 = 997.
  for (int i = 0; i < 13; ++i) {
    put_word(b, 16321 + 2 * i, STANDARD[i] - 5);
    put_word(b, 16373 + 2 * i, STANDARD[i] - 3);
  }
  for (int i = 0; i < 26; ++i) b[16347 + i] = static_cast<char>(0xC0 + i);
  put_word(b, 16399, 1);
  for (int i = 0; i < 30; ++i) b[16401 + i] = static_cast<char>(0x80 + i);
  put(b, 16431 + 13 * 1, z("ZQ12"));
  // Twelve letters and the NUL fill the 13 bytes of a code, so a slot taken one byte too short or
  // too far shows in codes 47 and 48.
  put(b, 16431 + 13 * 47, z("ABCDEFGHIJKL"));
  put(b, 16431 + 13 * 48, z("MNOPQRSTUVWX"));
  return b;
}

// The directory is 21 entries of 21 bytes, 441 in all, with class n at 21 * (n - 1). The first
// name may have at most 20 characters, or it runs into the entry of class 2.
std::string clsdir_with(const std::string& first_name) {
  std::string b(441, '\0');
  put(b, 0, z(first_name.c_str()));
  put(b, 21 * 9, z("Class Ten"));
  put(b, 21 * 20, std::string(21, '\x7F'));  // entry 21: never used, kept
  return b;
}

// Compares as a file image only because the record has the file's exact layout, with no padding; a
// record of another size would differ from the strings of RECORD bytes.
std::string bytes_of(const storage::ClassRecord& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// The record is not initialised here; clear_to_new_record must set all of it, which
// ANewRecordHasItsDefaults checks.
storage::ClassRecord new_record() {
  storage::ClassRecord r;
  Le16 standard[13];
  for (int i = 0; i < 13; ++i) standard[i].set(static_cast<std::int16_t>(STANDARD[i]));
  storage::clear_to_new_record(r, standard);
  return r;
}

// A data directory prepared with files, and a program started over it.
struct ClassFiles : ::testing::Test {
  // Declared before the program, so it is destroyed after it.
  TempDir dir;
  std::unique_ptr<TestApp> t;

  // May be called again to start over the same files. The new program is then constructed before
  // the assignment destroys the old one.
  void start() {
    t = std::make_unique<TestApp>(dir.path());
    t->start();
  }
  storage::ClassRecord& record() { return t->app.storage.record; }
  // Leaves nothing out, so a comparison with an exact set also fails on a temporary file left
  // behind.
  std::set<std::string> files() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      names.insert(e.path().filename().string());
    }
    return names;
  }
};

TEST_F(ClassFiles, EveryFieldLoadsFromItsFileFormatOffset) {
  dir.write("clsdir", clsdir_with("Chem 101"));
  dir.write("class.1", golden_class());
  start();
  const storage::ClassRecord& r = record();
  EXPECT_STREQ(r.student_numbers[1], " 7");
  EXPECT_STREQ(r.student_numbers[48], "48");
  EXPECT_STREQ(r.names[0], "Chem 101");
  EXPECT_STREQ(r.names[2], "Jones");
  // Compares all 21 bytes, so the NUL in the last one is checked as well.
  EXPECT_EQ(std::string(r.names[48], 21), z("Last Student Name 20"));
  EXPECT_STREQ(r.headers[1].date, "09/01/26");
  EXPECT_STREQ(r.headers[1].title, "Quiz 1");
  EXPECT_EQ(r.headers[1].weight.get(), 25);
  EXPECT_EQ(r.headers[1].reserved, 0x5A);
  EXPECT_STREQ(r.headers[1].points, " 50");
  EXPECT_EQ(r.headers[64].weight.get(), -7);
  EXPECT_STREQ(r.cells[1][1], "85");
  EXPECT_STREQ(r.cells[1][2], "x");
  EXPECT_STREQ(r.cells[64][48], "A+*");
  EXPECT_EQ(r.class_percent_to_letter[12].get(), 585);
  EXPECT_EQ(r.class_letter_to_percent[0].get(), 997);
  EXPECT_EQ(r.own_equivalents.get(), 1);
  // Holds only while the reserved bytes are unsigned: 0x80 + 29 is 157, which a signed byte would
  // give back as -99.
  EXPECT_EQ(r.reserved_after_flag[29], 0x80 + 29);
  EXPECT_STREQ(r.secret_codes[47], "ABCDEFGHIJKL");
  EXPECT_STREQ(r.secret_codes[48], "MNOPQRSTUVWX");
  // Names 1 and 2 are set and 3 is empty, so the name in slot 48 does not count. In the same way
  // the title of header 64 does not count after the empty header 2.
  EXPECT_EQ(storage::number_of_students(r), 2);
  EXPECT_EQ(storage::number_of_assignments(r), 1);
  // The active class set of the disk equivalents is the class's own.
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(t->app.storage.equivalents.class_letter_to_percent.values[i].get(), STANDARD[i] - 3);
    EXPECT_EQ(t->app.storage.equivalents.class_percent_to_letter.values[i].get(), STANDARD[i] - 5);
  }
  EXPECT_EQ(t->terminal.messages.at(1), "GETTING FILE Chem 101");
}

TEST_F(ClassFiles, RoundTripIsByteForByte) {
  std::string diskeq(168, '\0');
  // Since 7 is odd, the 168 bytes all differ, and a byte that is moved or reset shows.
  for (int i = 0; i < 168; ++i) diskeq[i] = static_cast<char>(i * 7 + 1);
  put_word(diskeq, 54, 1);  // points averaging
  dir.write("clsdir", clsdir_with("Chem 101"));
  dir.write("diskeq", diskeq);
  dir.write("class.1", golden_class());
  start();
  t->keys({KEY_ESC, 'y'});
  ASSERT_TRUE(t->app.shell.quit_confirmed);
  EXPECT_EQ(dir.read("class.1"), golden_class());
  EXPECT_EQ(dir.read("clsdir"), clsdir_with("Chem 101"));
  // The active class tables are the loaded class's; every other byte stays.
  std::string expected = diskeq;
  // Tables start 28 bytes apart but hold 26 bytes of values. The words at 138 and 166, after the
  // two active tables, must therefore keep their old bytes.
  for (int i = 0; i < 13; ++i) {
    put_word(expected, 112 + 2 * i, STANDARD[i] - 3);
    put_word(expected, 140 + 2 * i, STANDARD[i] - 5);
  }
  EXPECT_EQ(dir.read("diskeq"), expected);
  EXPECT_EQ(files(), (std::set<std::string>{"clsdir", "diskeq", "class.1"}));
}

TEST_F(ClassFiles, ShortFileFillsTheStartOfAFreshNewRecord) {
  const std::string other = golden_class();
  // 17051 ends inside code 47, which starts at 17042, so 9 of its letters remain; 100 ends inside
  // the student numbers; 0 is an empty file.
  for (const std::size_t length : {std::size_t{17051}, std::size_t{100}, std::size_t{0}}) {
    TempDir d;
    d.write("clsdir", clsdir_with("Chem 101"));
    d.write("class.10", other);  // loaded first, so its bytes are in memory
    std::string short_file = golden_class().substr(0, length);
    // Makes the first byte differ from class.10, where it is a blank, so a record left over from
    // class 10 cannot pass for this one.
    if (length > 0) short_file[0] = 'S';
    d.write("class.1", short_file);
    TestApp run(d.path());
    run.start();
    grid::open_class(run.app, 10);
    grid::open_class(run.app, 1);

    storage::ClassRecord expected = new_record();
    std::memcpy(&expected, short_file.data(), length);
    // The name comes from the directory: files of 100 and 0 bytes end before the names at 147, and
    // the record still has it.
    std::memcpy(expected.names[0], "Chem 101", 9);
    EXPECT_EQ(bytes_of(run.app.storage.record), bytes_of(expected)) << length;
    if (length == 17051) {
      EXPECT_STREQ(run.app.storage.record.secret_codes[47], "ABCDEFGHI");  // cut short
      EXPECT_STREQ(run.app.storage.record.secret_codes[48], "");
    }
    run.keys({KEY_ESC, 'y'});
    // Saving writes the whole record, so the short file grows to full length.
    EXPECT_EQ(run.file("class.1"), bytes_of(expected)) << length;
  }
}

TEST_F(ClassFiles, LongFileKeepsItsTailWhenSaved) {
  const std::string tail = "TAIL\x01\x02 bytes after the record";
  dir.write("clsdir", clsdir_with("Chem 101"));
  dir.write("class.1", golden_class() + tail);
  start();
  // Six bytes go over "Smith, Ann", and " Ann" stays behind the new NUL. The expected file is
  // changed in the same six bytes, so the save must carry that remainder too.
  std::memcpy(record().names[1], "Brown", 6);
  EXPECT_EQ(grid::save_class(t->app), 0);
  std::string expected = golden_class() + tail;
  put(expected, 147 + 21, z("Brown"));
  EXPECT_EQ(dir.read("class.1"), expected);
}

TEST_F(ClassFiles, MissingFilesStartEmptyAndANewRecord) {
  start();
  EXPECT_EQ(files(), (std::set<std::string>{"clsdir", "diskeq", "class.1"}));
  // Starting creates the missing files but writes nothing into them; the defaults exist only in
  // memory.
  EXPECT_EQ(dir.read("clsdir").size(), 0u);
  EXPECT_EQ(dir.read("diskeq").size(), 0u);
  EXPECT_EQ(dir.read("class.1").size(), 0u);
  const std::vector<std::string> expected_messages = {"PRESS ANY KEY", "GETTING FILE", "NEW FILE"};
  EXPECT_EQ(t->terminal.messages, expected_messages);
  EXPECT_EQ(bytes_of(record()), bytes_of(new_record()));
  EXPECT_EQ(t->app.averaging.mode, 0);
}

TEST_F(ClassFiles, ShortAndOddSmallFilesLoadWithoutHarm) {
  dir.write("clsdir", std::string("History\0\0\0", 10));
  // Thirty bytes hold the first table, the word at 26 and one word more. What lies beyond must
  // keep its built-in value.
  std::string diskeq(30, '\0');
  put_word(diskeq, 0, 999);
  put_word(diskeq, 26, 1);  // disk-customised
  dir.write("diskeq", diskeq);
  start();
  EXPECT_STREQ(t->app.storage.directory.entry(1), "History");
  EXPECT_EQ(t->app.storage.equivalents.standard_letter_to_percent.values[0].get(), 999);
  EXPECT_EQ(t->app.storage.equivalents.disk_customised().get(), 1);
  // Past the end of the 30 bytes, as is the averaging mode at byte 54.
  EXPECT_EQ(t->app.storage.equivalents.standard_percent_to_letter.values[1].get(), 960);
  EXPECT_EQ(t->app.averaging.mode, 0);
  EXPECT_STREQ(record().names[0], "History");
  // The new class's tables come from the standard table as loaded.
  EXPECT_EQ(record().class_letter_to_percent[0].get(), 999);
  t->keys({KEY_ESC, 'y'});
  // The quit writes both small files at full size, however short they were when loaded.
  EXPECT_EQ(dir.read("clsdir").size(), 441u);
  EXPECT_EQ(dir.read("diskeq").size(), 168u);
}

TEST_F(ClassFiles, GarbageFilesLoadWithoutACrash) {
  // With FF throughout, no text in the files has a NUL and words read as -1, so code that trusts a
  // terminator or a range is put to the test. The class file is also longer than a record and must
  // keep its length.
  dir.write("clsdir", std::string(1000, '\xFF'));
  dir.write("diskeq", std::string(500, '\xFF'));
  dir.write("class.1", std::string(20000, '\xFF'));
  start();
  t->keys({KEY_F1, KEY_ESC, KEY_F10, KEY_ESC, 'y'});
  EXPECT_TRUE(t->app.shell.quit_confirmed);
  EXPECT_EQ(dir.read("class.1").size(), 20000u);
}

TEST_F(ClassFiles, PointsAveragingIsRestoredAtTheNextStart) {
  start();
  // Sets both the word that is saved, at byte 54 of diskeq, and the mode in use. The second start
  // has only the file to learn the mode from.
  t->app.storage.equivalents.saved_averaging_mode().set(1);
  t->app.averaging.mode = 1;
  t->keys({KEY_ESC, 'y'});
  EXPECT_EQ(dir.read("diskeq").substr(54, 2), std::string("\x01\x00", 2));
  start();
  EXPECT_EQ(t->app.averaging.mode, 1);
}

TEST(ClassFileName, HasNoLeadingBlankOrZero) {
  const struct {
    int n;
    const char* name;
  } cases[] = {
      {1, "class.1"}, {9, "class.9"}, {10, "class.10"}, {11, "class.11"}, {20, "class.20"}};
  for (const auto& c : cases) {
    // Just large enough for the longest name: "class.10" is 8 characters and the NUL.
    char name[9];
    storage::class_file_name(c.n, name);
    EXPECT_STREQ(name, c.name);
  }
}

TEST_F(ClassFiles, ClassTenIsKeptInClassDot10) {
  dir.write("clsdir", clsdir_with("Chem 101"));
  start();
  t->terminal.messages.clear();
  grid::open_class(t->app, 10);
  EXPECT_TRUE(dir.exists("class.10"));
  EXPECT_STREQ(record().names[0], "Class Ten");
  EXPECT_EQ(t->terminal.messages.front(), "GETTING FILE Class Ten");
  t->keys({KEY_ESC, 'y'});
  EXPECT_EQ(dir.read("class.10").size(), RECORD);
  // Created empty at the start, class.1 stays empty: neither the move to class 10 nor the quit
  // writes it.
  EXPECT_EQ(dir.read("class.1").size(), 0u);
}

TEST_F(ClassFiles, FailedSavesReportAndKeepTheOldFile) {
  const std::string old = golden_class() + "tail";
  const struct {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; RECORD is a constant
    // and needs no capture.
    void (*fault)(testing_support::FaultyDataDirectory&);
    const char* message;
  } cases[] = {
      {"full disk", [](auto& d) { d.disk_full = true; }, "FILE NOT WRITTEN, DISK MAY BE FULL"},
      {"disk fills mid-write", [](auto& d) { d.space_left = 9000; },
       "FILE NOT WRITTEN, DISK MAY BE FULL"},
      {"full before the tail", [](auto& d) { d.space_left = RECORD + 2; },
       "FILE NOT WRITTEN, DISK MAY BE FULL"},
      {"rename fails", [](auto& d) { d.fail_rename = true; }, "FILE NOT WRITTEN, DISK MAY BE FULL"},
      {"open fails", [](auto& d) { d.fail_open = true; }, "DISK ERROR, TRY AGAIN"},
  };
  for (const auto& c : cases) {
    TempDir d;
    d.write("clsdir", clsdir_with("Chem 101"));
    d.write("class.1", old);
    TestApp run(d.path());
    run.start();
    std::memcpy(run.app.storage.record.names[1], "Changed", 8);
    // The fault is set only after the start, so the class loads normally and just the save meets
    // it. With RECORD + 2 bytes of space the record fits and the 4-byte tail does not, which shows
    // that the tail is written again as part of a save.
    c.fault(run.data);
    run.terminal.messages.clear();
    EXPECT_EQ(grid::save_class(run.app), 1) << c.name;
    // The message starts at column 4, and the rest of the 48 columns must be blank, with no
    // remains of an earlier text.
    EXPECT_EQ(run.text_at(0, 0, 48),
              "    " + std::string(c.message) + std::string(44 - std::strlen(c.message), ' '))
        << c.name;
    EXPECT_EQ(run.attr_at(0, 4), 135);
    EXPECT_EQ(run.terminal.messages, std::vector<std::string>{"SAVING FILE Chem 101"}) << c.name;
    // The class file must still hold its old bytes, tail included, wherever the save stopped, and
    // the temporary file must be gone.
    EXPECT_EQ(d.read("class.1"), old) << c.name;
    EXPECT_FALSE(d.exists(".class.1.tmp")) << c.name;
  }
}

TEST_F(ClassFiles, AClassFileGoneAtSaveTimeIsADiskError) {
  start();
  // The start has created this file, so the save finds missing what was there when the class was
  // opened.
  std::filesystem::remove(dir.file("class.1"));
  EXPECT_EQ(grid::save_class(t->app), 1);
  EXPECT_EQ(t->text_at(0, 4, 21), "DISK ERROR, TRY AGAIN");
  EXPECT_FALSE(dir.exists("class.1"));  // nothing is made up in its place
}

TEST_F(ClassFiles, ASuccessfulSaveClearsTheMessageAndKeepsThePermissions) {
  dir.write("clsdir", clsdir_with("Chem 101"));
  dir.write("class.1", golden_class());
  ::chmod(dir.file("class.1").c_str(), 0600);
  start();
  t->terminal.messages.clear();
  EXPECT_EQ(grid::save_class(t->app), 0);
  EXPECT_EQ(t->terminal.messages, std::vector<std::string>{"SAVING FILE Chem 101"});
  EXPECT_EQ(t->text_at(0, 0, 48), std::string(48, ' '));
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("class.1").c_str(), &st), 0);
  // The mask drops the file type bits. A save that replaces the file has to carry the mode over,
  // since a newly created file would get its own.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// Run as the unprivileged user where the tests run as the superuser.
TEST_F(ClassFiles, AReadOnlyClassDirectoryIsNotReplacedAtQuit) {
  dir.write("clsdir", clsdir_with("Chem 101"));
  ::chmod(dir.file("clsdir").c_str(), 0444);
  // Permission bits do not hold back the superuser, hence the other user. The body returns what it
  // found as text, and an empty string means no problem.
  const std::string problems = testing_support::as_unprivileged(dir.path(), [&] {
    start();  // cannot be opened for writing: the directory starts empty
    t->keys({KEY_ESC, 'y'});
    std::string found;
    // The same two keys quit in the other tests; here the flag must still be false after them.
    if (t->app.shell.quit_confirmed) found += "quit without asking; ";
    if (dir.read("clsdir") != clsdir_with("Chem 101")) found += "clsdir was replaced; ";
    return found;
  });
  EXPECT_EQ(problems, "");
}

TEST(ClassRecord, CountsStopAtTheFirstGap) {
  storage::ClassRecord r = new_record();
  EXPECT_EQ(storage::number_of_students(r), 0);
  EXPECT_EQ(storage::number_of_assignments(r), 0);  // 64 headers with defaults count nothing
  for (int s = 1; s <= 9; ++s) std::strcpy(r.names[s], "Name");
  // A gap at 5 leaves 4, although 6 to 9 are filled. A name that begins with a blank, set next, is
  // a gap as well.
  r.names[5][0] = '\0';
  EXPECT_EQ(storage::number_of_students(r), 4);
  r.names[5][0] = ' ';
  std::strcpy(r.names[5] + 1, "leading blank");
  EXPECT_EQ(storage::number_of_students(r), 4);
  for (int s = 1; s <= 48; ++s) std::strcpy(r.names[s], "N");
  EXPECT_EQ(storage::number_of_students(r), 48);

  // A header counts if its title starts with a character other than a blank, or if one of the
  // first two characters of its date is a digit.
  const struct {
    const char* date;
    const char* title;
    bool counts;
  } headers[] = {
      {"09/01/26", "", true}, {" 9/01/26", "", true},   // a digit in position 1 is enough
      {"", "Lab", true},      {"  /  /  ", "", false},  // erased: blanks only
      {"", " Lab", false},    {"a1/01/26", "", true},  {"ab/01/26", "", false},
  };
  for (const auto& h : headers) {
    storage::ClassRecord one = new_record();
    std::strcpy(one.headers[1].date, h.date);
    std::strcpy(one.headers[1].title, h.title);
    // Header 2 stays empty, so this title must never count: the result is 1 or 0, decided by
    // header 1 alone.
    std::strcpy(one.headers[3].title, "later");
    EXPECT_EQ(storage::number_of_assignments(one), h.counts ? 1 : 0) << h.date << "|" << h.title;
  }
  for (int a = 1; a <= 64; ++a) std::strcpy(r.headers[a].title, "T");
  EXPECT_EQ(storage::number_of_assignments(r), 64);
}

TEST(ClassRecord, ANewRecordHasItsDefaults) {
  storage::ClassRecord r;
  // Fills the record with a byte that is no default, so whatever clear_to_new_record fails to set
  // shows in the comparison.
  std::memset(static_cast<void*>(&r), 0x55, sizeof r);
  Le16 table[13];
  // Values unlike the standard ones prove that both class tables are copied from the table passed
  // in.
  for (int i = 0; i < 13; ++i) table[i].set(static_cast<std::int16_t>(900 - i));
  storage::clear_to_new_record(r, table);
  std::string expected(RECORD, '\0');
  for (int s = 0; s <= 48; ++s) put(expected, 3 * s, z("  "));
  for (int a = 1; a <= 64; ++a) {
    put_word(expected, 1176 + 37 * a + 30, 10);
    put(expected, 1176 + 37 * a + 33, z("100"));
  }
  for (int i = 0; i < 13; ++i) {
    put_word(expected, 16321 + 2 * i, 900 - i);
    put_word(expected, 16373 + 2 * i, 900 - i);
  }
  EXPECT_EQ(bytes_of(r), expected);
}

}  // namespace
