/*
 * Runs the commands that work without the screen, in process and on a temporary data directory,
 * and checks their exit code, their two output streams and the files they leave. Most tests write
 * class files, call run() with a command word and its arguments, and compare the outcome; one
 * tests how the full command line is split before that point. Exit code 0 is success, 1 a request
 * the data or its state does not allow, and 2 a command line that cannot be used. The order of
 * steps matters in the import test, where each command works on the files left by the one before.
 */
#include "cli/subcommands.h"

#include <gtest/gtest.h>

#include <sstream>

#include "class_files_fixture.h"
#include "cli/command_line.h"
#include "history/history_file.h"
#include "history/history_line.h"
#include "platform/posix_data_directory.h"
#include "storage/backups.h"
#include "support/command_outcome.h"

using namespace testing_support;

namespace {

// The true among the options turns backups on, so an import makes one unless its own arguments
// hold --no-backup. Both streams are caught in strings, which lets a test demand that one of them
// stays empty.
Outcome run(const TempDir& dir, const std::string& name, std::vector<std::string> arguments) {
  FixedClock clock;
  std::ostringstream out, err;
  const int code =
      cli::run_subcommand(name, arguments, {dir.path(), "", true, {}}, clock, out, err);
  return {code, out.str(), err.str()};
}

// Reads the list from the disk through a new directory object, so it shows what a command really
// left there.
std::vector<storage::Snapshot> backups_in(const std::string& dir) {
  platform::PosixDataDirectory data(dir);
  return storage::list_backups(data);
}

// Class 3: a quiz of 50 points and a test, four students, one excused from
// the quiz and one with nothing typed in the test.
void write_quiz_class(const TempDir& dir) {
  // Rows and columns of the record count from 1, the arrays below from 0, hence s - 1. The test
  // keeps the points of a new record, which count as 100. In percent the quiz is 90, 80, excused
  // and 89 (the letter b+), the test 90, 70, 60 and blank.
  storage::ClassRecord r = new_class_record();
  put(r.headers[1].title, "Quiz 1");
  put(r.headers[1].points, "50");
  put(r.headers[2].title, "Test");
  const char* names[] = {"Smith, Ana", "Jones, Bob", "Lee, Cy", "Diaz, Eva"};
  const char* quiz[] = {"45", "40", "X", "b+"};
  const char* test[] = {"90", "70", "60", ""};
  for (int s = 1; s <= 4; ++s) {
    put(r.names[s], names[s - 1]);
    put(r.cells[1][s], quiz[s - 1]);
    put(r.cells[2][s], test[s - 1]);
  }
  write_class_directory(dir, {{3, "Biology"}});
  write_class_file(dir, 3, r);
}

TEST(Subcommands, ArgumentsThatCannotBeUsedAreUsageErrors) {
  TempDir dir;
  // The error is the whole message after the program's name. Where an argument holds a control
  // character, the message must show it spelled out, as in \\x1b, and not send the character
  // itself to the terminal. The case with --class=all complains of the term alone, so all is
  // accepted as a class there.
  const struct {
    std::string name;
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {"export", {}, "option '--class' is needed"},
      {"export", {"--class", "21"}, "option '--class' must be 1 to 20, not '21'"},
      {"export", {"--class=all", "--term", "x"}, "option '--term' must be all or 1 to 9, not 'x'"},
      {"export",
       {"--class", "1", "--replace"},
       "export has no option '--replace' (try 'korva --help')"},
      {"export", {"--class", "1", "extra"}, "export takes no argument 'extra'"},
      {"export", {"--class", "1", "--raw=no"}, "option '--raw' takes no value"},
      {"import-roster", {"--class", "1"}, "import-roster needs one roster FILE"},
      {"import-roster",
       {"--class", "1", "--replace=yes", "f"},
       "option '--replace' takes no value"},
      {"import-grades",
       {"--class", "1", "--assignment", "65", "f"},
       "option '--assignment' must be 1 to 64, not '65'"},
      {"import-grades", {"--class", "1", "--assignment=3"}, "import-grades needs one grade FILE"},
      {"report", {"--low", "65.55", "7"}, "option '--low' must be a percentage such as 65 or 65.5"},
      {"report", {"--student"}, "option '--student' needs a value"},
      {"report", {}, "report needs one ENTRY (0 to 12, or a name in --help)"},
      {"report", {"\x1b[2J"}, "unknown report '\\x1b[2J' (0 to 12, or a name in --help)"},
      {"export",
       {"--class", "1", "--\x1b]2;x"},
       "export has no option '--\\x1b]2;x' (try 'korva --help')"},
      {"export",
       {"--dir", dir.file("none"), "--class", "1"},
       "cannot use data directory '" + dir.file("none") + "': No such file or directory"},
      {"report",
       {"--student", "x", "5"},
       "option '--student' must be a row 1 to 48 or '#NUMBER', not 'x'"},
      {"report",
       {"--student", "#123", "5"},
       "option '--student' must be a row 1 to 48 or '#NUMBER', not '#123'"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = run(dir, c.name, c.arguments);
    EXPECT_EQ(outcome.code, 2) << c.error;
    EXPECT_EQ(outcome.err, "korva: " + c.error + "\n");
  }
  // The directory was empty at the start, and a command refused for its arguments must not leave a
  // file in it, not even a lock.
  EXPECT_TRUE(all_files(dir).empty());
}

TEST(Subcommands, ImportBacksTheOldRosterUpFirstUnlessTold) {
  TempDir dir;
  storage::ClassRecord r = new_class_record();
  put(r.names[1], "Old");
  write_class_file(dir, 1, r);
  // The bytes are kept from before the import, since the backup has to match them exactly and the
  // class file must not.
  const std::string old_bytes = dir.read("class.1");
  dir.write("names.txt", "New\n");

  // A refused import writes nothing at all, not even a backup.
  EXPECT_EQ(run(dir, "import-roster", {"--class", "1", dir.file("names.txt")}).code, 1);
  EXPECT_EQ(run(dir, "report", {"no-such-report"}).code, 2);
  EXPECT_FALSE(dir.exists("backups"));

  // --replace is what lets the import through: the same command without it was refused above, as
  // the class already has a student.
  const Outcome outcome =
      run(dir, "import-roster", {"--class", "1", "--replace", dir.file("names.txt")});
  ASSERT_EQ(outcome.code, 0) << outcome.err;
  const std::vector<storage::Snapshot> snapshots = backups_in(dir.path());
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(dir.read("backups/" + snapshots[0].name + "/class.1"), old_bytes);
  EXPECT_NE(dir.read("class.1"), old_bytes);

  // The name begins with an equals sign on purpose, for the two exports below: a spreadsheet would
  // read such a cell as a formula.
  dir.write("names.txt", "=Newer\n");
  EXPECT_EQ(
      run(dir, "import-roster", {"--no-backup", "--class=1", "--replace", dir.file("names.txt")})
          .code,
      0);
  // Still the one snapshot of the first import, because --no-backup was given among the command's
  // own arguments.
  EXPECT_EQ(backups_in(dir.path()).size(), 1u);

  // Export goes through the same door; the name is no formula there unless
  // the copy is to be raw.
  const Outcome exported = run(dir, "export", {"--class", "1", "--term", "all"});
  EXPECT_EQ(exported.code, 0) << exported.err;
  // The plain export puts an apostrophe before the equals sign, which makes the cell text; --raw
  // leaves the name as it is stored.
  EXPECT_NE(exported.out.find(",'=Newer,"), std::string::npos) << exported.out;
  const Outcome raw = run(dir, "export", {"--raw", "--class", "1"});
  EXPECT_EQ(raw.code, 0) << raw.err;
  EXPECT_NE(raw.out.find(",=Newer,"), std::string::npos) << raw.out;
  // The grade import goes through the same door.
  r = read_class_file(dir, 1);
  put(r.headers[1].title, "Quiz");
  write_class_file(dir, 1, r);
  // The file says newer and the roster =Newer: the match has to get over both the letter case and
  // the sign for the one grade to be set. The letter B is accepted as a grade.
  dir.write("grades.csv", "name,grade\nnewer,B\n");
  const Outcome grades =
      run(dir, "import-grades",
          {"--no-backup", "--class=1", "--assignment", "1", dir.file("grades.csv")});
  EXPECT_EQ(grades.out, "Set 1 grade in class 1, assignment 1 Quiz\n") << grades.err;
  EXPECT_EQ(backups_in(dir.path()).size(), 1u);
}

TEST(Subcommands, TheCommandLineHandsTheWordAndWhatFollowsOver) {
  const auto parse = [](std::vector<const char*> arguments) {
    // Place 0 of an argument list is the program's name. The vector has no null pointer at its
    // end, so the parser has to go by the count it is given.
    arguments.insert(arguments.begin(), "korva");
    return cli::parse_command_line(static_cast<int>(arguments.size()), arguments.data());
  };
  // Options before the command word belong to the program, and everything after it is handed over
  // unread. That is why --dir d sets the directory here, while --dir e is still among the
  // arguments of report.
  const cli::CommandLine report =
      parse({"--dir", "d", "--no-backup", "report", "0", "--class", "2", "--dir", "e"});
  EXPECT_EQ(report.error, "");
  EXPECT_EQ(report.action, cli::CommandLine::Action::subcommand);
  EXPECT_EQ(report.data_directory, "d");
  EXPECT_FALSE(report.back_up);
  EXPECT_EQ(report.subcommand, "report");
  EXPECT_EQ(report.subcommand_arguments,
            (std::vector<std::string>{"0", "--class", "2", "--dir", "e"}));

  EXPECT_EQ(parse({"--backups", "--dir", "d"}).action, cli::CommandLine::Action::list_backups);
  EXPECT_TRUE(parse({}).back_up);
  // A command word must match in full: exports is taken as a stray argument, not as export.
  EXPECT_EQ(parse({"exports"}).error, "unexpected argument 'exports' (try 'korva --help')");
  EXPECT_EQ(parse({"stats", "--class", "1"}).subcommand, "stats");
  const std::string help = cli::help_text();
  for (const char* item : {"export --class", "--values", "import-roster --class",
                           "import-grades --class N [--assignment A]", "report ENTRY",
                           "options --class", "history [--class", "stats --class", "--backups",
                           "--no-backup", "grade-sheet", "man korva"}) {
    EXPECT_NE(help.find(item), std::string::npos) << item;
  }
}

// Quiz: 90, 80 and the letter B+ at 89 %: mean 259 / 3 = 86.33, deviation
// sqrt((13.44 + 40.11 + 7.11) / 3) = 4.50.
TEST(Subcommands, StatsPrintsTheFiguresAndAnAsciiHistogram) {
  TempDir dir;
  write_quiz_class(dir);
  // Both runs of stats are compared with this state at the end, since the command may only read.
  const auto before = all_files(dir);
  const Outcome quiz = run(dir, "stats", {"--class", "3", "--assignment", "1"});
  EXPECT_EQ(quiz.code, 0) << quiz.err;
  EXPECT_EQ(quiz.err, "");
  // Bars are 40 characters wide, padded with blanks so that the counts line up. The grades 90, 89
  // and 80 fall in A-, B+ and B-, one each; the largest count is therefore 1, and all three bars
  // are full.
  const std::string bar40(40, '#');
  const std::string none(40, ' ');
  EXPECT_EQ(quiz.out,
            "Class 3: Biology\n"
            "#1 OUT OF 50 POINTS\n"
            "Quiz 1\n"
            "COUNTED  3   BLANK    0\n"
            "EXCUSED  1   MAKEUP   0\n"
            "ERRORS   0\n"
            "MEAN        86.3 %\n"
            "MEDIAN      89.0 %\n"
            "STD DEV      4.5 %\n"
            "HIGHEST     90.0 %\n"
            "  Smith, Ana\n"
            "LOWEST      80.0 %\n"
            "  Jones, Bob\n"
            "\n"
            "A+  " +
                none +
                "   0\n"
                "A   " +
                none +
                "   0\n"
                "A-  " +
                bar40 +
                "   1\n"
                "B+  " +
                bar40 +
                "   1\n"
                "B   " +
                none +
                "   0\n"
                "B-  " +
                bar40 +
                "   1\n"
                "C+  " +
                none +
                "   0\n"
                "C   " +
                none +
                "   0\n"
                "C-  " +
                none +
                "   0\n"
                "D+  " +
                none +
                "   0\n"
                "D   " +
                none +
                "   0\n"
                "D-  " +
                none +
                "   0\n"
                "F   " +
                none + "   0\n");
  // The averages (the default): Smith 90, Jones 75, Lee 60, Diaz 44.5.
  const Outcome averages = run(dir, "stats", {"--class=3"});
  // Jones has (80 + 70) / 2 = 75. Lee is excused from the quiz, so the 60 of the test stands
  // alone. The blank test of Diaz counts as 0 here, giving 89 / 2 = 44.5. The mean is 269.5 / 4 =
  // 67.375, printed as 67.4.
  EXPECT_EQ(averages.code, 0) << averages.err;
  EXPECT_NE(averages.out.find("AVERAGES, ALL GRADES\nPERCENTAGE AVERAGING\n"
                              "COUNTED  4   EXCUSED  0\nERRORS   0\nMEAN        67.4 %\n"),
            std::string::npos)
      << averages.out;
  // The 75 of Jones is the only C, and with one average to a letter its bar is full too.
  EXPECT_NE(averages.out.find("C   " + bar40 + "   1\nC-  "), std::string::npos) << averages.out;
  EXPECT_EQ(all_files(dir), before);
}

TEST(Subcommands, StatsRefusesWhatItCannotShow) {
  TempDir dir;
  write_quiz_class(dir);
  // The first three command lines are well formed but ask for something this class data cannot
  // give, so they end with 1. The last three are wrong whatever the files hold, and end with 2.
  const struct {
    std::vector<std::string> arguments;
    int code;
    std::string error;
  } cases[] = {
      {{"--class", "2"}, 1, "korva: class 2 has no file in '" + dir.path() + "'"},
      {{"--class", "3", "--assignment", "3"},
       1,
       "korva: class 3 has no assignment 3 in use (the last is 2)"},
      {{"--class", "3", "--averages", "--term", "2"}, 1, "korva: class 3: TOO MANY TERMS SELECTED"},
      {{"--assignment", "1"}, 2, "korva: option '--class' is needed"},
      {{"--class", "3", "--assignment", "1", "--averages"},
       2,
       "korva: stats takes --assignment or --averages, not both"},
      {{"--class", "3", "--assignment", "65"},
       2,
       "korva: option '--assignment' must be 1 to 64, not '65'"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = run(dir, "stats", c.arguments);
    EXPECT_EQ(outcome.code, c.code) << c.error;
    EXPECT_EQ(outcome.err, c.error + "\n");
    // A refusal goes to the error stream alone, so a pipe reading the output gets nothing.
    EXPECT_EQ(outcome.out, "");
  }
}

// Control characters in the files (a title-setting and a report-asking
// escape sequence) never reach standard output, whichever command copies
// names, titles or history lines there; --raw, for a file or a pipe, writes
// them as they are.
TEST(Subcommands, EscapeSequencesFromTheFilesNeverReachTheTerminal) {
  // The same bytes go into every stored text the commands below can print: the class name, a
  // student's name, an assignment title and a history line.
  const std::string hostile = "\x1b]0;owned\x07\x1b[6n";
  TempDir dir;
  write_class_directory(dir, {{1, "Bio" + hostile}});
  storage::ClassRecord r = new_class_record();
  put(r.names[1], "Ann" + hostile);
  put(r.headers[1].title, "Q" + hostile);
  put(r.cells[1][1], "90");
  write_class_file(dir, 1, r);
  history::Entry entry;
  entry.when = "2026-12-22 09:30:05";
  entry.class_number = 1;
  entry.class_name = "Bio" + hostile;
  entry.who = "Ann" + hostile;
  entry.what = "#1 Q" + hostile;
  entry.change = "80 -> 90";
  platform::PosixDataDirectory data(dir.path());
  ASSERT_TRUE(history::append_history(data, history::format_line(entry)));

  // Lists the control characters in a text, leaving out tab, line feed, carriage return and form
  // feed, which printed output may hold. An empty result means there were none, and otherwise the
  // failed comparison shows which were found.
  const auto controls_in = [](const std::string& text) {
    std::string found;
    for (const char c : text) {
      // Without this conversion a byte from 0x80 up could be negative where char is signed, and
      // would wrongly count as below 0x20.
      const auto byte = static_cast<unsigned char>(c);
      if ((byte < 0x20 && std::string_view("\t\n\r\f").find(c) == std::string_view::npos) ||
          byte == 0x7F) {
        found += "\\x" + std::to_string(byte) + " ";
      }
    }
    return found;
  };
  // The first word of each is the command and the rest its arguments, split again in the loop
  // below.
  const std::vector<std::vector<std::string>> commands = {
      {"report", "class-averages", "--class", "1"},
      {"report", "grade-sheet", "--class", "1"},
      {"report", "student-grades", "--class", "1", "--student", "1"},
      {"report", "roster-and-codes", "--class", "1"},
      {"history"},
      {"history", "--class", "1"},
      {"stats", "--class", "1", "--assignment", "1"},
      {"export", "--class", "1"},
  };
  for (const std::vector<std::string>& command : commands) {
    std::string line;
    for (const std::string& word : command) line += word + " ";
    SCOPED_TRACE(line);
    const std::vector<std::string> arguments(command.begin() + 1, command.end());
    const Outcome safe = run(dir, command[0], arguments);
    // Asserted before the output is looked at, because a command that failed could print nothing
    // and so seem to pass.
    ASSERT_EQ(safe.code, 0) << safe.err;
    EXPECT_EQ(controls_in(safe.out), "");
    // The second run with --raw shows that the escape character really is in the stored data.
    // Without it, the check above would also pass if the character had been lost when the files
    // were written.
    if (command[0] == "report" || command[0] == "history") {
      std::vector<std::string> raw = arguments;
      raw.push_back("--raw");
      const Outcome as_stored = run(dir, command[0], raw);
      ASSERT_EQ(as_stored.code, 0) << as_stored.err;
      EXPECT_NE(as_stored.out.find("\x1b"), std::string::npos);
    }
  }
}

}  // namespace
