#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "averaging/grading_options.h"
#include "class_files_fixture.h"
#include "cli/class_export.h"
#include "cli/csv_reader.h"
#include "cli/csv_writer.h"
#include "support/command_outcome.h"

using namespace testing_support;

namespace {

// Class 2: two assignments (weights 1.0 and 2.5), three students: one with
// grades, one with an invalid grade, one excused throughout.
storage::ClassRecord quiz_class() {
  storage::ClassRecord r = new_class_record();
  put(r.headers[1].date, "09/01/26");
  put(r.headers[1].title, "Quiz 1");
  put(r.headers[2].date, "09/08/26");
  put(r.headers[2].title, "Test, ch. 2");
  // Weights are set in tenths: 25 is the 2.5 of the exported Weight row.
  r.headers[2].weight.set(25);
  put(r.student_numbers[1], " 1");
  put(r.names[1], "Smith, \"Ann\"");
  put(r.secret_codes[1], "K1");
  put(r.cells[1][1], "90");
  put(r.cells[2][1], "80");
  put(r.student_numbers[2], "12");
  put(r.names[2], "Jones");
  put(r.cells[1][2], "9A");
  put(r.cells[2][2], "85");
  put(r.names[3], "Lee");
  put(r.cells[1][3], "X");
  put(r.cells[2][3], "x");
  return r;
}

Outcome run_export(const TempDir& dir, int class_number, int term = 0, bool raw = false,
                   bool values = false) {
  std::ostringstream out, err;
  FixedClock clock;
  const int code = cli::run_export({dir.path(), class_number, term, raw, values}, clock, out, err);
  return {code, out.str(), err.str()};
}

}  // namespace

TEST(CsvExport, WritesHeaderBlockStudentsAndAveragesAsTheDisplayShowsThem) {
  TempDir dir;
  write_class_directory(dir, {{2, "Math, 7A"}});
  write_class_file(dir, 2, quiz_class());
  const auto before = all_files(dir);

  const Outcome run = run_export(dir, 2);
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.err, "");
  // Smith: (90 + 2.5 * 80) / 3.5 = 82.86; Jones has an error; Lee is excused.
  // Class average (829 + nothing + nothing) / 3 = 27.6.
  EXPECT_EQ(run.out,
            "Class,2,\"Math, 7A\",,,,\r\n"
            "Averaging,percentage,all grades,,,,\r\n"
            "Date,,,09/01/26,09/08/26,,\r\n"
            "Title,,,Quiz 1,\"Test, ch. 2\",,\r\n"
            "Weight,,,1.0,2.5,,\r\n"
            "Possible points,,,100,100,,\r\n"
            "Number,Name,Code,1,2,Average,Grade\r\n"
            "1,\"Smith, \"\"Ann\"\"\",K1,90,80,82.9,B-\r\n"
            "12,Jones,,9A,85,ERR,\r\n"
            ",Lee,,X,x,,X\r\n"
            ",Class average,,,,27.6,F\r\n");
  EXPECT_EQ(all_files(dir), before);
}

// The screen shows 0 and nothing to grade alike as blanks; a spreadsheet
// would take both for "not graded", so the export writes a zero.
TEST(CsvExport, AZeroAverageIsZeroAndOnlyNothingToGradeIsEmpty) {
  TempDir dir;
  storage::ClassRecord r = new_class_record();
  put(r.headers[1].title, "Quiz");
  put(r.names[1], "Ann");
  put(r.cells[1][1], "0");
  put(r.names[2], "Bob");  // a blank counts as zero
  put(r.names[3], "Lee");
  put(r.cells[1][3], "X");
  write_class_file(dir, 1, r);
  const std::string zeros = run_export(dir, 1).out;
  EXPECT_NE(zeros.find(",Ann,,0,0.0,F\r\n,Bob,,,0.0,F\r\n,Lee,,X,,X\r\n,Class average,,,0.0,F\r\n"),
            std::string::npos)
      << zeros;
  // With every student excused the class average stands for no one.
  put(r.cells[1][1], "X");
  put(r.cells[1][2], "X");
  write_class_file(dir, 1, r);
  const std::string excused = run_export(dir, 1).out;
  EXPECT_NE(excused.find(",Class average,,,,"), std::string::npos) << excused;
}

TEST(CsvExport, TermAndPointsModeComeFromTheOptionsAndDiskeq) {
  TempDir dir;
  write_averaging_mode(dir, 1);
  storage::ClassRecord r = new_class_record();
  put(r.headers[1].title, "Quiz");
  put(r.headers[1].points, "50");
  // The asterisk in front of the title starts a new term at this assignment.
  put(r.headers[2].title, "*Term 2");
  put(r.headers[3].title, "Final");
  put(r.headers[3].points, " 20");
  put(r.names[1], "Ann");
  put(r.cells[1][1], "45");
  put(r.cells[2][1], "X");
  put(r.cells[3][1], "15");
  write_class_file(dir, 1, r);

  // Term 2 is assignments 2..3: 15 of 20 points.
  const Outcome run = run_export(dir, 1, 2);
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("Averaging,points,term 2,,,,,\r\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Possible points,,,50,100,20,,\r\n"), std::string::npos) << run.out;
  // The excused X takes its 100 possible points out of the sum as well; counted, they would give
  // 15 of 120, or 12.5. The 45 is still listed although it lies outside the term.
  EXPECT_NE(run.out.find(",Ann,,45,X,15,75.0,C\r\n"), std::string::npos) << run.out;

  const Outcome no_term = run_export(dir, 1, 3);
  EXPECT_EQ(no_term.code, 1);
  EXPECT_EQ(no_term.out, "");
  EXPECT_EQ(no_term.err, "korva: class 1 has no term 3\n");
}

TEST(CsvExport, AllClassesOneAfterTheOtherAndAMissingClassIsAnError) {
  TempDir dir;
  storage::ClassRecord r = new_class_record();
  put(r.names[1], "Ann");
  write_class_file(dir, 3, r);
  write_class_file(dir, 7, r);
  const auto before = all_files(dir);

  const Outcome all = run_export(dir, 0);
  ASSERT_EQ(all.code, 0) << all.err;
  const std::string class_3 = all.out.substr(0, all.out.find("\r\n\r\n") + 2);
  EXPECT_EQ(class_3.rfind("Class,3,,,\r\n", 0), 0u) << all.out;
  EXPECT_EQ(all.out.substr(class_3.size()),
            "\r\n" + std::string("Class,7") + class_3.substr(std::string("Class,3").size()));

  const Outcome missing = run_export(dir, 5);
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "korva: class 5 has no file in '" + dir.path() + "'\n");
  EXPECT_EQ(all_files(dir), before);  // no class.5 made, nothing rewritten

  // Output that cannot be written (a full disk, a closed pipe) is a failure.
  std::ostringstream full, err;
  full.setstate(std::ios::badbit);
  FixedClock clock;
  EXPECT_EQ(cli::run_export({dir.path(), 3, 0}, clock, full, err), 1);
  EXPECT_EQ(err.str(), "korva: could not write the CSV to standard output\n");
}

// Anything a spreadsheet would run as a formula is exported as text (an
// apostrophe in front), grades too; plain numbers stay numbers. --raw gives
// every cell exactly as stored.
TEST(CsvExport, TextCellsNeverRunAsFormulasUnlessRawIsAsked) {
  TempDir dir;
  write_class_directory(dir, {{1, "=1+1"}});
  storage::ClassRecord r = new_class_record();
  put(r.headers[1].title, "@SUM(A1)");
  put(r.headers[2].title, "-Bonus");
  put(r.names[1], "=HYPERLINK(\"x\")");
  put(r.secret_codes[1], "+cmd|calc");
  put(r.cells[1][1], "-5");
  put(r.cells[2][1], "+");
  put(r.names[2], "-1+1");
  put(r.secret_codes[2], "A-1");
  put(r.cells[1][2], "A-");
  put(r.cells[2][2], "90");
  put(r.names[3], "Third");
  put(r.cells[1][3], "=A1");  // as a damaged file may hold it
  put(r.cells[2][3], "-A1");
  put(r.names[4], "Fourth");
  put(r.cells[1][4], "+A1");
  put(r.cells[2][4], "85");
  write_class_file(dir, 1, r);

  const Outcome safe = run_export(dir, 1);
  ASSERT_EQ(safe.code, 0) << safe.err;
  for (const char* expected : {"Class,1,'=1+1,", "Title,,,'@SUM(A1),'-Bonus,",
                               ",\"'=HYPERLINK(\"\"x\"\")\",'+cmd|calc,-5,'+,", ",'-1+1,A-1,A-,90,",
                               ",Third,,'=A1,'-A1,", ",Fourth,,'+A1,85,"}) {
    EXPECT_NE(safe.out.find(expected), std::string::npos) << expected << "\n" << safe.out;
  }
  const Outcome raw = run_export(dir, 1, 0, true);
  ASSERT_EQ(raw.code, 0) << raw.err;
  for (const char* expected :
       {"Class,1,=1+1,", "Title,,,@SUM(A1),-Bonus,", ",\"=HYPERLINK(\"\"x\"\")\",+cmd|calc,-5,+,",
        ",-1+1,A-1,A-,90,", ",Third,,=A1,-A1,"}) {
    EXPECT_NE(raw.out.find(expected), std::string::npos) << expected << "\n" << raw.out;
  }
}

// A text cell as the export writes it: a line break or a quote inside
// quotes, a formula start (a leading tab or carriage return too) behind an
// apostrophe, plain numbers as they are.
TEST(CsvExport, CellsWithLineBreaksTabsAndFormulaStartsAreWrittenSafely) {
  const struct {
    const char* text;
    const char* written;
  } cases[] = {
      {"Line\nTwo", "\"Line\nTwo\""},
      {"Ends\r", "\"Ends\r\""},
      {"\tTabbed", "'\tTabbed"},
      {"\rFirst", "\"'\rFirst\""},
      {"In\tside", "In\tside"},
      {"a,b", "\"a,b\""},
      {"Say \"hi\"", "\"Say \"\"hi\"\"\""},
      {"=A1", "'=A1"},
      {"-A1", "'-A1"},
      {"-5", "-5"},
      {"8.5", "8.5"},
      {"-", "'-"},
      {"-.5", "'-.5"},
      {"+5", "'+5"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cli::csv_field(cli::spreadsheet_text(c.text)), c.written) << c.text;
  }
}

// The export read by a real spreadsheet program (gnumeric's ssconvert) and
// written back as text: formula-like grades and names come back as the text
// they are, never computed, and plain numbers as numbers.
TEST(CsvExport, ASpreadsheetReadsFormulaLikeCellsAsTextAndNumbersAsNumbers) {
  if (std::system("command -v ssconvert >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "ssconvert is not installed (Debian package gnumeric)";
  }
  TempDir dir;
  write_class_directory(dir, {{1, "Class"}});
  storage::ClassRecord r = new_class_record();
  put(r.headers[1].title, "Quiz");
  put(r.headers[2].title, "Test");
  const char* grades[][2] = {{"=A1", "85"}, {"-A1", "-5"}, {"+A1", "@A1"}};
  const char* names[] = {"=1+1", "Two", "Three"};
  for (int s = 1; s <= 3; ++s) {
    put(r.names[s], names[s - 1]);
    put(r.cells[1][s], grades[s - 1][0]);
    put(r.cells[2][s], grades[s - 1][1]);
  }
  write_class_file(dir, 1, r);
  const Outcome run = run_export(dir, 1);
  ASSERT_EQ(run.code, 0) << run.err;
  dir.write("export.csv", run.out);
  const std::string command = "cd '" + dir.path() +
                              "' && ssconvert --export-type=Gnumeric_stf:stf_csv export.csv "
                              "read-back.csv >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string read_back = dir.read("read-back.csv");
  for (const char* row : {",=1+1,,=A1,85,", ",Two,,-A1,-5,", ",Three,,+A1,@A1,"}) {
    EXPECT_NE(read_back.find(row), std::string::npos) << row << "\n" << read_back;
  }
}

// Something in a class file's place that cannot be read is never exported
// as an empty class, nor passed over as a missing one: the export fails
// and says what it found.
TEST(CsvExport, AClassFileThatCannotBeReadIsAnErrorWithItsReason) {
  // The link points to nothing, yet must be reported as a link and not as a missing file. Opening
  // a FIFO for reading normally waits for a writer, so an export that simply opened it would hang
  // here.
  const struct {
    const char* name;
    void (*make)(const std::string& path);
    const char* reason;
  } cases[] = {
      {"directory", [](const std::string& p) { std::filesystem::create_directory(p); },
       "Is a directory"},
      {"symbolic link",
       [](const std::string& p) { std::filesystem::create_symlink(p + ".elsewhere", p); },
       "Is a symbolic link"},
      {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "Not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_class_file(dir, 1, new_class_record());
    c.make(dir.file("class.2"));
    // Class 1 is readable, but exporting all classes must still write nothing when class 2 fails.
    for (int class_number : {2, 0}) {
      const Outcome outcome = run_export(dir, class_number);
      EXPECT_EQ(outcome.code, 1);
      EXPECT_EQ(outcome.out, "");
      EXPECT_EQ(outcome.err,
                "korva: could not read class.2 in '" + dir.path() + "': " + c.reason + "\n");
    }
  }
}

TEST(CsvExport, GradesThatGiveNoAveragesLeaveTheColumnsEmptyWithAWarning) {
  TempDir dir;
  write_averaging_mode(dir, 1);
  storage::ClassRecord r = new_class_record();
  put(r.headers[1].title, "Essay");
  put(r.names[1], "Ann");
  put(r.cells[1][1], "B+");
  write_class_file(dir, 1, r);
  // The same record, changed after class 1 was written, becomes class 2: it has a number for a
  // grade now, but 0 possible points to divide by.
  put(r.cells[1][1], "8");
  put(r.headers[1].points, "0");
  write_class_file(dir, 2, r);

  const Outcome letters = run_export(dir, 1);
  EXPECT_EQ(letters.code, 0);
  EXPECT_NE(letters.out.find(",Ann,,B+,,\r\n"), std::string::npos) << letters.out;
  EXPECT_EQ(letters.err,
            "korva: class 1: letter grades cannot be averaged by points; averages left "
            "empty\n");

  const Outcome zero = run_export(dir, 2);
  EXPECT_EQ(zero.code, 0);
  EXPECT_NE(zero.out.find(",Ann,,8,,\r\n"), std::string::npos) << zero.out;
  EXPECT_EQ(zero.err, "korva: class 2: assignment 1 has no possible points; averages left empty\n");
}

TEST(CsvExport, ValuesAreTheGradesAsTheAveragingCountsThem) {
  // Assignment 1 of 30 possible points holds one kind of grade per student;
  // assignment 2 starts term 2, and 3 of 20 points ends it.
  const struct {
    const char* grade;
    // Out of 30 points, a negative grade is points off: -3 gives 27 and 90.0, while -40 gives -10,
    // which is -33.3% but shows as the whole number -33.0. *24 counts like 24. B+ has a percentage
    // but no points, and X, 9A and a blank have neither.
    const char* percent;
    const char* points;
  } cases[] = {
      {"27", "90.0", "27.0"},
      {"-3", "90.0", "27.0"},
      {"*24", "80.0", "24.0"},
      {"0", "0.0", "0.0"},
      {"-40", "-33.0", "-10.0"},
      {"B+", "89.0", ""},
      {"X", "", ""},
      {"9A", "", ""},
      {"", "", ""},
  };
  storage::ClassRecord r = new_class_record();
  put(r.headers[1].title, "Quiz");
  put(r.headers[1].points, "30");
  put(r.headers[2].title, "*Essay");
  put(r.headers[3].title, "Final");
  put(r.headers[3].points, "20");
  int s = 0;
  for (const auto& c : cases) {
    ++s;
    put(r.names[s], "Student " + std::to_string(s));
    put(r.cells[1][s], c.grade);
    put(r.cells[3][s], "15");
  }

  // Covers both averaging modes, 0 for percentage and 1 for points, with all grades and with term
  // 2, from the same record.
  for (const int mode : {0, 1}) {
    for (const int term : {0, 2}) {
      SCOPED_TRACE("mode " + std::to_string(mode) + " term " + std::to_string(term));
      TempDir dir;
      write_averaging_mode(dir, mode);
      write_class_file(dir, 1, r);
      const Outcome run = run_export(dir, 1, term, false, true);
      ASSERT_EQ(run.code, 0) << run.err;
      const std::vector<cli::CsvRecord> rows = cli::read_csv(run.out);
      // Stops the test before rows are indexed. Rows 0 to 5 are the heading block and row 6 the
      // column names, so the student of cases[i] is in row 7 + i.
      ASSERT_GE(rows.size(), 7u + std::size(cases));
      EXPECT_EQ(rows[6].fields,
                (std::vector<std::string>{"Number", "Name", "Code", "1", "2", "3", "Average",
                                          "Grade", "#1 value", "#2 value", "#3 value"}));
      for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::vector<std::string>& fields = rows[7 + i].fields;
        // Number, name and code, 3 grades, average and letter, then 3 values make 11; the values
        // are fields 8 to 10.
        ASSERT_EQ(fields.size(), 11u);
        EXPECT_EQ(fields[3], cases[i].grade);
        // Outside term 2 the averaging counts none of assignment 1.
        const std::string wanted = term == 2 ? "" : mode == 0 ? cases[i].percent : cases[i].points;
        EXPECT_EQ(fields[8], wanted) << cases[i].grade;
        EXPECT_EQ(fields[9], "");
        // 15 of 20 points is 75%. The final lies in term 2, so choosing that term does not change
        // its value.
        EXPECT_EQ(fields[10], mode == 0 ? "75.0" : "15.0");
      }
      EXPECT_EQ(rows[7 + std::size(cases)].fields.size(), 11u);  // the class average row
    }
  }

  // Without the option nothing changes: the columns end at the letter.
  TempDir dir;
  write_class_file(dir, 1, r);
  EXPECT_NE(run_export(dir, 1).out.find("Number,Name,Code,1,2,3,Average,Grade\r\n"),
            std::string::npos);

  // A grade the class's options drop is not counted either: Student 1's 75
  // of the final, the blank quiz being not graded yet.
  averaging::GradingOptions options;
  options.blanks = averaging::BlankRule::skip;
  options.drop_lowest = 1;
  dir.write("class.1.options", averaging::options_text(options));
  // No averaging mode was written to this directory, and 90.0 rather than 27.0 shows that
  // percentage is the default.
  const std::vector<cli::CsvRecord> dropped = cli::read_csv(run_export(dir, 1, 0, false, true).out);
  ASSERT_GE(dropped.size(), 8u);
  // The three value columns: the quiz with 27 of 30, the blank essay and the dropped final.
  EXPECT_EQ(std::vector<std::string>(dropped[7].fields.begin() + 8, dropped[7].fields.end()),
            (std::vector<std::string>{"90.0", "", ""}));
}
