#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/subcommands.h"
#include "grid/grid_state.h"
#include "history/history_file.h"
#include "history/history_window.h"
#include "storage/storage_state.h"
#include "support/command_outcome.h"
#include "support/test_app.h"
#include "undo/step_recorder.h"
#include "undo/undo_state.h"
#include "utilities/utilities_menu.h"
#include "utilities_fixture.h"

using testing_support::Outcome;

using testing_support::FixedClock;
using testing_support::TempDir;
using testing_support::TestApp;

namespace {

std::string message(const TestApp& t) {
  std::string text = t.row_text(0).substr(4, 44);
  // On a blank row find_last_not_of gives npos, and npos plus one is zero, so the result is an
  // empty string rather than an error.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

Outcome korva_history(const std::string& dir, std::vector<std::string> arguments) {
  // The directory goes in front, so a test's own arguments stay last and an option without its
  // value is really at the end.
  arguments.insert(arguments.begin(), {"--dir", dir});
  FixedClock clock;
  std::ostringstream out, err;
  const int code = cli::run_subcommand("history", arguments, {}, clock, out, err);
  return {code, out.str(), err.str()};
}

constexpr const char* SAMPLE =
    "2026-09-01 08:00:00\tclass 1 Biology\tSmith, Ann\t#1 Quiz\tblank -> 85\n"
    "2026-09-02 08:00:00\tclass 2 Art\tSmith, Ann\t#1 Sketch\tblank -> 70\n"
    "2026-09-03 08:00:00\tclass 1 Biology\tLee, Bo\t#1 Quiz\tblank -> 90\n"
    "2026-10-01 08:00:00\tclass 1 Biology\t\tsorted by name\t\n"
    "2026-10-02 08:00:00\tclass 1 Biology\tSmith, Ann\tundo #1 Quiz\t85 -> blank\n"
    "2026-10-03 08:00:00\t\t\trecovery Y: the journal's edits were applied\t\n";

TEST(HistoryCommand, FiltersCombineAndKeepTheFileOrder) {
  TempDir dir;
  dir.write("history", SAMPLE);
  // Picks lines of SAMPLE by number, counted from 1, and returns them in file order whatever the
  // order of the list.
  const auto lines = [&](std::initializer_list<int> numbers) {
    std::string text;
    std::istringstream in(SAMPLE);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      if (std::find(numbers.begin(), numbers.end(), n) != numbers.end()) text += line + "\n";
    }
    return text;
  };
  const struct {
    std::vector<std::string> arguments;
    std::string expected;
  } cases[] = {
      {{}, SAMPLE},
      {{"--class", "1"}, lines({1, 3, 4, 5})},
      {{"--student", "SMITH, ANN"}, lines({1, 2, 5})},
      {{"--student=Smith, Ann", "--class", "2"}, lines({2})},
      {{"--since", "2026-10-01"}, lines({4, 5, 6})},
      {{"--since", "2026-09-03", "--class", "1", "--student", "lee, bo"}, lines({3})},
      {{"--student", "Nobody"}, ""},
  };
  for (const auto& c : cases) {
    const Outcome run = korva_history(dir.path(), c.arguments);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, c.expected) << ::testing::PrintToString(c.arguments);
  }
  // A directory without a history file prints nothing.
  TempDir empty;
  EXPECT_EQ(korva_history(empty.path(), {}).out, "");
}

TEST(HistoryCommand, BadArgumentsAreOneLineAndExitCodeTwo) {
  TempDir dir;
  const std::vector<std::string> bad[] = {
      {"--class", "21"},
      {"--class", "x"},
      {"--since", "2026-13-01"},
      {"--since", "26-01-01"},
      {"--since", "2026/01/01"},
      {"--term", "1"},
      {"extra"},
      {"--student"},
  };
  for (const auto& arguments : bad) {
    const Outcome run = korva_history(dir.path(), arguments);
    EXPECT_EQ(run.code, 2) << ::testing::PrintToString(arguments);
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  // A directory that does not exist gives the same exit code as a bad argument.
  EXPECT_EQ(korva_history(dir.file("missing"), {}).code, 2);
}

// The file is private, grows line by line, and a step still being typed is
// written when the program ends.
TEST(HistoryFile, PrivateAppendOnlyAndCompleteAtQuit) {
  TestApp t;
  t.start();
  utilities_fixture::set_student(t.app, 1, " 1", "Smith, Ann", "");
  undo::start_tracking(t.app);
  t.keys({"85", KEY_DOWN});
  struct stat st {};
  ASSERT_EQ(::stat((t.dir() + "/history").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600);
  const std::string first = t.history();
  EXPECT_EQ(first, "2026-12-22 00:00:00\tclass 1\tSmith, Ann\t#1\tblank -> 85\trow 1\n");
  t.keys({KEY_UP, "90", KEY_ESC, 'y'});
  const std::string all = t.history();
  EXPECT_TRUE(all.starts_with(first));
  EXPECT_EQ(all.substr(first.size()),
            "2026-12-22 00:00:00\tclass 1\tSmith, Ann\t#1\t85 -> 90\trow 1\n");

  history::record_recovery(t.app, false, "journal.1");
  EXPECT_TRUE(t.history().ends_with("\t\t\trecovery N: journal kept as journal.1\t\n"));
}

// A history whose last line has no line end (cut by hand or by another
// program), with or without room reserved after it: the next line starts
// on a line of its own and Ctrl-R finds it, on either way of appending.
TEST(HistoryFile, AnAppendAlwaysStartsOnALineOfItsOwn) {
  const std::string old_line = "2026-12-21 10:00:00\tclass 1\tSmith, Ann\t#1\tblank -> 70";
  for (const bool mapped : {true, false}) {
    for (const std::string& tail : {std::string(), std::string(4096, '\0')}) {
      SCOPED_TRACE(std::string(mapped ? "mapped" : "written") + (tail.empty() ? "" : ", zeros"));
      TestApp t;
      t.data.map_appends = mapped;
      std::ofstream(t.dir() + "/history", std::ios::binary) << old_line << tail;
      t.start();
      utilities_fixture::set_student(t.app, 1, " 1", "Smith, Ann", "");
      undo::start_tracking(t.app);
      t.keys({"85", KEY_DOWN});
      EXPECT_EQ(t.history(),
                old_line + "\n2026-12-22 00:00:00\tclass 1\tSmith, Ann\t#1\tblank -> 85\trow 1\n");
      t.keys({KEY_UP, KEY_CTRL_R});
      EXPECT_NE(t.screen_text().find("blank -> 85"), std::string::npos) << t.screen_text();
    }
  }
}

// A history that cannot be written: the edits go on, the message shows once.
TEST(HistoryFile, AFailureIsToldOnceAndKeepsTheEdits) {
  TestApp t;
  // A directory in the file's place makes opening it for writing fail.
  std::filesystem::create_directory(t.dir() + "/history");
  t.start();
  t.keys({"85", KEY_DOWN});
  EXPECT_EQ(message(t), history::HISTORY_NOT_WRITTEN);
  EXPECT_EQ(t.cursor_row(), 7);  // on student 2's grade, not on the message
  t.keys({"90", KEY_DOWN});
  // This second grade cannot be recorded either, but the message is not repeated.
  EXPECT_EQ(message(t), "");
  t.key(KEY_CTRL_Z);
  EXPECT_EQ(message(t), "UNDONE: #1 blank -> 90");
  // Undo took back student 2's 90 and left student 1's grade alone.
  EXPECT_EQ(std::string(t.app.storage.record.cells[1][1]), "85");
}

TEST(HistoryWindow, ShowsTheCellsOrTheStudentsChangesNewestFirstByPage) {
  TestApp t;
  t.start();
  utilities_fixture::set_student(t.app, 1, " 1", "Smith, Ann", "");
  utilities_fixture::set_assignment(t.app, 1, "09/01/26", "Quiz");
  undo::start_tracking(t.app);
  t.key(KEY_CTRL_R);
  EXPECT_EQ(t.text_at(10, 27, 19), history::NO_CHANGES_RECORDED);
  t.key(KEY_ESC);
  EXPECT_TRUE(t.at_grid());

  // Down ends the step and Up returns to the same cell, giving twelve changes from blank -> 10 to
  // 20 -> 21. Nine fit on a page, rows 10 to 18, so three are left for the second.
  for (int i = 10; i < 22; ++i) t.keys({std::to_string(i).c_str(), KEY_DOWN, KEY_UP});
  // This change is newer but belongs to another cell, so the window for assignment 1 must not list
  // it.
  t.keys({KEY_RIGHT, "77", KEY_LEFT});
  t.key(KEY_CTRL_R);
  EXPECT_EQ(t.active(), history::history_window_handler);
  EXPECT_EQ(t.text_at(8, 27, 20), "Smith, Ann  #1 Quiz ");
  EXPECT_EQ(t.text_at(10, 27, 28), "2026-12-22 00:00  20 -> 21  ");
  EXPECT_EQ(t.text_at(18, 27, 28), "2026-12-22 00:00  12 -> 13  ");
  EXPECT_EQ(t.text_at(20, 27, 32), "PGUP/PGDN: MORE   ESC: CLOSE   1");
  t.key(KEY_PGDN);
  EXPECT_EQ(t.text_at(10, 27, 28), "2026-12-22 00:00  11 -> 12  ");
  EXPECT_EQ(t.text_at(12, 27, 31), "2026-12-22 00:00  blank -> 10  ");
  EXPECT_EQ(t.text_at(13, 27, 10), std::string(10, ' '));
  // Page down on the last page stays there; otherwise one page up would not reach the first page
  // again.
  t.keys({KEY_PGDN, KEY_PGUP});
  EXPECT_EQ(t.text_at(10, 27, 28), "2026-12-22 00:00  20 -> 21  ");
  t.key(KEY_ESC);
  EXPECT_TRUE(t.at_grid());
  EXPECT_EQ(t.text_at(10, 27, 10), std::string(10, ' '));

  // On the name: every change of the student, with what changed.
  t.keys({KEY_LEFT, KEY_CTRL_R});
  EXPECT_EQ(t.text_at(8, 27, 10), "Smith, Ann");
  // Assignment 2 has no title, so its number stands alone.
  EXPECT_EQ(t.text_at(10, 27, 32), "2026-12-22 00:00  #2 blank -> 77");
  EXPECT_EQ(t.text_at(11, 27, 29), "2026-12-22 00:00  #1 Quiz 20 ");
}

// Lines longer than the window shorten their texts, each cut marked with
// "...", and keep the time and the arrow whole.
TEST(HistoryWindow, LongLinesShortenTheirTextsWithAMark) {
  TestApp t;
  t.start();
  utilities_fixture::set_student(t.app, 1, " 1", "Smith, Ann", "");
  utilities_fixture::set_assignment(t.app, 1, "09/01/26", "Projects and essays");
  undo::start_tracking(t.app);
  t.keys({KEY_LEFT, "ABCDEFGHIJKLMNOPQRST", KEY_DOWN, KEY_UP, KEY_RIGHT, "77", KEY_LEFT});
  t.key(KEY_CTRL_R);
  EXPECT_EQ(t.text_at(10, 27, 51), "2026-12-22 00:00  #1 Projects and e... blank -> 77 ");
  EXPECT_EQ(t.text_at(11, 27, 51), "2026-12-22 00:00  name Smith, Ann -> ABCDEFGHIJ... ");
}

}  // namespace

namespace {

// The lines of the history after `from`, without their time and class.
std::vector<std::string> lines_after(TestApp& t, std::size_t from) {
  std::vector<std::string> lines;
  std::istringstream in(t.history().substr(from));
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line.substr(line.find('\t', line.find('\t') + 1) + 1));
  }
  return lines;
}

}  // namespace

// A sort or a delete moves whole students: the history says where each
// went, so that a student's changes can be followed from row to row; undo
// puts them back in the opposite order.
TEST(HistoryLines, StudentsMovingRowsAreLinesOfTheirOwn) {
  TestApp t;
  t.start();
  utilities_fixture::four_students(t.app);
  undo::start_tracking(t.app);
  utilities_fixture::open_utility(t, utilities::MENU_SORT_ALPHABETICAL);
  EXPECT_EQ(lines_after(t, 0), (std::vector<std::string>{
                                   "\tsorted by name\t",
                                   "Adams, Ann\trow\t2 -> 1\trow 2",
                                   "Baker, Bo\trow\t4 -> 2\trow 4",
                                   "Dover, Ben\trow\t1 -> 4\trow 1",
                               }));
  std::size_t seen = t.history().size();
  t.keys({KEY_DOWN});
  utilities_fixture::open_utility(t, utilities::MENU_DELETE_STUDENT);
  t.key(KEY_ENTER);
  EXPECT_EQ(lines_after(t, seen), (std::vector<std::string>{
                                      "Baker, Bo\tdeleted student Baker, Bo with 3 grades\t\trow 2",
                                      "Baker, Bo\trow\t2 -> none\trow 2",
                                      "Cole, Cy\trow\t3 -> 2\trow 3",
                                      "Dover, Ben\trow\t4 -> 3\trow 4",
                                  }));
  seen = t.history().size();
  t.key(KEY_CTRL_Z);
  EXPECT_EQ(lines_after(t, seen),
            (std::vector<std::string>{
                "Dover, Ben\tundo row\t3 -> 4\trow 3",
                "Cole, Cy\tundo row\t2 -> 3\trow 2",
                "Baker, Bo\tundo row\tnone -> 2\trow 2",
                "Baker, Bo\tundo deleted student Baker, Bo with 3 grades\t\trow 2",
            }));
}

// A text is shown as it is stored: blanks that begin or end it are kept,
// between quotes, so " AKER, BEN" (which ends the student count) is told
// from "AKER, BEN"; grades typed on a row without a name carry their row.
TEST(HistoryLines, StoredTextsKeepTheirBlanksAndUnnamedRowsTheirRow) {
  TestApp t;
  t.start();
  utilities_fixture::set_student(t.app, 1, " 1", "BAKER, BEN", "");
  undo::start_tracking(t.app);
  t.keys({KEY_LEFT, " ", KEY_DOWN});
  t.keys({KEY_RIGHT, KEY_DOWN, KEY_DOWN, "7", KEY_DOWN});
  EXPECT_EQ(lines_after(t, 0), (std::vector<std::string>{
                                   "AKER, BEN\tname\tBAKER, BEN -> \" AKER, BEN\"\trow 1",
                                   "\t#1\tblank -> 7\trow 4",
                               }));
  // The window names the student as stored too.
  t.app.grid.current_student = 1;
  t.app.grid.current_assignment = 0;
  t.key(KEY_CTRL_R);
  EXPECT_EQ(t.app.undo.window.subject, "\" AKER, BEN\"");
}
