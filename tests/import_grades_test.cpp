/*
 * Runs `cli::run_import_grades` on class files in a temporary directory and checks the exit code,
 * both output texts, the saved class record and the history. The usual path is that
 * `write_quiz_class` puts a known class on disk, `import` writes a CSV beside it and runs the
 * command, and `cell`, `read_class_file` or `exported` read the result back from disk. One group
 * of tests gives an assignment number and a file with a grade column; the other passes assignment
 * 0 and a file laid out like korva's export. Refusals are checked by comparing snapshots of the
 * directory, so a snapshot must be taken once grades.csv already holds the text to be imported.
 */
#include "cli/import_grades.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "class_files_fixture.h"
#include "cli/class_export.h"
#include "cli/csv_reader.h"
#include "platform/printable_text.h"
#include "support/command_outcome.h"

using namespace testing_support;

namespace {

// Assignment 0: the whole class, from korva's own export.
Outcome import(const TempDir& dir, int assignment, const std::string& file_text,
               bool replace = false, int class_number = 2) {
  // The CSV lands in the same directory as the class files, so `all_files` sees it too. A test
  // that compares snapshots has to write the same text itself first, or this write would show up
  // as a change.
  dir.write("grades.csv", file_text);
  FixedClock clock;
  std::ostringstream out, err;
  const int code = cli::run_import_grades(
      {dir.path(), class_number, assignment, replace, dir.file("grades.csv")}, clock, out, err);
  return {code, out.str(), err.str()};
}

std::string exported(const TempDir& dir, int class_number = 2) {
  std::ostringstream out, err;
  FixedClock clock;
  // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning void.
  // After a failure the caller still gets whatever was printed.
  EXPECT_EQ(cli::run_export({dir.path(), class_number, 0, false, true}, clock, out, err), 0)
      << err.str();
  return out.str();
}

// The CSV as a spreadsheet set to a decimal comma saves it: a byte order
// mark, ';' between fields, every field quoted, CR LF.
std::string as_spreadsheet_saves(const std::vector<cli::CsvRecord>& records) {
  std::string text = "\xEF\xBB\xBF";
  for (const cli::CsvRecord& record : records) {
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
      // Fields are wrapped in quotes without doubling any inside them, so the records must hold no
      // double quote. The fields 7 and Smith, Ann become "7";"Smith, Ann".
      text += (i == 0 ? "\"" : ";\"") + record.fields[i] + "\"";
    }
    text += "\r\n";
  }
  return text;
}

// A refusal: exit code 1, nothing on standard output, every problem listed
// under the first line, and every file as it was.
void expect_refusal(const TempDir& dir, const Outcome& run,
                    const std::vector<std::string>& problems,
                    const std::map<std::string, std::string>& before) {
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.out, "");
  std::string expected =
      "korva: nothing written; '" + dir.file("grades.csv") + "' cannot be imported:\n";
  for (const std::string& line : problems) expected += line + "\n";
  // Compares the whole text, so a missing, extra or reordered problem fails as well as a misworded
  // one.
  EXPECT_EQ(run.err, expected);
  EXPECT_EQ(all_files(dir), before);
}

// Class 2: four students, assignment 1 "Quiz 1" of 20 points with grades,
// assignment 2 "Quiz 2" still empty.
storage::ClassRecord quiz_class() {
  // Students and assignments count from 1, and cells are indexed by assignment, then student. Slot
  // 0 of the names is not a student: a save puts the class name there.
  storage::ClassRecord r = new_class_record();
  put(r.headers[1].date, "09/01/26");
  put(r.headers[1].title, "Quiz 1");
  put(r.headers[1].points, "20");
  put(r.headers[2].title, "Quiz 2");
  // Stored with a leading blank, yet exported as "7" and found by a 7 in the file.
  put(r.student_numbers[1], " 7");
  put(r.names[1], "Smith, Ann");
  put(r.student_numbers[2], "12");
  put(r.names[2], "O'Neil, Bo");
  // The record holds the Ä as the single byte 0x8E, while the history is expected to show it as
  // the two UTF-8 bytes C3 84.
  put(r.names[3],
      "\x8E"
      "ngel, Cy");  // Ängel
  put(r.names[4], "Lee");
  put(r.cells[1][1], "18");
  put(r.cells[1][2], "-4");
  put(r.cells[1][3], "X");
  put(r.cells[1][4], "15");
  return r;
}

void write_quiz_class(const TempDir& dir) {
  write_class_directory(dir, {{2, "Math"}});
  write_class_file(dir, 2, quiz_class());
}

// Reads the class file again on each call, so a check sees what was saved.
std::string cell(const TempDir& dir, int a, int s) {
  return read_class_file(dir, 2).cells[a][s];
}

}  // namespace

TEST(ImportGrades, ExportedValuesRoundTripThroughASpreadsheet) {
  TempDir dir;
  write_quiz_class(dir);
  const std::vector<cli::CsvRecord> before = cli::read_csv(exported(dir));
  // Records 0 to 5 come before the column names in record 6, the four students are records 7 to
  // 10, and one more record follows. The indexes below depend on this.
  ASSERT_EQ(before.size(), 12u);
  // 18 of 20 points is a value of 90.0. Assignment 2 is in use but blank and counts as nothing, so
  // the average is 90.0 / 2 = 45.0.
  EXPECT_EQ(before[7].fields,
            (std::vector<std::string>{"7", "Smith, Ann", "", "18", "", "45.0", "F", "90.0", ""}));

  // The sheet as a spreadsheet saves it back after two grades were changed:
  // a byte order mark, CRLF, semicolons, quoted fields, the columns in its
  // own order and one more.
  const std::map<std::string, std::string> edits = {{"Smith, Ann", "-1"}, {"Lee", "B+"}};
  // A hex escape runs on through any hex digits after it. It ends here only because G is not one;
  // a heading starting with A to F would need the literal split.
  std::string sheet = "\xEF\xBB\xBFGrade;Name;Note\r\n";
  for (std::size_t i = 7; i < 11; ++i) {
    const std::string& name = before[i].fields[1];
    const std::string grade = edits.contains(name) ? edits.at(name) : before[i].fields[3];
    // The note holds a semicolon and doubled quotes inside its quoted field, so splitting the line
    // at each semicolon would break it. The Note column itself is not one the import uses.
    sheet += "\"" + grade + "\";\"" + name + "\";\"a; \"\"note\"\"\"\r\n";
  }
  // The two edited cells already hold grades, so the replace flag is needed. The other two rows
  // repeat the stored grades and are not counted, hence 2 and not 4.
  const Outcome run = import(dir, 1, sheet, true);
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "Set 2 grades in class 2, assignment 1 Quiz 1\n");
  EXPECT_EQ(cell(dir, 1, 1), "-1");
  EXPECT_EQ(cell(dir, 1, 4), "B+");

  // Exported again, only the edited grades, their values and the averages
  // differ.
  std::vector<cli::CsvRecord> expected = before;
  expected[7].fields[3] = "-1";
  // -1 means one point off: 19 of 20 is 95.0.
  expected[7].fields[7] = "95.0";
  expected[10].fields[3] = "B+";
  expected[10].fields[7] = "89.0";
  const std::vector<cli::CsvRecord> after = cli::read_csv(exported(dir));
  // Fatal, since the loop below indexes `expected` by positions in `after`.
  ASSERT_EQ(after.size(), expected.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    std::vector<std::string> fields = after[i].fields;
    if (i >= 7) {
      // The edits also move the average and the letter grade, which `expected` does not work out.
      // Both columns are copied over before comparing, and one average is checked by itself after
      // the loop.
      for (const std::size_t average : {5, 6}) fields[average] = expected[i].fields[average];
    }
    EXPECT_EQ(fields, expected[i].fields) << "line " << i + 1;
  }
  // 95.0 and a blank over two assignments: 95.0 / 2.
  EXPECT_EQ(after[7].fields[5], "47.5");
}

TEST(ImportGrades, FindsStudentsByNameKeyOrNumberAndFillsEmptyCells) {
  TempDir dir;
  write_quiz_class(dir);
  // The headings are in mixed case and in another order than in the export, so columns must be
  // found by name. In the first row the name matches nobody, and the row is accepted only because
  // its number does.
  const Outcome run = import(dir, 2,
                             "NUMBER,name,GRADE\n"
                             "7,nobody at all,85\n"      // the number wins
                             ",\"  O-NEIL, bo \",*90\n"  // case, blanks and marks do not matter
                             ",\"angel,  cy\",x\n"       // the accent counts as its letter
                             ",LEE,\n");                 // an empty grade leaves the cell
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "Set 3 grades in class 2, assignment 2 Quiz 2\n");
  EXPECT_EQ(cell(dir, 2, 1), "85");
  EXPECT_EQ(cell(dir, 2, 2), "*90");
  EXPECT_EQ(cell(dir, 2, 3), "x");
  EXPECT_EQ(cell(dir, 2, 4), "");
  // The file must stay exactly one record long.
  EXPECT_EQ(dir.read("class.2").size(), sizeof(storage::ClassRecord));
  // One history line per changed cell, the way the grid records a grade.
  const std::string source = "\t#2 Quiz 2 (korva import-grades " + dir.file("grades.csv") + ")\t";
  EXPECT_EQ(dir.read("history"),
            "2026-12-22 00:00:00\tclass 2 Math\tSmith, Ann" + source + "blank -> 85\trow 1\n" +
                "2026-12-22 00:00:00\tclass 2 Math\tO'Neil, Bo" + source + "blank -> *90\trow 2\n" +
                "2026-12-22 00:00:00\tclass 2 Math\t\xC3\x84ngel, Cy" + source +
                "blank -> x\trow 3\n");

  // The same grades again change nothing, so they need no --replace.
  const std::string bytes = dir.read("class.2");
  const Outcome again = import(dir, 2, "number,grade\n7,85\n12,*90\n");
  EXPECT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(again.out, "Set 0 grades in class 2, assignment 2 Quiz 2\n");
  EXPECT_EQ(dir.read("class.2"), bytes);

  // Student 2 holds *90 by now, so this needs the replace flag. It also covers the singular "1
  // grade".
  const Outcome one = import(dir, 2, "number,grade\n12,C-\n", true);
  EXPECT_EQ(one.out, "Set 1 grade in class 2, assignment 2 Quiz 2\n");
  EXPECT_EQ(cell(dir, 2, 2), "C-");
  EXPECT_TRUE(dir.read("history").ends_with("\tO'Neil, Bo" + source + "*90 -> C-\trow 2\n"));
}

// A spreadsheet drops a number's leading zero, and an export's row gives
// the name beside a number two students share.
TEST(ImportGrades, ANumberMatchesWithoutItsZerosAndASharedOneByTheName) {
  TempDir dir;
  write_class_directory(dir, {{2, "Math"}});
  storage::ClassRecord r = quiz_class();
  // " 7" and "07" both come down to 7, which makes the number ambiguous.
  put(r.student_numbers[4], "07");  // Lee shares Smith's 7
  write_class_file(dir, 2, r);
  const Outcome refused = import(dir, 2, "number,name,grade\n7,,80\n007,Nobody,81\n");
  EXPECT_EQ(refused.err, "korva: nothing written; '" + dir.file("grades.csv") +
                             "' cannot be imported:\n"
                             "  line 2: 2 students of class 2 have number '7'\n"
                             "  line 3: 2 students of class 2 have number '007'\n");
  // The same number stands on two lines without counting as a repeat, because the names pick
  // different students.
  const Outcome run = import(dir, 2, "number,name,grade\n7,lee,80\n7,\"Smith, Ann\",81\n");
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(cell(dir, 2, 4), "80");
  EXPECT_EQ(cell(dir, 2, 1), "81");
}

TEST(ImportGrades, EveryRefusalLeavesTheFilesByteIdenticalAndNamesEveryBadLine) {
  const struct {
    const char* what;
    bool twin;  // a fifth student whose name has the key of Smith, Ann's
    int assignment;
    std::string file;
    std::vector<std::string> expected;  // lines of the message after the first
  } cases[] = {
      {"students that are not there or twice",
       true,
       2,
       "name,number,grade\n"
       "Smyth Ann,,80\n"
       "Lee,,70\n"
       ",99,70\n"
       ",,75\n"
       ",12,71\n"
       "\"O'Neil,Bo\",,72\n"
       "LEE,,\n"
       "\"smith, ann\",,73\n"
       "Smith Ann,,74\n" +
           std::string(2000, 'z') + ",,75\n",
       {"  line 2: no student of class 2 is named 'Smyth Ann'",
        "  line 4: no student of class 2 has number '99'", "  line 5: no name or number",
        "  line 7: O'Neil, Bo is named again (first on line 6)",
        "  line 8: Lee is named again (first on line 3)",
        "  line 9: 2 students of class 2 are named 'smith, ann'",
        "  line 10: no student of class 2 is named 'Smith Ann'",  // the comma counts
        "  line 11: no student of class 2 is named '" +
            std::string(platform::MAX_SHOWN_CHARACTERS, 'z') + "...'"}},
      {"grades the cell cannot take",
       false,
       2,
       "name,grade\n"
       "Lee,9%\n"
       "\"Smith, Ann\",1000\n"
       "\"O'Neil, Bo\",\"8\x1b[2J\"\n",
       {"  line 2: grade '9%' holds a character a grade cell cannot take",
        "  line 3: grade '1000' is longer than 3 characters",
        "  line 4: grade '8\\x1b[2J' is longer than 3 characters"}},
      {"cells that hold grades",
       false,
       1,
       "name,grade\nLee,15\n\"Smith, Ann\",19\n\"O'Neil, Bo\",-5\n",
       {"  line 3: Smith, Ann already has '18' (--replace replaces it)",
        "  line 4: O'Neil, Bo already has '-4' (--replace replaces it)"}},
      {"an assignment not in use",
       false,
       3,
       "name,grade\nLee,15\n",
       {"  assignment 3 of class 2 is not in use (it has no date and no title)"}},
      {"no columns",
       false,
       2,
       "student;score\nLee;15\n",
       {"  the first line names no 'grade' column",
        "  the first line names no 'name' or 'number' column"}},
      {"an empty file", false, 2, "\r\n", {"  the file is empty"}},
      {"korva's own export, given an assignment",
       false,
       2,
       "Class,2,Math\r\nNumber,Name,Code,1,2,Average,Grade\r\n",
       {"  the first line names no 'grade' column (korva's own export imports without "
        "--assignment)",
        "  the first line names no 'name' or 'number' column"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_quiz_class(dir);
    // Adds the fifth student before the snapshot. Punctuation and extra blanks drop out of the
    // key, so 'smith, ann' then fits two students.
    if (c.twin) {
      storage::ClassRecord r = read_class_file(dir, 2);
      put(r.names[5], "Smith,  Ann!");
      write_class_file(dir, 2, r);
    }
    // Written before the snapshot so that the identical write inside `import` leaves the directory
    // equal to it.
    dir.write("grades.csv", c.file);
    const auto before = all_files(dir);

    const Outcome run = import(dir, c.assignment, c.file);
    expect_refusal(dir, run, c.expected, before);
  }

  TempDir dir;
  write_quiz_class(dir);
  dir.write("grades.csv", "name,grade\nLee,1\n");
  const auto before = all_files(dir);
  // 65 is one past the last assignment. It is refused with a single line, without the list of
  // problems that a bad file gets.
  EXPECT_EQ(import(dir, 65, "name,grade\nLee,1\n").err, "korva: the assignment must be 1 to 64\n");
  FixedClock clock;
  std::ostringstream out, err;
  EXPECT_EQ(
      cli::run_import_grades({dir.path(), 3, 1, false, dir.file("grades.csv")}, clock, out, err),
      1);
  EXPECT_EQ(err.str(), "korva: class 3 has no file in '" + dir.path() + "'\n");
  EXPECT_EQ(all_files(dir), before);
}

// The whole class through a spreadsheet: the export with --values, three
// grades changed in two assignments (one over a grade), the value columns
// recomputed by the sheet, a number without its leading zero.
TEST(ImportGradesOfTheWholeClass, TheProgramsOwnExportComesBackThroughASpreadsheet) {
  TempDir dir;
  write_class_directory(dir, {{2, "Math"}});
  storage::ClassRecord r = quiz_class();
  put(r.student_numbers[2], "05");
  write_class_file(dir, 2, r);
  std::vector<cli::CsvRecord> sheet = cli::read_csv(exported(dir));
  // Fixes the column positions the edits below rely on: 3 and 4 are the grades, 7 and 8 their
  // values.
  ASSERT_EQ(sheet[6].fields,
            (std::vector<std::string>{"Number", "Name", "Code", "1", "2", "Average", "Grade",
                                      "#1 value", "#2 value"}));
  sheet[7].fields[3] = "20";   // Smith, Ann: 18 -> 20
  sheet[7].fields[4] = "17";   // Smith, Ann: blank -> 17
  sheet[8].fields[0] = "5";    // the sheet dropped the zero of 05
  sheet[8].fields[4] = "*15";  // O'Neil, Bo: blank -> *15
  // A changed value column must have no effect: Ängel's grade stays X in the record compared
  // below.
  sheet[9].fields[7] = "99,0";
  const std::string saved = as_spreadsheet_saves(sheet);
  const std::string before = dir.read("class.2");

  // The grade that would be replaced is refused first, and nothing written.
  const Outcome refused = import(dir, 0, saved);
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.err, "korva: nothing written; '" + dir.file("grades.csv") +
                             "' cannot be imported:\n"
                             "  line 8, #1: Smith, Ann already has '18' (--replace replaces it)\n");
  EXPECT_EQ(dir.read("class.2"), before);

  const Outcome run = import(dir, 0, saved, true);
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "Set 3 grades in class 2 (assignments 1, 2)\n");
  // Only those three cells changed, byte for byte (a save also copies the
  // class name into the file).
  storage::ClassRecord expected = r;
  put(expected.names[0], "Math");
  put(expected.cells[1][1], "20");
  put(expected.cells[2][1], "17");
  put(expected.cells[2][2], "*15");
  // Comparing the bytes of the whole record also catches a stray change to a name, a heading or an
  // unused cell.
  EXPECT_EQ(dir.read("class.2"), bytes_of(&expected, sizeof expected));
  const std::string file = " (korva import-grades " + dir.file("grades.csv") + ")\t";
  // The lines go student by student and, within a student, by assignment.
  EXPECT_EQ(dir.read("history"), "2026-12-22 00:00:00\tclass 2 Math\tSmith, Ann\t#1 Quiz 1" + file +
                                     "18 -> 20\trow 1\n" +
                                     "2026-12-22 00:00:00\tclass 2 Math\tSmith, Ann\t#2 Quiz 2" +
                                     file + "blank -> 17\trow 1\n" +
                                     "2026-12-22 00:00:00\tclass 2 Math\tO'Neil, Bo\t#2 Quiz 2" +
                                     file + "blank -> *15\trow 2\n");

  // The same file again finds nothing to change.
  const Outcome again = import(dir, 0, saved, true);
  // With nothing set, the message names no assignments.
  EXPECT_EQ(again.out, "Set 0 grades in class 2\n");
  EXPECT_EQ(dir.read("class.2"), bytes_of(&expected, sizeof expected));
}

// An export of every class gives the block of the class imported.
TEST(ImportGradesOfTheWholeClass, AnExportOfAllClassesGivesTheClassItsOwnBlock) {
  TempDir dir;
  write_class_directory(dir, {{2, "Math"}, {3, "Art"}});
  write_class_file(dir, 2, quiz_class());
  storage::ClassRecord art = quiz_class();
  // The only difference between the two classes, which lets the checks tell whose block was read.
  put(art.cells[1][4], "");
  write_class_file(dir, 3, art);
  std::ostringstream out, err;
  FixedClock clock;
  ASSERT_EQ(cli::run_export({dir.path(), 0, 0, false, false}, clock, out, err), 0);
  std::string all = out.str();
  // Lee gets 19 in class 3's block only.
  const std::size_t art_block = all.find("Class,3,Art");
  ASSERT_NE(art_block, std::string::npos);
  // The search starts at class 3's heading. The pattern is a row with no number, the name Lee, no
  // code and a blank first grade.
  const std::size_t lee = all.find("\r\n,Lee,,,", art_block);
  ASSERT_NE(lee, std::string::npos);
  // The 9 characters replaced are CR, LF and ",Lee,,,"; the 19 goes in after the empty code, which
  // is the column of assignment 1.
  all.replace(lee, 9, "\r\n,Lee,,19,");
  // Works without the replace flag because Lee's cell in class 3 is blank and the other grades
  // equal the stored ones.
  const Outcome run = import(dir, 0, all, false, 3);
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "Set 1 grade in class 3 (assignment 1)\n");
  EXPECT_STREQ(read_class_file(dir, 3).cells[1][4], "19");
  EXPECT_STREQ(read_class_file(dir, 2).cells[1][4], "15");
}

TEST(ImportGradesOfTheWholeClass, EveryRefusalWritesNothingAndNamesEveryProblem) {
  const std::string columns = "Number,Name,Code,1,2,Average,Grade\r\n";
  const struct {
    const char* what;
    int class_number;
    std::string file;
    std::vector<std::string> expected;
  } cases[] = {
      {"another class's export",
       3,
       "Class,2,Math\r\n" + columns,
       {"  the file holds no class 3 (it holds class 2)"}},
      {"a file that is no export",
       2,
       "student;score\r\nLee;15\r\n",
       {"  no line names the columns as korva export writes them (Number, Name, Code, 1, 2, ...)"}},
      {"one assignment's grades",
       2,
       "name,grade\r\nLee,15\r\n",
       {"  line 1: no column names an assignment (1 to 64); a file of one assignment's grades "
        "needs --assignment A"}},
      {"grades, students and assignments that do not fit",
       2,
       "Class,2,Math\r\nNumber,Name,Code,1,2,5\r\n"
       ",\"Smith, Ann\",,18,9%,\r\n"
       ",Nobody,,1,,\r\n"
       ",Lee,,,,80\r\n"
       ",\"O'Neil, Bo\",,-5,1000,\r\n"
       ",Class average,,,,\r\n",
       {"  assignment 5 of class 2 is not in use (it has no date and no title)",
        "  line 3, #2: grade '9%' holds a character a grade cell cannot take",
        "  line 4: no student of class 2 is named 'Nobody'",
        "  line 6, #1: O'Neil, Bo already has '-4' (--replace replaces it)",
        "  line 6, #2: grade '1000' is longer than 3 characters"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_quiz_class(dir);
    // Class 3 needs a file of its own; without one, the first case would be refused for that
    // before its CSV mattered.
    write_class_file(dir, 3, quiz_class());
    dir.write("grades.csv", c.file);
    const auto before = all_files(dir);
    const Outcome run = import(dir, 0, c.file, false, c.class_number);
    expect_refusal(dir, run, c.expected, before);
  }
}
