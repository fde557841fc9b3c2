#include "history/history_lookup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "class_files_fixture.h"
#include "cli/subcommands.h"
#include "grid/grid_state.h"
#include "history/history_index.h"
#include "history/history_line.h"
#include "platform/posix_data_directory.h"
#include "storage/storage_state.h"
#include "support/command_outcome.h"
#include "support/test_app.h"
#include "undo/step_recorder.h"
#include "undo/undo_state.h"
#include "utilities/utilities_menu.h"
#include "utilities/utilities_state.h"
#include "utilities_fixture.h"

using testing_support::FixedClock;
using testing_support::Keys;
using testing_support::new_class_record;
using testing_support::put;
using testing_support::TempDir;
using testing_support::TestApp;
using testing_support::write_class_directory;
using testing_support::write_class_file;

namespace {

constexpr const char* AT = "2026-12-22 00:00  ";

// The Ctrl-R window's lines for a grid place, newest first; the window is
// closed again.
std::vector<std::string> window_at(TestApp& t, int student, int assignment) {
  t.app.grid.current_student = static_cast<std::int16_t>(student);
  t.app.grid.current_assignment = static_cast<std::int16_t>(assignment);
  t.key(KEY_CTRL_R);
  std::vector<std::string> lines = t.app.undo.window.lines;
  t.key(KEY_ESC);
  return lines;
}

std::string korva_history(const std::string& dir, const std::string& student) {
  FixedClock clock;
  std::ostringstream out, err;
  cli::run_subcommand("history", {"--dir", dir, "--student", student}, {}, clock, out, err);
  return out.str();
}

std::size_t lines_in(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The grid on a student's grade (assignment 0: the name), as if moved there.
void go_to(TestApp& t, int student, int assignment) {
  t.app.grid.current_student = static_cast<std::int16_t>(student);
  t.app.grid.current_assignment = static_cast<std::int16_t>(assignment);
  undo::start_tracking(t.app);
}

// Four students, Adams at row 2; at the grid on Adams's grade of #1.
void start_class(TestApp& t) {
  t.start();
  utilities_fixture::four_students(t.app);
  go_to(t, 2, 1);
}

}  // namespace

// Whatever changed a cell, Ctrl-R on it finds the change, and a student's
// changes are found under the student through a rename and a sort.
TEST(HistoryLookup, EveryChangeIsFoundUnderItsStudentWhereverTheStudentWent) {
  TestApp t;
  start_class(t);
  t.keys({"88", KEY_LEFT, "Z", KEY_DOWN});  // Adams's grade, then "Zdams"
  t.keys({KEY_UP, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_CTRL_D, "7", KEY_ENTER});  // fill #3
  utilities_fixture::open_utility(t, utilities::MENU_SORT_ALPHABETICAL);  // Zdams goes to row 4

  EXPECT_EQ(window_at(t, 4, 1), std::vector<std::string>{std::string(AT) + "95 -> 88"});
  EXPECT_EQ(window_at(t, 4, 3), std::vector<std::string>{std::string(AT) + "blank -> 7"});
  EXPECT_EQ(window_at(t, 4, 0), (std::vector<std::string>{
                                    std::string(AT) + "row 2 -> 4",
                                    std::string(AT) + "#3 blank -> 7",
                                    std::string(AT) + "name Adams, Ann -> Zdams, Ann",
                                    std::string(AT) + "#1 Quiz 95 -> 88",
                                }));
  // Dover, now in Zdams's old row, keeps his own.
  EXPECT_EQ(window_at(t, 3, 1), std::vector<std::string>{});
  EXPECT_EQ(window_at(t, 3, 3), std::vector<std::string>{std::string(AT) + "blank -> 7"});

  // The old name finds the student as the new one does, in any case.
  const std::string by_new_name = korva_history(t.dir(), "ZDAMS, ANN");
  EXPECT_EQ(lines_in(by_new_name), 4u) << by_new_name;
  EXPECT_EQ(korva_history(t.dir(), "adams, ann"), by_new_name);

  // A deletion taken back: the student comes back with every line.
  go_to(t, 2, 1);  // Cole
  utilities_fixture::open_utility(t, utilities::MENU_DELETE_STUDENT);
  t.key(KEY_ENTER);
  t.key(KEY_CTRL_Z);
  EXPECT_EQ(window_at(t, 2, 3), std::vector<std::string>{std::string(AT) + "blank -> 7"});
}

// Grades typed on a row without a name are found there, and under the
// student who is given the row's name later.
TEST(HistoryLookup, ARowWithoutANameKeepsItsGrades) {
  TestApp t;
  start_class(t);
  go_to(t, 6, 1);
  t.keys({"55", KEY_DOWN});
  EXPECT_EQ(window_at(t, 6, 1), std::vector<std::string>{std::string(AT) + "blank -> 55"});
  go_to(t, 6, 0);
  t.keys({"Eve", KEY_DOWN});
  EXPECT_EQ(lines_in(korva_history(t.dir(), "eve")), 2u);
}

// `korva history --student` finds a name as every lookup by name does.
TEST(HistoryLookup, ANameIsFoundWithoutRegardToCaseOrAccents) {
  TestApp t;
  start_class(t);
  utilities_fixture::set_student(t.app, 1, " 1", "Dubois, \x90lise", "");  // É
  go_to(t, 1, 1);
  t.keys({"91", KEY_DOWN});
  const std::string found = korva_history(t.dir(), "Dubois, Élise");
  EXPECT_EQ(lines_in(found), 1u) << found;
  EXPECT_EQ(korva_history(t.dir(), "dubois, élise"), found);
  EXPECT_EQ(korva_history(t.dir(), "DUBOIS, ELISE"), found);
  EXPECT_EQ(korva_history(t.dir(), "Dubois Elise"), "");
}

namespace {

// A long history of three classes of ten students: grades, renames, and
// now and then a sort that moves every student one row down.
std::string long_history(int lines) {
  std::string text;
  history::Entry entry;
  entry.when = "2026-09-01 08:00:00";
  int first_row[4] = {};  // per class, the row of student 0 after the sorts
  for (int i = 0; i < lines; ++i) {
    entry.class_number = i % 3 + 1;
    const int c = entry.class_number;
    const int student = i / 3 % 10;
    entry.row = (first_row[c] + student) % 10 + 1;
    entry.who = "Student " + std::to_string(student) + (i > lines / 2 ? ", renamed" : "");
    entry.what = "#" + std::to_string(i % 7 + 1) + " Quiz";
    entry.change = "blank -> " + std::to_string(i % 100);
    if (i % 997 == 0) {
      entry.what = "name";
      entry.change = "Old " + std::to_string(student) + " -> " + entry.who;
    }
    text += history::format_line(entry);
    if (i % 1500 == 1499) {
      history::Entry sorted = entry;
      sorted.who.clear();
      sorted.row = 0;
      sorted.what = "sorted by name";
      sorted.change.clear();
      text += history::format_line(sorted);
      for (int r = 1; r <= 10; ++r) {
        sorted.row = r;
        sorted.what = "row";
        sorted.change = std::to_string(r) + " -> " + std::to_string(r % 10 + 1);
        text += history::format_line(sorted);
      }
      first_row[c] = (first_row[c] + 1) % 10;
    }
  }
  return text;
}

struct Lookups {
  std::vector<std::string> by_row;
  std::vector<std::string> by_cell;
  std::vector<std::string> by_name;
  bool operator==(const Lookups&) const = default;
};

Lookups look_up(const TempDir& dir);

// The lookups reading the whole history, the index kept from being written.
Lookups whole_reading(const TempDir& dir) {
  std::filesystem::remove(dir.file(history::INDEX_FILE));
  std::filesystem::create_directory(dir.file(history::INDEX_FILE));
  const Lookups found = look_up(dir);
  std::filesystem::remove(dir.file(history::INDEX_FILE));
  return found;
}

Lookups look_up(const TempDir& dir) {
  platform::PosixDataDirectory data(dir.path());
  Lookups found;
  found.by_row = history::find_student_lines(data, {2, 4, "Student 3, renamed", 0});
  found.by_cell = history::find_student_lines(data, {2, 4, "Student 3, renamed", 5});
  found.by_name = history::find_student_lines(data, {0, 0, "student 7", 0});
  return found;
}

}  // namespace

// The index holds the answers a reading of the whole history gives, and a
// damaged, stale or missing one is written anew without changing them.
TEST(HistoryIndex, GivesTheAnswersOfTheWholeHistoryAndIsRebuiltWhenItCannotBeTrusted) {
  TempDir dir;
  dir.write("history", long_history(12000));  // about 800 kB
  const Lookups whole = whole_reading(dir);
  EXPECT_GT(whole.by_row.size(), 100u);
  EXPECT_GT(whole.by_name.size(), whole.by_row.size());
  EXPECT_LT(whole.by_cell.size(), whole.by_row.size());

  EXPECT_EQ(look_up(dir), whole);
  const std::string index = dir.read(history::INDEX_FILE);
  ASSERT_FALSE(index.empty());
  struct stat st {};
  ASSERT_EQ(::stat(dir.file(history::INDEX_FILE).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600);
  EXPECT_EQ(look_up(dir), whole);
  EXPECT_TRUE(dir.read(history::INDEX_FILE) == index);  // read, not written again

  // A flipped byte is damage: in the header, the trail or a subject's
  // place, found at once; in the lines, when they are read.
  for (const std::size_t at : {std::size_t{20}, std::size_t{1000}, std::size_t{7900},
                               index.size() / 2, index.size() - 3}) {
    std::string damaged = index;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x40);
    dir.write(history::INDEX_FILE, damaged);
    EXPECT_EQ(look_up(dir), whole) << at;
    if (at < 8000) {
      EXPECT_TRUE(dir.read(history::INDEX_FILE) == index) << at;
    }
  }
  dir.write(history::INDEX_FILE, index.substr(0, index.size() / 2));
  EXPECT_EQ(look_up(dir), whole);

  // Lines added after the index are read from the history; another history
  // in the file makes the index stale.
  const std::string added =
      "2026-12-01 08:00:00\tclass 2\tStudent 3, renamed\t#5 Quiz\t1 -> 2\trow " +
      std::to_string(whole.by_row.empty() ? 1 : history::split_line(whole.by_row.back())->row) +
      "\n";
  dir.write("history", long_history(12000) + added);
  const Lookups more = look_up(dir);
  EXPECT_EQ(more.by_cell.size(), whole.by_cell.size() + 1);
  EXPECT_EQ(more.by_cell.back(), added.substr(0, added.size() - 1));
  // Far behind the history, the index goes on from where it ended.
  dir.write("history", long_history(12000) + added + long_history(6000));
  const Lookups extended = look_up(dir);
  EXPECT_FALSE(dir.read(history::INDEX_FILE) == index);
  EXPECT_EQ(extended, whole_reading(dir));
  dir.write("history", long_history(11000));
  look_up(dir);
  const Lookups other = look_up(dir);
  EXPECT_EQ(other, whole_reading(dir));
}

// A command that writes another class's file writes that class's lines too:
// the automatic posting's sort, a roster copied into it.
TEST(HistoryLookup, ChangesToAnotherClassAreInItsHistory) {
  TempDir dir;
  write_class_directory(dir, {{1, "Biology"}, {3, "Art"}});
  storage::ClassRecord biology = new_class_record();
  const char* names[] = {"Cole, Cy", "Adams, Ann", "Baker, Bo"};
  for (int s = 1; s <= 3; ++s) {
    put(biology.names[s], names[s - 1]);
    put(biology.cells[1][s], std::to_string(70 + s));
  }
  put(biology.headers[1].title, "Quiz");
  write_class_file(dir, 1, biology);
  storage::ClassRecord art = new_class_record();
  put(art.names[1], "Dee");
  put(art.headers[1].title, "Sketch");
  write_class_file(dir, 3, art);

  TestApp t(dir.path());
  t.start();
  go_to(t, 2, 1);
  t.keys({"88", KEY_DOWN});                                             // Adams, in Biology's row 2
  t.keys({KEY_F3, KEY_DOWN, KEY_DOWN, KEY_ENTER});                      // Art
  t.keys({KEY_F4, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});  // posting sorts Biology
  platform::PosixDataDirectory data(dir.path());
  const std::vector<std::string> adams = history::find_student_lines(data, {1, 1, "Adams, Ann", 0});
  ASSERT_EQ(adams.size(), 2u);
  EXPECT_TRUE(adams[0].ends_with("\t#1 Quiz\t72 -> 88\trow 2")) << adams[0];
  EXPECT_TRUE(adams[1].ends_with("\tAdams, Ann\trow\t2 -> 1\trow 2")) << adams[1];

  go_to(t, 1, 1);
  t.app.utilities.menu_selection = utilities::MENU_COPY_ROSTER;
  t.app.storage.list_cursor = 1;
  t.keys({KEY_F2, KEY_ENTER, KEY_DOWN, KEY_ENTER, KEY_ESC, KEY_ESC});  // Art's roster to class 2
  EXPECT_EQ(
      history::find_student_lines(data, {2, 1, "Dee", 0}),
      std::vector<std::string>{"2026-12-22 00:00:00\tclass 2\tDee\tname\tblank -> Dee\trow 1"});
}
