// Grading options end to end: the options file, the window, the command
// and what the reports print.
#include <gtest/gtest.h>

#include <sstream>

#include "class_files_fixture.h"
#include "cli/class_export.h"
#include "cli/report_command.h"
#include "cli/subcommands.h"
#include "platform/posix_data_directory.h"
#include "storage/backups.h"
#include "support/command_outcome.h"

using namespace testing_support;

namespace {

// The first line of each options file these tests write or expect. It must stay defined above
// DROP_ONE: constants in one file are initialised in order of definition, and DROP_ONE is built
// from it.
const std::string HEAD = "korva class options 1\n";
// Blanks count as zero and the lowest grade is left out of each average. Shared by the tests of
// the printed marks and of the snapshots.
const std::string DROP_ONE = HEAD + "blanks = zero\ndrop = 1\n";

// Class 1 "Algebra": Ann 40 of 50, 50 of 200, 95 of 100 (by percentage
// 80, 25, 95: 66.7; without the 25, 87.5); Bob 45 of 50, blank, 70.
void write_fixture(const TempDir& dir) {
  write_class_directory(dir, {{1, "Algebra"}});
  // Mode 0 averages the percentages, not the points: Ann's 185 of 350 points would give 52.9,
  // while the expected 66.7 is (80 + 25 + 95) / 3.
  write_averaging_mode(dir, 0);
  storage::ClassRecord r = new_class_record();
  put(r.names[1], "Ann");
  put(r.names[2], "Bob");
  // These arrays count from 0 while the record counts students and assignments from 1, hence the
  // "- 1" in the loops below.
  const char* points[] = {"50", "200", "100"};
  // One row for each assignment, with Ann's grade first and Bob's second. The empty string is
  // Bob's blank quiz 2, on which the tests of skipped, dropped and missing work rest.
  const char* grades[3][2] = {{"40", "45"}, {"50", ""}, {"95", "70"}};
  for (int a = 1; a <= 3; ++a) {
    // The "0" in front gives a two-digit day for a single-digit number, so the quizzes fall on
    // 09/01, 09/02 and 09/03.
    put(r.headers[a].date, "09/0" + std::to_string(a) + "/26");
    put(r.headers[a].title, "Quiz " + std::to_string(a));
    put(r.headers[a].points, points[a - 1]);
    for (int s = 1; s <= 2; ++s) put(r.cells[a][s], grades[a - 1][s - 1]);
  }
  write_class_file(dir, 1, r);
}

// Runs one subcommand on the directory and hands back its exit code, output and error text for the
// test to judge. A nonzero code is no failure here, since several tests expect one.
Outcome command(const TempDir& dir, const std::string& name, std::vector<std::string> arguments) {
  return run_command(dir.path(), name, arguments);
}

// Prints one report to a string. A class report needs no student, so 0 stands for none. The fixed
// clock keeps two runs comparable byte for byte, and a nonzero result fails the calling test with
// the error text shown.
std::string report(const TempDir& dir, const std::string& entry, int student = 0) {
  cli::ReportOptions options;
  options.dir = dir.path();
  options.entry = entry;
  options.student = student;
  FixedClock clock;
  std::ostringstream out, err;
  EXPECT_EQ(cli::run_report(options, clock, out, err), 0) << err.str();
  return out.str();
}

}  // namespace

// What a teacher sees of the class: the grid, F7 and the statistics window.
std::string screens(const TempDir& dir) {
  TestApp t(dir.path());
  t.start();
  std::string seen = t.screen_text();
  t.keys({KEY_F7});
  seen += t.screen_text();
  // Esc goes back to the grid and Right moves to quiz 2, so Ctrl-G opens the statistics of the
  // quiz with Bob's blank.
  t.keys({KEY_ESC, KEY_RIGHT, KEY_CTRL_G});
  seen += t.screen_text();
  t.keys({KEY_TAB});
  return seen + t.screen_text();
}

TEST(ClassOptions, AClassWithoutOptionsAveragesShowsPrintsAndExportsTheSameBytes) {
  // Options files that say nothing beyond the defaults, or set what takes no
  // effect (missing work while blanks count as zero), change nothing.
  TempDir plain;
  // The reference directory has no options file at all; each variant below is compared with it.
  write_fixture(plain);
  for (const std::string& options :
       {HEAD + "blanks = zero\ndrop = 0\n", HEAD + "blanks = zero\ndrop = 0\nround = tenth\n",
        HEAD + "blanks = zero\ndrop = 0\nmissing after = 3\nwithdrawn =\n"}) {
    SCOPED_TRACE(options);
    TempDir defaults;
    // A new directory for each variant, so that no options file is left over from the one before.
    write_fixture(defaults);
    defaults.write("class.1.options", options);
    for (const auto& entry : cli::REPORT_ENTRY_NAMES) {
      SCOPED_TRACE(entry);
      // These two entries print a page for one student. The comparison gives 1, which is Ann, for
      // them and 0 for the other entries.
      const int student =
          std::string(entry) == "student-grades" || std::string(entry) == "report-card";
      EXPECT_EQ(report(plain, entry, student), report(defaults, entry, student));
    }
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"export", "--class", "1"},
                                               {"export", "--class", "1", "--values"},
                                               {"stats", "--class", "1", "--assignment", "2"},
                                               {"stats", "--class", "1"}}) {
      // The first word is the subcommand, and the words after it are its arguments.
      const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
      EXPECT_EQ(command(plain, arguments[0], rest).out, command(defaults, arguments[0], rest).out);
    }
    EXPECT_EQ(screens(plain), screens(defaults));
  }
}

TEST(ClassOptions, ReportsAndTheExportMarkTheOptionsAndTheDroppedGrades) {
  TempDir dir;
  write_fixture(dir);
  // The options file is read by the reports and the export alike, so one file has to show in all
  // four outputs below.
  dir.write("class.1.options", DROP_ONE);
  const std::string averages = report(dir, "class-averages");
  EXPECT_NE(averages.find("   AVERAGE ALL GRADES     DROP 1"), std::string::npos) << averages;
  // Ann's 25 is dropped: (80 + 95) / 2 = 87.5. The lowest percentage goes, not the fewest points,
  // for her 40 of 50 has fewer points than the 50 of 200 that is dropped.
  EXPECT_NE(averages.find("  ) Ann                    87.5%"), std::string::npos) << averages;
  // Bob's blank counts as zero, and it is the grade dropped.
  EXPECT_NE(averages.find("  ) Bob                    80.0%"), std::string::npos) << averages;

  const std::string posting = report(dir, "grade-posting");
  EXPECT_NE(posting.find("DROP 1  # DROPPED"), std::string::npos);
  // The mark follows the dropped grade, which is still printed as entered.
  EXPECT_NE(posting.find("Ann           40   50 # 95 "), std::string::npos) << posting;
  // A dropped blank has no grade to print, so the mark stands alone in its column.
  EXPECT_NE(posting.find("Bob           45      # 70 "), std::string::npos) << posting;

  const std::string page = report(dir, "student-grades", 1);
  EXPECT_NE(page.find("    DROP 1  # DROPPED"), std::string::npos);
  EXPECT_NE(page.find("          40                  50 #                95 "), std::string::npos)
      << page;

  // The export names the option in its Averaging line, but the grade cells stay as typed: the
  // dropped 50 carries no mark, and only the 87.5 shows that it was left out.
  const Outcome csv = command(dir, "export", {"--class", "1"});
  EXPECT_NE(csv.out.find("Averaging,percentage,all grades,DROP 1,"), std::string::npos);
  EXPECT_NE(csv.out.find(",Ann,,40,50,95,87.5,B+"), std::string::npos) << csv.out;
}

TEST(ClassOptions, TheWindowSetsTheOptionsAndF7ShowsThem) {
  TempDir dir;
  write_fixture(dir);
  TestApp t(dir.path());
  t.start();
  // The window opens with the cursor on the blanks row. The rows below it are drop, rounding,
  // missing work and then the categories, which is what the counts of Down keys in these tests
  // rely on.
  t.keys({KEY_CTRL_O});
  EXPECT_EQ(t.text_at(6, 27, 13), "CLASS OPTIONS");
  EXPECT_EQ(t.text_at(7, 27, 28), "BLANK CELLS   COUNT AS ZERO ");
  EXPECT_EQ(t.text_at(9, 27, 23), "ROUND AVERAGE TO 0.1 % ");
  EXPECT_EQ(t.text_at(10, 27, 20), "MISSING AFTER NEVER ");
  // Blanks skipped, drop 1, then a category with a weight over 100.
  t.keys({KEY_ENTER, KEY_DOWN, KEY_ENTER, "1", KEY_ENTER, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER,
          "Quizzes", KEY_ENTER, "120", KEY_ENTER, "1-2", KEY_ENTER});
  // The weight of 120 is refused with a message on the top line, and the category is not added.
  EXPECT_EQ(t.text_at(0, 4, 21), "A WEIGHT IS 0 TO 100 ");
  // Nothing was kept: the row is typed again.
  t.keys({KEY_ENTER, "Quizzes", KEY_ENTER, "60 ", KEY_ENTER, "1-2", KEY_ENTER});
  // The first category takes row 12, and the name, weight and assignment range typed one after the
  // other share that row.
  EXPECT_EQ(t.text_at(12, 27, 35), "1  Quizzes       60%  1-2          ");
  // What the weights leave of 100 goes to the assignments in no category: 100 - 60 = 40 percent,
  // here for quiz 3.
  EXPECT_EQ(t.text_at(20, 30, 35), "OTHERS        40%  IN NO CATEGORY  ");
  // The file is already written while the window is still open. Rounding and missing work are at
  // their defaults, and their lines are left out.
  EXPECT_EQ(dir.read("class.1.options"),
            HEAD + "blanks = skip\ndrop = 1\ncategory = Quizzes\nweight = 60\nassignments = 1-2\n");

  t.keys({KEY_ESC, KEY_F7});
  // The heading joins the options in force with commas, and the extra DROPPED column comes with
  // the drop option.
  EXPECT_EQ(t.text_at(4, 27, 31), "SKIP BLANKS, DROP 1, CATEGORIES");
  EXPECT_EQ(t.text_at(3, 49, 7), "DROPPED");
  // Ann: quizzes 80 (the 25 dropped), others 95: 0.6 * 80 + 0.4 * 95.
  EXPECT_EQ(t.text_at(5, 29, 20), " 86.0 %     B       ");
  // The DROPPED column gives the number of the assignment, quiz 2. Ann's 95 is the one grade among
  // the others and is kept, although one grade is dropped in each category.
  EXPECT_EQ(t.text_at(5, 49, 2), "2 ");
  // Bob: the blank quiz is skipped and never dropped; 90 and 70 stay.
  EXPECT_EQ(t.text_at(7, 29, 7), " 82.0 %");
}

TEST(ClassOptions, AveragesRoundToAWholePercentFromTheWindowOrTheCommand) {
  TempDir dir;
  write_fixture(dir);
  {
    // The block closes the program before the command changes the same options file.
    TestApp t(dir.path());
    t.start();
    // Two Downs reach the rounding row, where Enter switches from a tenth to a whole percent with
    // no value to type.
    t.keys({KEY_CTRL_O, KEY_DOWN, KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(t.text_at(9, 27, 40), "ROUND AVERAGE TO A WHOLE % (89.5 -> 90) ");
    EXPECT_EQ(dir.read("class.1.options"), HEAD + "blanks = zero\ndrop = 0\nround = whole\n");
    t.keys({KEY_ESC, KEY_F7});
    EXPECT_EQ(t.text_at(4, 27, 8), "WHOLE % ");
    // Ann 66.67 %, Bob 53.33 %; the class 60.0 %.
    EXPECT_EQ(t.text_at(5, 29, 16), " 67.0 %     D+  ");
    // 53.33 goes down to 53 just as 66.67 goes up to 67, so the rounding is to the nearest percent
    // and not upward.
    EXPECT_EQ(t.text_at(7, 29, 7), " 53.0 %");
    // The class average comes to 60.0 from the exact averages and from the rounded 67 and 53
    // alike.
    EXPECT_EQ(t.text_at(1, 0, 24), " CLASS AVERAGE IS  60.0 ");
  }
  const Outcome tenth = command(dir, "options", {"--class", "1", "--round", "tenth"});
  EXPECT_EQ(tenth.code, 0) << tenth.err;
  // A tenth is the default, so setting it takes the round line out of the file instead of writing
  // another value.
  EXPECT_EQ(dir.read("class.1.options"), HEAD + "blanks = zero\ndrop = 0\n");
  const Outcome whole = command(dir, "options", {"--class", "1", "--round=whole"});
  EXPECT_NE(whole.out.find("round: whole (to a whole percent before the letter)\n"),
            std::string::npos)
      << whole.out;
  // The report picks up the rounding that the command has just written to the file.
  EXPECT_NE(report(dir, "class-averages").find("  ) Ann                    67.0%"),
            std::string::npos);
}

// The fixture's quizzes are dated in September; the test clock says 22
// December 2026. Bob's blank quiz 2 is missing work.
TEST(ClassOptions, BlanksPastTheirDateAreMissingWorkWhereverGradesCount) {
  TempDir dir;
  write_fixture(dir);
  // Blanks have to be skipped for this test: where they count as zero, the missing work option has
  // no effect.
  dir.write("class.1.options", HEAD + "blanks = skip\ndrop = 0\n");
  {
    TestApp t(dir.path());
    t.start();
    // Three Downs reach the missing work row, where the number of days is typed. Quiz 2 of 09/02
    // lies 111 days before the test clock's date, well past the 7 allowed.
    t.keys({KEY_CTRL_O, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER, "7", KEY_ENTER});
    EXPECT_EQ(t.text_at(10, 27, 35), "MISSING AFTER 7 DAYS PAST THE DATE ");
    EXPECT_EQ(dir.read("class.1.options"), HEAD + "blanks = skip\ndrop = 0\nmissing after = 7\n");
    // Bob: 90, the missing 0 and 70; the grid shows his cell as it is.
    t.keys({KEY_ESC});
    EXPECT_EQ(t.text_at(7, 47, 3), "   ");
    t.keys({KEY_F7});
    EXPECT_EQ(t.text_at(4, 27, 35), "SKIP BLANKS, MISSING AFTER 7 DAYS  ");
    // Ann has no blank, so her average stays at 66.7 and her row carries no M.
    EXPECT_EQ(t.text_at(5, 29, 17), " 66.7 %     D+   ");
    // Bob gets (90 + 0 + 70) / 3 = 53.3. With the blank merely skipped he would have (90 + 70) / 2
    // = 80.0.
    EXPECT_EQ(t.text_at(7, 29, 17), " 53.3 %     F  M ");
    t.keys({KEY_ESC, KEY_RIGHT, KEY_CTRL_G});
    // Right has moved to quiz 2, and its statistics count Bob's blank as missing and not as an
    // error.
    EXPECT_NE(t.screen_text().find("ERRORS   0   MISSING  1"), std::string::npos)
        << t.screen_text();
  }
  // On Bob's page the M takes the place of the grade. The line that explains it has 32 characters,
  // and 48 spaces fill it to 80 columns.
  const std::string page = report(dir, "student-grades", 2);
  EXPECT_NE(page.find("          45                    M                 70"), std::string::npos)
      << page;
  // A whole line, as every printed line.
  EXPECT_NE(page.find("\r\n\r\nM: MISSING WORK, COUNTED AS ZERO" + std::string(48, ' ') + "\r\n\f"),
            std::string::npos);
  // The explanation is printed for a student with missing work, so Ann's page goes without it.
  EXPECT_EQ(report(dir, "student-grades", 1).find("M: MISSING"), std::string::npos);
  // The low students report works with the same average, the 53.3 that includes the zero.
  EXPECT_NE(report(dir, "low-students").find("STUDENT:  Bob"), std::string::npos);
  const std::string posting = report(dir, "grade-posting");
  EXPECT_NE(posting.find("Bob           45     M  70 "), std::string::npos) << posting;
  EXPECT_NE(posting.find("M: MISSING WORK, COUNTED AS ZERO"), std::string::npos);

  // With --values the export adds a column with the percentage each assignment counts as, and a
  // last one for missing work.
  const Outcome csv = command(dir, "export", {"--class", "1", "--values"});
  EXPECT_NE(csv.out.find(",Average,Grade,#1 value,#2 value,#3 value,Missing\r\n"),
            std::string::npos)
      << csv.out;
  // Bob's grade cell stays empty while its value is 0.0. The 2 at the end is the number of the
  // missing assignment, not a count, for he misses just one.
  EXPECT_NE(csv.out.find(",Bob,,45,,70,53.3,F,90.0,0.0,70.0,2\r\n"), std::string::npos) << csv.out;
  EXPECT_NE(command(dir, "stats", {"--class", "1", "--assignment", "2"}).out.find("MISSING  1"),
            std::string::npos);

  const Outcome off = command(dir, "options", {"--class", "1", "--missing-after", "off"});
  EXPECT_EQ(off.code, 0) << off.err;
  // Turning the option off removes its line, which leaves the file as the test first wrote it.
  EXPECT_EQ(dir.read("class.1.options"), HEAD + "blanks = skip\ndrop = 0\n");
}

TEST(ClassOptions, ADamagedFileIsNamedRefusedAndKept) {
  TempDir dir;
  write_fixture(dir);
  const std::string damaged = HEAD + "blanks = zero\ndrop = 12\n";
  dir.write("class.1.options", damaged);
  {
    TestApp t(dir.path());
    t.start();
    EXPECT_EQ(t.text_at(0, 4, 40), "OPTIONS IGNORED: class.1.options LINE 3 ");
    // Ctrl-O repeats the message and stays in the grid, so the window gives no chance to write
    // over the file.
    t.keys({KEY_CTRL_O});
    EXPECT_EQ(t.text_at(0, 4, 40), "OPTIONS IGNORED: class.1.options LINE 3 ");
    EXPECT_TRUE(t.at_grid());
    t.keys({KEY_F7});
    EXPECT_EQ(t.text_at(5, 29, 7), " 66.7 %");  // as without options
  }
  const Outcome shown = command(dir, "options", {"--class", "1"});
  // Trouble with the file gives exit code 1; mistakes in the arguments give 2, as the table of the
  // next test shows.
  EXPECT_EQ(shown.code, 1);
  EXPECT_EQ(shown.err,
            "korva: class.1.options line 3: drop must be 0 to 9 (fix or remove the file)\n");
  // A valid change is refused as well. Saving it would replace the damaged file, and the last
  // check proves that its bytes are untouched.
  EXPECT_EQ(command(dir, "options", {"--class", "1", "--drop", "1"}).code, 1);
  EXPECT_EQ(dir.read("class.1.options"), damaged);
}

TEST(ClassOptions, TheCommandSetsAndPrintsTheOptions) {
  TempDir dir;
  write_fixture(dir);
  // Both ways to give a value are mixed here, and options that repeat add up. The lowercase
  // "quizzes" finds the category Quizzes, whose own spelling is kept.
  const Outcome set =
      command(dir, "options",
              {"--class", "1", "--blank", "skip", "--drop=2", "--category", "Tests=50",
               "--category", "Quizzes=30", "--assign", "1-2=Tests", "--assign", "3=quizzes"});
  EXPECT_EQ(set.code, 0) << set.err;
  // The weights leave 100 - 50 - 30 = 20 percent for the other assignments.
  EXPECT_EQ(set.out,
            "class 1 grading options\nblanks: skip (not graded yet)\n"
            "drop lowest: 2 in each category\ncategory Tests: 50%, assignments 1-2\n"
            "category Quizzes: 30%, assignments 3\nother assignments: 20%\n");
  // Removing a category leaves its assignments in none.
  const Outcome removed = command(dir, "options", {"--class", "1", "--category", "Tests="});
  EXPECT_EQ(removed.code, 0);
  EXPECT_EQ(dir.read("class.1.options"), HEAD +
                                             "blanks = skip\ndrop = 2\ncategory = Quizzes\n"
                                             "weight = 30\nassignments = 3\n");
  // The text before the refused commands, to compare with afterwards.
  const std::string file = dir.read("class.1.options");

  // The cases build on the state left above, with Quizzes at 30 as the one category: Labs=80 makes
  // 110, which would be 160 if Tests were still there.
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } bad[] = {
      {{}, "option '--class' is needed"},
      {{"--class", "1", "--blank", "maybe"}, "option '--blank' must be zero or skip, not 'maybe'"},
      {{"--class", "1", "--drop", "10"}, "option '--drop' must be 0 to 9, not '10'"},
      {{"--class", "1", "--round", "half"}, "option '--round' must be whole or tenth, not 'half'"},
      {{"--class", "1", "--missing-after", "-3"},
       "option '--missing-after' must be 0 to 999 days or off, not '-3'"},
      {{"--class", "1", "--category", "Labs=80"}, "the weights add up to 110, more than 100"},
      {{"--class", "1", "--category", "Labs=x"},
       "the weight of category 'Labs' must be 0 to 100, not 'x'"},
      {{"--class", "1", "--category", "Far too long name=5"},
       "option '--category' must be NAME=WEIGHT with a name of 1 to 12 characters, not 'Far too "
       "long name=5'"},
      {{"--class", "1", "--assign", "4=Homework"}, "there is no category 'Homework'"},
      {{"--class", "1", "--assign", "9-3=Quizzes"},
       "option '--assign' must be A=NAME or A-B=NAME with assignments 1 to 64, not '9-3=Quizzes'"},
      {{"--class", "1", "--category", "Labs="}, "there is no category 'Labs' to remove"},
  };
  for (const auto& c : bad) {
    const Outcome outcome = command(dir, "options", c.arguments);
    EXPECT_EQ(outcome.code, 2) << c.error;
    EXPECT_EQ(outcome.err, "korva: " + c.error + "\n");
  }
  // A refused command writes nothing, even where its other arguments are valid.
  EXPECT_EQ(dir.read("class.1.options"), file);
}

TEST(ClassOptions, SnapshotsKeepTheOptionsFiles) {
  TempDir dir;
  write_fixture(dir);
  dir.write("class.1.options", DROP_ONE);
  platform::PosixDataDirectory data(dir.path());
  // An empty result means success, since a value would report a problem. ASSERT stops the test
  // here because the checks below need the snapshot.
  ASSERT_FALSE(storage::back_up_data(data, {2026, 12, 22, 9, 30, 0}).has_value());
  const std::vector<storage::Snapshot> snapshots = storage::list_backups(data);
  // Exactly one snapshot has to exist before its name is taken from index 0.
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(dir.read("backups/" + snapshots[0].name + "/class.1.options"), DROP_ONE);
}

// The mark of a dropped grade fits the 80 columns of a printed line in every
// column of the student page, the fourth included; the line of the options
// says what it means.
TEST(ClassOptions, TheStudentPageMarksADroppedGradeWithinTheLine) {
  TempDir dir;
  write_class_directory(dir, {{1, "Algebra"}});
  write_averaging_mode(dir, 0);
  storage::ClassRecord r = new_class_record();
  put(r.names[1], "Ann");
  // The lowest grade comes last, so the mark falls in the fourth column, the nearest to the edge
  // of the page.
  const char* grades[] = {"90", "85", "95", "20"};
  for (int a = 1; a <= 4; ++a) {
    put(r.headers[a].date, "09/0" + std::to_string(a) + "/26");
    put(r.headers[a].title, "Quiz " + std::to_string(a));
    put(r.cells[a][1], grades[a - 1]);
  }
  write_class_file(dir, 1, r);
  dir.write("class.1.options", DROP_ONE);
  const std::string page = report(dir, "student-grades", 1);
  // The grades start at columns 10, 30, 50 and 70. The last one with its mark ends at 74, and 6
  // spaces fill the line to 80; a wider mark would push it over.
  const std::string grade_line = std::string(10, ' ') + "90" + std::string(18, ' ') + "85" +
                                 std::string(18, ' ') + "95" + std::string(18, ' ') + "20 #" +
                                 std::string(6, ' ') + "\r\n";
  EXPECT_NE(page.find(grade_line), std::string::npos) << page;
  EXPECT_NE(page.find("    DROP 1  # DROPPED"), std::string::npos);
}
