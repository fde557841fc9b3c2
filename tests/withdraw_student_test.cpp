// A student who left: Ctrl-W at the grid withdraws and reinstates, the mark
// is kept in the class's options file and moves with the student, and the
// class figures and the reports leave the student out.
#include <gtest/gtest.h>

#include <sstream>

#include "class_files_fixture.h"
#include "cli/report_command.h"
#include "cli/subcommands.h"
#include "support/command_outcome.h"
#include "utilities/utilities_menu.h"
#include "utilities/utilities_state.h"

using namespace testing_support;

namespace {

const std::string HEAD = "korva class options 1\nblanks = zero\ndrop = 0\n";
const std::string OPTIONS = "class.1.options";

// Class 1 "Biology": Cole 90, Bob 40, Ann 80 on one quiz (class average
// 70.0, or 85.0 without Bob). Class 2 "Chemistry": Ann 70, Bob 60.
void write_fixture(const TempDir& dir) {
  write_class_directory(dir, {{1, "Biology"}, {2, "Chemistry"}});
  const struct {
    int number;
    const char* title;
    std::vector<std::pair<const char*, const char*>> students;
  } classes[] = {
      {1, "Quiz", {{"Cole", "90"}, {"Bob", "40"}, {"Ann", "80"}}},
      {2, "Lab", {{"Ann", "70"}, {"Bob", "60"}}},
  };
  for (const auto& c : classes) {
    storage::ClassRecord r = new_class_record();
    put(r.names[0], c.number == 1 ? "Biology" : "Chemistry");
    put(r.headers[1].date, "09/01/26");
    put(r.headers[1].title, c.title);
    int s = 0;
    for (const auto& [name, grade] : c.students) {
      ++s;
      put(r.names[s], name);
      put(r.cells[1][s], grade);
    }
    write_class_file(dir, c.number, r);
  }
}

Outcome command(const TempDir& dir, const std::string& name, std::vector<std::string> arguments) {
  return run_command(dir.path(), name, arguments);
}

std::string report(const TempDir& dir, const std::string& entry, int class_number = 1,
                   int low = 700) {
  cli::ReportOptions options;
  options.dir = dir.path();
  options.entry = entry;
  options.class_number = class_number;
  options.low_average = low;
  FixedClock clock;
  std::ostringstream out, err;
  EXPECT_EQ(cli::run_report(options, clock, out, err), 0) << err.str();
  return out.str();
}

void open_command(TestApp& t, utilities::MenuEntry entry) {
  t.app.utilities.menu_selection = static_cast<std::int16_t>(entry);
  t.keys({KEY_F2, KEY_ENTER});
}

}  // namespace

TEST(WithdrawStudent, CtrlWWithdrawsAndReinstatesInOneUndoableStep) {
  TempDir dir;
  write_fixture(dir);
  TestApp t(dir.path());
  t.start();
  t.keys({KEY_DOWN, KEY_CTRL_W});
  EXPECT_EQ(t.text_at(0, 4, 16), "WITHDRAWN: Bob  ");
  EXPECT_EQ(dir.read(OPTIONS), HEAD + "withdrawn = 2\n");
  // Dimmed, marked, and with every grade.
  EXPECT_EQ(t.attr_at(7, 4), screen::ATTR_DIM);
  EXPECT_EQ(t.text_at(7, 4, 21), "Bob                 W");
  EXPECT_EQ(t.attr_at(5, 4), screen::ATTR_NORMAL);
  EXPECT_EQ(t.text_at(5, 24, 1), " ");
  EXPECT_EQ(t.text_at(7, 27, 3), "40 ");
  // A window over the grid takes the mark with it and gives it back.
  t.keys({KEY_CTRL_O, KEY_ESC});
  EXPECT_EQ(t.text_at(7, 4, 21), "Bob                 W");
  t.keys({KEY_F7});
  EXPECT_EQ(t.text_at(1, 0, 24), " CLASS AVERAGE IS  85.0 ");
  EXPECT_EQ(t.text_at(7, 4, 21), "Bob                 W");
  EXPECT_EQ(t.text_at(7, 29, 7), " 40.0 %");
  t.keys({KEY_ESC});

  // Typing in the same cell afterwards is a step of its own.
  t.keys({"45", KEY_CTRL_Z});
  EXPECT_EQ(t.text_at(7, 27, 3), "40 ");
  EXPECT_EQ(dir.read(OPTIONS), HEAD + "withdrawn = 2\n");
  t.keys({KEY_CTRL_Z});
  EXPECT_EQ(t.text_at(0, 4, 25), "UNDONE: WITHDRAWN: Bob   ");
  EXPECT_EQ(dir.read(OPTIONS), HEAD);
  EXPECT_EQ(t.text_at(7, 4, 21), "Bob                  ");
  t.keys({KEY_CTRL_Y});
  EXPECT_EQ(dir.read(OPTIONS), HEAD + "withdrawn = 2\n");
  t.keys({KEY_CTRL_W});
  EXPECT_EQ(t.text_at(0, 4, 16), "REINSTATED: Bob ");
  EXPECT_EQ(dir.read(OPTIONS), HEAD);
  const std::string history = t.history();
  EXPECT_NE(history.find("\tBob\twithdrew the student"), std::string::npos) << history;
  EXPECT_NE(history.find("\tBob\treinstated the student"), std::string::npos) << history;

  // A row without a student changes nothing.
  t.keys({KEY_DOWN, KEY_DOWN, KEY_CTRL_W});
  EXPECT_EQ(dir.read(OPTIONS), HEAD);
}

TEST(WithdrawStudent, TheMarkMovesWithTheStudent) {
  TempDir dir;
  write_fixture(dir);
  dir.write(OPTIONS, HEAD + "withdrawn = 1\n");  // Cole
  TestApp t(dir.path());
  t.start();
  open_command(t, utilities::MENU_SORT_ALPHABETICAL);  // Ann, Bob, Cole
  EXPECT_EQ(dir.read(OPTIONS), HEAD + "withdrawn = 3\n");
  EXPECT_EQ(t.text_at(9, 4, 21), "Cole                W");
  open_command(t, utilities::MENU_DELETE_STUDENT);  // Ann goes
  t.keys({KEY_ENTER});
  EXPECT_EQ(dir.read(OPTIONS), HEAD + "withdrawn = 2\n");
  open_command(t, utilities::MENU_INSERT_STUDENT);
  t.keys({KEY_ENTER});
  EXPECT_EQ(dir.read(OPTIONS), HEAD + "withdrawn = 3\n");
  t.keys({KEY_CTRL_Z});  // the insert, and the mark with it
  EXPECT_EQ(dir.read(OPTIONS), HEAD + "withdrawn = 2\n");
  EXPECT_EQ(t.text_at(7, 4, 21), "Cole                W");

  // Copying the roster gives class 2 these students, with their marks.
  open_command(t, utilities::MENU_COPY_ROSTER);
  t.keys({KEY_DOWN, KEY_ENTER, 'y'});
  EXPECT_EQ(dir.read("class.2.options"), HEAD + "withdrawn = 2\n");
  t.keys({KEY_ESC, KEY_ESC, 'y'});

  // A student the new roster names again keeps the mark, like the grades.
  dir.write("roster.txt", "Cole\nDan\n");
  const Outcome imported =
      command(dir, "import-roster", {"--class", "1", "--replace", dir.file("roster.txt")});
  EXPECT_EQ(imported.code, 0) << imported.err;
  EXPECT_EQ(dir.read(OPTIONS), HEAD + "withdrawn = 1\n");
}

TEST(WithdrawStudent, TheClassFiguresAndTheReportsLeaveTheStudentOut) {
  TempDir dir;
  write_fixture(dir);
  dir.write(OPTIONS, HEAD + "withdrawn = 2\n");  // Bob
  dir.write("class.2.options", HEAD);

  const std::string averages = report(dir, "class-averages");
  EXPECT_NE(averages.find("CLASS AVERAGE IS   85.0%"), std::string::npos) << averages;
  EXPECT_NE(averages.find("  ) Bob                 W  40.0%"), std::string::npos) << averages;
  EXPECT_NE(averages.find("\r\n\r\nW: WITHDRAWN, NOT IN THE CLASS AVERAGE" + std::string(42, ' ') +
                          "\r\n\f"),
            std::string::npos);
  const std::string sheet = report(dir, "grade-sheet");
  EXPECT_NE(sheet.find("  )  Bob                  W 40 "), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("W: WITHDRAWN"), std::string::npos);

  const std::string posting = report(dir, "grade-posting");
  EXPECT_NE(posting.find("Cole"), std::string::npos);
  EXPECT_EQ(posting.find("Bob"), std::string::npos) << posting;
  const std::string low = report(dir, "low-students", 1, 1000);
  EXPECT_NE(low.find("STUDENT:  Ann"), std::string::npos);
  EXPECT_EQ(low.find("Bob"), std::string::npos) << low;
  EXPECT_EQ(report(dir, "all-students").find("Bob"), std::string::npos);

  // Bob's card from class 2 has Chemistry only; class 1 prints him none.
  const std::string cards = report(dir, "report-cards", 2);
  const std::size_t bob = cards.find("GRADE REPORT FOR: Bob");
  ASSERT_NE(bob, std::string::npos) << cards;
  EXPECT_NE(cards.find("Chemistry", bob), std::string::npos);
  EXPECT_EQ(cards.find("Biology", bob), std::string::npos) << cards;
  EXPECT_NE(cards.find("Biology"), std::string::npos);  // on Ann's
  EXPECT_EQ(report(dir, "report-cards").find("Bob"), std::string::npos);

  const Outcome stats = command(dir, "stats", {"--class", "1", "--averages"});
  EXPECT_NE(stats.out.find("COUNTED  2"), std::string::npos) << stats.out;
  EXPECT_NE(
      command(dir, "stats", {"--class", "1", "--assignment", "1"}).out.find("MEAN        85.0"),
      std::string::npos);
  const Outcome csv = command(dir, "export", {"--class", "1"});
  EXPECT_NE(csv.out.find("Number,Name,Code,1,Average,Grade,Status\r\n"), std::string::npos)
      << csv.out;
  EXPECT_NE(csv.out.find(",Bob,,40,40.0,F,withdrawn\r\n"), std::string::npos) << csv.out;
  EXPECT_NE(csv.out.find(",Class average,,,85.0,B,\r\n"), std::string::npos) << csv.out;
}
