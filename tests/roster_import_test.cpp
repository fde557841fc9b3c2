/*
 * Exercises the roster import by writing a roster file, running cli::run_import_roster on it, and
 * reading back the class record, the history or a CSV export. The cases cover CSV with a header,
 * plain text with one name per line, replacing an existing roster, and accented names. They also
 * pin down that an import is all or nothing: a single bad line leaves every file as it was, and
 * the message names each bad line.
 */
#include "cli/roster_import.h"

#include <gtest/gtest.h>

#include <sstream>

#include "class_files_fixture.h"
#include "cli/class_export.h"
#include "support/command_outcome.h"

using namespace testing_support;

namespace {

// The roster is written into the data directory itself, so a test that compares all files before
// and after must put the same roster.csv there before taking its first copy.
Outcome import(const TempDir& dir, int class_number, const std::string& file_text,
               bool replace = false) {
  dir.write("roster.csv", file_text);
  std::ostringstream out, err;
  FixedClock clock;
  const int code = cli::run_import_roster(
      {dir.path(), class_number, replace, dir.file("roster.csv")}, clock, out, err);
  return {code, out.str(), err.str()};
}

// A failed export is reported with EXPECT rather than ASSERT, because ASSERT can only be used in
// functions returning void.
std::string exported(const TempDir& dir, int class_number) {
  std::ostringstream out, err;
  FixedClock clock;
  EXPECT_EQ(cli::run_export({dir.path(), class_number, 0}, clock, out, err), 0) << err.str();
  return out.str();
}

}  // namespace

TEST(RosterImport, CsvRoundTripsThroughExportIntoANewClass) {
  TempDir dir;
  write_class_directory(dir, {{4, "Biology"}});
  // The input packs in a byte order mark, columns in an unusual order, an unknown Homeroom column,
  // quoted commas and doubled quotes, an empty line, blanks around fields and a row with fewer
  // fields than the header. The mark is a literal of its own because the C of "Code" is a hex
  // digit and would be read as part of the \xBF escape.
  const Outcome run = import(dir, 4,
                             "\xEF\xBB\xBF"
                             "Code,Name,Number,Homeroom\r\n"
                             "K-17,\"Smith, \"\"Ann\"\"\",7,12B\r\n"
                             "\r\n"
                             "  , Lee , 21\r\n"
                             "ZZ9,O'Brien,,\r\n");
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "Imported 3 students into class 4.\n");
  // The command's line, then each name and number it gave.
  const std::string when = "2026-12-22 00:00:00\tclass 4 Biology\t";
  // For each student the number's line comes before the name's. O'Brien has no number and so gets
  // a name line alone, and the codes K-17 and ZZ9 leave no line. The quotes around " 7" show the
  // leading blank it is stored with.
  EXPECT_EQ(dir.read("history"), when + "\timported a roster of 3 students (korva import-roster " +
                                     dir.file("roster.csv") + ")\t\n" + when +
                                     "Smith, \"Ann\"\tnumber\tblank -> \" 7\"\trow 1\n" + when +
                                     "Smith, \"Ann\"\tname\tblank -> Smith, \"Ann\"\trow 1\n" +
                                     when + "Lee\tnumber\tblank -> 21\trow 2\n" + when +
                                     "Lee\tname\tblank -> Lee\trow 2\n" + when +
                                     "O'Brien\tname\tblank -> O'Brien\trow 3\n");
  // The class had no file before, and the import writes a complete record, not just the roster
  // part.
  EXPECT_EQ(dir.read("class.4").size(), sizeof(storage::ClassRecord));
  const storage::ClassRecord r = read_class_file(dir, 4);
  EXPECT_EQ(std::string(r.student_numbers[1]), " 7");
  // Row 0 of the names holds the class name, here taken from the class directory; students start
  // at row 1.
  EXPECT_EQ(std::string(r.names[0]), "Biology");

  // The blank that pads the stored " 7" is gone again, and each row is filled out to the same five
  // fields.
  EXPECT_EQ(exported(dir, 4),
            "Class,4,Biology,,\r\n"
            "Averaging,percentage,all grades,,\r\n"
            "Date,,,,\r\n"
            "Title,,,,\r\n"
            "Weight,,,,\r\n"
            "Possible points,,,,\r\n"
            "Number,Name,Code,Average,Grade\r\n"
            "7,\"Smith, \"\"Ann\"\"\",K-17,,\r\n"
            "21,Lee,,,\r\n"
            ",O'Brien,ZZ9,,\r\n"
            ",Class average,,,\r\n");
}

// With no header line, each line is one name taken literally, so commas and a stray quote belong
// to it. Blank lines and leading blanks are dropped, CRLF and LF may be mixed, and the last line
// needs no line end. A student without a number is stored with two blanks.
TEST(RosterImport, PlainTextTakesOneNamePerLineCommasIncluded) {
  TempDir dir;
  const Outcome run = import(dir, 1, "Smith, Ann\r\n\r\n  Jones\nO\"Neil");
  ASSERT_EQ(run.code, 0) << run.err;
  const storage::ClassRecord r = read_class_file(dir, 1);
  EXPECT_EQ(storage::number_of_students(r), 3);
  EXPECT_EQ(std::string(r.names[1]), "Smith, Ann");
  EXPECT_EQ(std::string(r.names[2]), "Jones");
  EXPECT_EQ(std::string(r.names[3]), "O\"Neil");
  EXPECT_EQ(std::string(r.student_numbers[3]), "  ");
}

TEST(RosterImport, EveryRefusalLeavesTheFilesByteIdenticalAndNamesEveryBadLine) {
  std::string many;
  // One name more than the 48 a class can hold.
  for (int i = 1; i <= 49; ++i) many += "Student " + std::to_string(i) + "\n";
  struct Case {
    const char* what;
    bool class_has_students;
    std::string file;
    std::vector<std::string> expected;  // parts of the message
  };
  const std::vector<Case> cases = {
      {"class has students", true, "Ann\n", {"class 2 already has students (--replace"}},
      {"49 names", false, many, {"the file holds 49 names; a class holds at most 48"}},
      {"bad lines",
       false,
       "name,number,code\n"
       "Ann,1,OK\n"
       "Bartholomew Fitzgerald,2,\n"
       "\xC5\x81ukasz,3,\n"
       "Tab\there,4,\n"
       "Bo,123,\n"
       "Cy,5,ThirteenChars\n"
       ",6,\n",
       {"line 3: name longer than 20 characters: \"Bartholomew Fitzgerald\"",
        "line 4: name holds characters the name field cannot take", "line 5: name holds characters",
        "line 6: number is not one or two digits: \"123\"",
        "line 7: code longer than 12 characters", "line 8: no name"}},
      {"no names", false, "\n\n", {"the file holds no names"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_class_directory(dir, {{2, "Art"}});
    storage::ClassRecord r = new_class_record();
    put(r.headers[1].title, "Sketch");
    // The record already has an assignment title in every case, so it is a student's name, not the
    // mere existence of the file, that brings the refusal without --replace.
    if (c.class_has_students) put(r.names[1], "Zed");
    write_class_file(dir, 2, r);
    // The helper writes this same file again; having it here first keeps it from showing up as a
    // difference.
    dir.write("roster.csv", c.file);
    const auto before = all_files(dir);

    const Outcome run = import(dir, 2, c.file);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("korva: nothing written;", 0), 0u) << run.err;
    for (const std::string& part : c.expected) {
      EXPECT_NE(run.err.find(part), std::string::npos) << part << "\n" << run.err;
    }
    EXPECT_EQ(all_files(dir), before);
  }
  // A refused import into a class without a file makes no file.
  TempDir dir;
  EXPECT_EQ(import(dir, 9, many).code, 1);
  EXPECT_FALSE(dir.exists("class.9"));
  // A file far too big for a roster is not read whole.
  const Outcome huge = import(dir, 9, std::string((1 << 20) + 1, 'A'));
  EXPECT_EQ(huge.code, 1);
  EXPECT_NE(huge.err.find("is larger than 1 MB, too large for a roster"), std::string::npos);
  EXPECT_FALSE(dir.exists("class.9"));
}

// A refusal quotes the offending lines with their control characters and
// stray bytes escaped, so that a name holding terminal commands cannot
// retitle or clear the terminal, and a huge line is cut.
TEST(RosterImport, RefusalsQuoteOutsideTextEscapedAndCut) {
  TempDir dir;
  // Long, but below the 1 MB limit, so the file is read and the line gets as far as the name
  // check.
  const std::string huge_line(900000, 'B');
  // Literals are split where the next character is a hex digit, as with "Ann" after \x07 and "31m"
  // after \x9b, which would otherwise lengthen the escape. The lone \xeb is not valid UTF-8, while
  // \xc2\x9b is valid but encodes a control character.
  const Outcome run = import(dir, 1,
                             "\x1b]2;owned\x07"
                             "Ann\n"
                             "\x1b[2J\n"
                             "Zo\xeb\n"
                             "\xc2\x9b"
                             "31mRed\n" +
                                 huge_line + "\n");
  EXPECT_EQ(run.code, 1);
  for (const std::string& part : std::vector<std::string>{
           "line 1: name holds characters the name field cannot take: \"\\x1b]2;owned\\x07Ann\"",
           "line 2: name holds characters the name field cannot take: \"\\x1b[2J\"",
           "line 3: name holds characters the name field cannot take: \"Zo\\xeb\"",
           "line 4: name holds characters the name field cannot take: \"\\xc2\\x9b31mRed\"",
           "line 5: name longer than 20 characters: \"" + std::string(100, 'B') + "...\"\n"}) {
    EXPECT_NE(run.err.find(part), std::string::npos) << part << "\n" << run.err;
  }
  // The 900,000-character line is quoted as its first 100 characters and "...", which keeps the
  // whole message short.
  EXPECT_LT(run.err.size(), 1000u);
  for (char c : run.err) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte < 0x7f)) << "byte " << int(byte);
  }
}

TEST(RosterImport, ReplaceKeepsTheGradesOfReturningStudentsOnly) {
  TempDir dir;
  storage::ClassRecord r = new_class_record();
  put(r.headers[1].title, "Quiz");
  put(r.names[1], "Ann");
  put(r.secret_codes[1], "A1");
  put(r.cells[1][1], "91");
  put(r.names[2], "Bob   ");  // blanks typed over a longer name
  put(r.cells[1][2], "72");
  put(r.names[3], "Cy");
  put(r.cells[1][3], "65");
  write_class_file(dir, 1, r);

  // Students are matched by name, not row. Ann moves from row 1 to row 3 with her 91 and her code,
  // Bob matches despite the trailing blanks, Cy is dropped, and Dee must not inherit the 91 that
  // stood in row 1.
  const Outcome run = import(dir, 1, "Dee\nBob\nAnn\n", true);
  ASSERT_EQ(run.code, 0) << run.err;
  const storage::ClassRecord after = read_class_file(dir, 1);
  EXPECT_EQ(storage::number_of_students(after), 3);
  EXPECT_EQ(std::string(after.names[1]), "Dee");
  EXPECT_EQ(std::string(after.cells[1][1]), "");
  EXPECT_EQ(std::string(after.names[2]), "Bob");
  EXPECT_EQ(std::string(after.cells[1][2]), "72");
  EXPECT_EQ(std::string(after.names[3]), "Ann");
  EXPECT_EQ(std::string(after.cells[1][3]), "91");
  EXPECT_EQ(std::string(after.secret_codes[3]), "A1");
  EXPECT_EQ(std::string(after.headers[1].title), "Quiz");
}

TEST(RosterImport, AccentedNamesAreStoredAsCodePageBytesAndExportAsUtf8) {
  TempDir dir;
  storage::ClassRecord r = new_class_record();
  put(r.headers[1].title, "Quiz");
  put(r.names[1], cp437("José Núñez"));
  put(r.cells[1][1], "88");
  write_class_file(dir, 1, r);
  // Émilie's name: 20 characters, 23 bytes of UTF-8.
  const Outcome run = import(dir, 1, "Zoë Ågren\nÉmilie-Françoise Dué\nJosé Núñez\n", true);
  ASSERT_EQ(run.code, 0) << run.err;
  const storage::ClassRecord after = read_class_file(dir, 1);
  EXPECT_EQ(std::string(after.names[1]), "Zo\x89 \x8Fgren");
  EXPECT_EQ(std::string(after.names[2]), cp437("Émilie-Françoise Dué"));
  EXPECT_EQ(std::string(after.names[3]), cp437("José Núñez"));
  EXPECT_EQ(std::string(after.cells[1][3]), "88");  // the returning student keeps the grade
  const std::string csv = exported(dir, 1);
  // The leading comma is the empty number field, so each name must stand at the start of a row.
  for (const char* name : {"\r\n,Zoë Ågren,", "\r\n,Émilie-Françoise Dué,", "\r\n,José Núñez,"}) {
    EXPECT_NE(csv.find(name), std::string::npos) << name << "\n" << csv;
  }
}
