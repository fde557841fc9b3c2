/*
 * Runs the oneroster subcommand in process against temporary data directories and checks its exit
 * code, its messages and the files it leaves behind. Most tests follow one path: district builds a
 * school's bundle in memory, write_folder or write_zip puts it on disk, a roster import fills a
 * class, and grade_every_kind adds grades by writing the class file directly. Exports are read
 * back through bundle_files and compared as whole maps, so a changed id or a lost file shows up.
 * Steps in a test build on the files of the steps before, so their order matters.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/subcommands.h"
#include "exchange/bundle_files.h"
#include "exchange/cp437_text.h"
#include "exchange/uuids.h"
#include "history/history_lookup.h"
#include "platform/posix_data_directory.h"
#include "platform/zip_library.h"
#include "storage/class_record.h"
#include "storage/data_lock.h"
#include "storage/identities_file.h"
#include "support/command_outcome.h"
#include "support/oneroster_validator.h"
#include "support/test_app.h"

using namespace testing_support;

namespace {

// Calls the subcommand's entry point directly, with string streams in place of the terminal, so a
// test sees the exit code and both outputs separately. A fresh FixedClock goes into each run; that
// is why the history test can spell out full timestamps.
Outcome oneroster(const TempDir& dir, std::vector<std::string> arguments) {
  std::ostringstream out, err;
  FixedClock clock;
  const int code =
      cli::run_subcommand("oneroster", arguments, {dir.path(), "", false, {}}, clock, out, err);
  return {code, out.str(), err.str()};
}

// A bundle's files by name, read back the way korva reads bundles.
std::map<std::string, std::string> bundle_files(const std::string& path) {
  // The checks here are EXPECT, since ASSERT cannot be used in a function that returns a value. If
  // the bundle does not open, the loop skips each name and the result is an empty map.
  std::string error;
  const auto bundle = exchange::open_bundle(path, error);
  EXPECT_TRUE(bundle) << error;
  std::map<std::string, std::string> files;
  for (const char* name : {"manifest.csv", "orgs.csv", "academicSessions.csv", "courses.csv",
                           "classes.csv", "users.csv", "roles.csv", "enrollments.csv",
                           "categories.csv", "lineItems.csv", "results.csv"}) {
    // A file the bundle lacks gets no entry, so comparing two of these maps also compares which
    // files are there, and at() throws for one that is missing.
    if (!bundle || !bundle->has(name)) continue;
    std::string text;
    // The text may come in several pieces; the comma expression appends each one and then makes
    // the callback return true.
    bundle->read(
        name, [&](std::string_view piece) { return text.append(piece), true; }, error);
    files[name] = text;
  }
  return files;
}

// Packs the map into a zip archive, replacing one already at that path. The ASSERT checks end only
// this helper, not the test that called it.
void write_zip(const std::string& path, const std::map<std::string, std::string>& files) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  for (const auto& [name, text] : files) {
    // The last argument 0 leaves the buffer with the caller, and libzip reads it only when
    // zip_close writes the archive. The strings must therefore live until then, which holds
    // because they belong to the caller's map.
    zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
    zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
  }
  ASSERT_EQ(zip_close(archive), 0);
}

// A school system's bulk bundle in the shape such systems write: a BOM,
// CR LF, extension columns, columns in another order, and many classes.
// Class k ("class-k", code "MATH-k") has `students` active students and one
// dropped one; user names carry letters the code page lacks.
std::map<std::string, std::string> district(const std::string& version, int classes, int students) {
  // A version other than "1.1" gets the 1.2 layout. The two differ in where a role is kept: 1.1
  // has a role column in users.csv, 1.2 has a separate roles.csv.
  const bool v1_1 = version == "1.1";
  std::map<std::string, std::string> f;
  const std::string end = "\r\n";
  f["manifest.csv"] = "propertyName,value\r\nmanifest.version,1.0\r\noneroster.version," + version +
                      end + "file.orgs,bulk\r\nfile.academicSessions,bulk\r\n" +
                      "file.courses,bulk\r\nfile.classes,bulk\r\nfile.users,bulk\r\n" +
                      "file.enrollments,bulk\r\nfile.demographics,absent\r\n" +
                      (v1_1 ? "" : "file.roles,bulk\r\n") + "source.systemName,District SIS\r\n";
  // The byte order mark stands directly before the first column name, so a reader that keeps it
  // would not find sourcedId. Of the two organisations, the classes refer only to org-1; org-d is
  // just its parent.
  f["orgs.csv"] =
      "\xEF\xBB\xBFsourcedId,status,dateLastModified,name,type,identifier,"
      "parentSourcedId,metadata.district.code\r\n"
      "org-d,,,North District,district,,,ND\r\norg-1,,,North High,school,,org-d,NH\r\n";
  f["academicSessions.csv"] =
      "sourcedId,status,dateLastModified,title,type,startDate,endDate,parentSourcedId,"
      "schoolYear\r\n"
      "sy,,,2026-27,schoolYear,2026-08-01,2027-07-31,,2027\r\n"
      "fall,,,Fall 2026,semester,2026-08-20,2027-01-15,sy,2027\r\n";
  f["courses.csv"] =
      "sourcedId,status,dateLastModified,schoolYearSourcedId,title,courseCode,grades,orgSourcedId,"
      "subjects,subjectCodes\r\ncrs,,,sy,Algebra I,ALG1,09,org-1,,\r\n";
  // title comes before sourcedId here, so columns have to be found by their header and not by
  // position.
  f["classes.csv"] =
      "title,sourcedId,status,dateLastModified,grades,courseSourcedId,classCode,classType,location,"
      "schoolSourcedId,termSourcedIds,subjects,subjectCodes,periods\r\n";
  std::string users = v1_1 ? "sourcedId,status,dateLastModified,enabledUser,orgSourcedIds,role,"
                             "username,userIds,givenName,familyName,middleName,identifier,email,"
                             "sms,phone,agentSourcedIds,grades,password,metadata.x\r\n"
                           : "sourcedId,status,dateLastModified,enabledUser,username,userIds,"
                             "givenName,familyName,middleName,identifier,email,sms,phone,"
                             "agentSourcedIds,grades,password,userMasterIdentifier,"
                             "resourceSourcedIds,preferredGivenName,preferredMiddleName,"
                             "preferredFamilyName,primaryOrgSourcedId,pronouns,metadata.x\r\n";
  std::string roles =
      "sourcedId,status,dateLastModified,userSourcedId,roleType,role,beginDate,endDate,"
      "orgSourcedId,userProfileSourcedId\r\n";
  std::string enrollments =
      "sourcedId,status,dateLastModified,classSourcedId,schoolSourcedId,userSourcedId,role,"
      "primary,beginDate,endDate\r\n";
  // Adds one person to both tables at once. The roles rows are built for 1.1 too, but stored only
  // for 1.2 at the end.
  const auto user = [&](const std::string& id, const std::string& role, const std::string& given,
                        const std::string& family) {
    const std::string login = "login-" + id;
    users +=
        v1_1 ? id + ",,,true,org-1," + role + "," + login + ",," + given + "," + family +
                   ",,,,,,,,,x\r\n"
             : id + ",,,true," + login + ",," + given + "," + family + ",,,,,,,,,,,,,,org-1,,x\r\n";
    roles += "r-" + id + ",,," + id + ",primary," + role + ",,,org-1,\r\n";
  };
  // The row starts with the enrollment id followed directly by the status. Later tests rely on
  // this when they turn "e-u-1-2,active" into a dropped enrollment with a regular expression.
  const auto enroll = [&](const std::string& id, const std::string& cls, const std::string& who,
                          const std::string& role, const std::string& status) {
    enrollments += id + "," + status + ",," + cls + ",org-1," + who + "," + role + ",,,\r\n";
  };
  for (int k = 1; k <= classes; ++k) {
    const std::string cls = "class-" + std::to_string(k);
    // 1.2 lets a system name a class type of its own.
    const std::string type = !v1_1 && k == 3 ? "ext:seminar" : "scheduled";
    f["classes.csv"] += "Algebra " + std::to_string(k) + "," + cls + ",,,09,crs,MATH-" +
                        std::to_string(k) + "," + type + ",,org-1,fall,,,1\r\n";
    user("t-" + std::to_string(k), "teacher", "Teri", "Teacher" + std::to_string(k));
    enroll("e-t-" + std::to_string(k), cls, "t-" + std::to_string(k), "teacher", "");
    // Counting from 0 gives students + 1 rows, and number 0 is the dropped one: district("1.2", 1,
    // 4) enrolls five students, four of them active.
    for (int s = 0; s <= students; ++s) {
      const std::string id = "u-" + std::to_string(k) + "-" + std::to_string(s);
      // The number in the name falls as s rises, so the bundle's order is not the sorted order.
      // With four active students, s = 4 is Family96 and s = 3 is Family97; sorted, they take rows
      // 1 and 2, ahead of s = 1 (Lukasiewicz) in row 3 and s = 2 (Papadopoulos) in row 4.
      const std::string family = s == 1   ? "Łukasiewicz"
                                 : s == 2 ? "Papadopoulos-Konstantinou"
                                          : "Family" + std::to_string(100 - s);
      user(id, "student", s == 3 ? "Zoë" : "Given", family);
      enroll("e-" + id, cls, id, "student", s == 0 ? "tobedeleted" : "active");
    }
  }
  f["users.csv"] = users;
  f["enrollments.csv"] = enrollments;
  if (!v1_1) f["roles.csv"] = roles;
  return f;
}

void write_folder(const TempDir& dir, const std::string& folder,
                  const std::map<std::string, std::string>& files) {
  ::mkdir(dir.file(folder).c_str(), 0700);
  for (const auto& [name, text] : files) dir.write(folder + "/" + name, text);
}

// A class of every kind of grade: a score, points missed, a letter, an
// excused mark, a makeup mark, a blank, and a term marker.
void grade_every_kind(const TempDir& dir) {
  // Needs a bundle already written to the folder "school", and fills class 2 from its MATH-1. The
  // import comes first because the class file edited below is the one it creates.
  ASSERT_EQ(
      oneroster(dir, {"import-roster", "--class", "2", "--from", "MATH-1", dir.file("school")})
          .code,
      0);
  // The class file is handled as the raw bytes of a ClassRecord: copied into the struct, changed
  // and written back whole. Names and other fields that the import set are kept that way.
  storage::ClassRecord record{};
  std::string bytes = dir.read("class.2");
  std::memcpy(&record, bytes.data(), sizeof record);
  // Clears the slot first so that nothing of a longer old text remains, then copies without the
  // terminator. The text must be shorter than the slot for a closing zero to remain: "09/21/26" is
  // 8 characters in a slot of 9.
  const auto set = [](char* slot, std::size_t size, const char* text) {
    std::memset(slot, 0, size);
    std::memcpy(slot, text, std::strlen(text));
  };
  const char* headers[][3] = {
      {"09/21/26", "Quiz 1", "20"}, {"10/02/26", "*Midterm", "100"}, {"11/05/26", "Essay", "3"}};
  for (int a = 1; a <= 3; ++a) {
    set(record.headers[a].date, 9, headers[a - 1][0]);
    set(record.headers[a].title, 21, headers[a - 1][1]);
    set(record.headers[a].points, 4, headers[a - 1][2]);
  }
  // The outer index is the assignment, the inner one the student row; the record counts both from
  // 1, hence the - 1 below. Three, four and three cells are filled, the 10 grades that later tests
  // count.
  const char* grades[][4] = {{"18", "-5", "B+", ""}, {"X", "*85", "x", "100"}, {"1", "2", "", "3"}};
  for (int a = 1; a <= 3; ++a) {
    for (int s = 1; s <= 4; ++s) set(record.cells[a][s], 4, grades[a - 1][s - 1]);
  }
  dir.write("class.2", std::string(reinterpret_cast<const char*>(&record), sizeof record));
}

}  // namespace

// The expected derived id is a literal, so a change to the namespace or prefix behind it fails
// here; such a change would give existing records new ids. In the text form of a UUID, position 14
// holds the version digit: 8 + 1 + 4 + 1 characters come before it.
TEST(OneRoster, DerivedIdsAreVersionFiveUuidsAndRandomOnesVersionFour) {
  // uuid5(NAMESPACE_URL, "korva:x"), as Python's uuid module gives it.
  EXPECT_EQ(exchange::derived_uuid("x"), "d4643fde-a7c4-53cf-83ae-ef8048dbd7c0");
  const std::string random = exchange::random_uuid();
  EXPECT_EQ(random[14], '4');
  EXPECT_NE(random, exchange::random_uuid());
}

// Covers two ways of failing: a library that cannot be loaded, and one that loads but lacks a
// function. The C library serves for the second, as it is present but has no zip_close.
TEST(OneRoster, AMissingZipLibraryIsSaid) {
  std::string failure;
  EXPECT_EQ(platform::load_zip_library("libzip-missing.so.9", failure), nullptr);
  // rfind with position 0 tests for a prefix. The text after the parenthesis is left out of the
  // check because it is the loader's own wording.
  EXPECT_EQ(failure.rfind("a zip archive needs libzip-missing.so.9 (", 0), 0u) << failure;
  EXPECT_EQ(platform::load_zip_library("libc.so.6", failure), nullptr);
  EXPECT_EQ(failure, "libc.so.6 has no zip_close");
}

// A name has at most 20 bytes in the code page. If the full form is too long, the given name
// shrinks to its initial, and only then is the family name cut: "Brontë, Anne-Marie-Louise" has 25
// and becomes "Brontë, A", while Papadopoulos-Konstantinou is also cut to 17 bytes, leaving 3 for
// ", G". Letters missing from the code page turn into a base letter (Ł to L) or a question mark
// (ễ), and ë stays because the page has it.
TEST(OneRoster, NamesAreFoldedToTheCodePageAndShortenedTheSameWay) {
  struct Case {
    const char* family;
    const char* given;
    const char* name;  // UTF-8 of the code page 437 bytes
  };
  const Case cases[] = {
      {"Smith", "Ann", "Smith, Ann"},
      {"Łukasiewicz", "Zoë", "Lukasiewicz, Zoë"},
      {"Papadopoulos-Konstantinou", "Given", "Papadopoulos-Kons, G"},
      {"Nguyễn", "Thảo", "Nguy?n, Th?o"},
      {"Brontë", "Anne-Marie-Louise", "Brontë, A"},
  };
  for (const Case& c : cases) {
    const exchange::FieldText name = exchange::student_name(c.family, c.given);
    EXPECT_EQ(name.bytes, cp437(c.name)) << c.family;
    EXPECT_LE(name.bytes.size(), 20u);
  }
}

// Three classes make the choice of MATH-2 mean something, and in 1.2 the third has a class type of
// the school's own, which must not stop the listing. The list shows 5 students because the dropped
// enrollment is not counted.
TEST(OneRoster, SchoolBundlesOfBothVersionsAreListedAndImported) {
  for (const std::string version : {"1.1", "1.2"}) {
    SCOPED_TRACE(version);
    TempDir dir;
    write_folder(dir, "school", district(version, 3, 5));
    const Outcome list = oneroster(dir, {"list", dir.file("school")});
    ASSERT_EQ(list.code, 0) << list.err;
    EXPECT_NE(list.out.find("class-2    Algebra 2  MATH-2     Fall 2026  Teacher2, Teri  5"),
              std::string::npos)
        << list.out;

    const Outcome import =
        oneroster(dir, {"import-roster", "--class", "4", "--from", "MATH-2", dir.file("school")});
    ASSERT_EQ(import.code, 0) << import.err;
    EXPECT_NE(import.out.find("Imported 5 students into class 4 'Algebra 2'"), std::string::npos);
    EXPECT_NE(import.out.find("'Łukasiewicz, Given' is written as 'Lukasiewicz, Given'"),
              std::string::npos)
        << import.out;
    // The .ids file ties rows of class 4 to the school's ids, so the class keeps the id class-2
    // although its number here is 4.
    const storage::IdentitiesReading ids = storage::parse_identities(dir.read("class.4.ids"));
    ASSERT_FALSE(ids.problem);
    EXPECT_STREQ(ids.identities.class_id, "class-2");
    // Sorted as the alphabetical sort sorts: Family95 ... Family97, Lukasiewicz,
    // Papadopoulos.
    EXPECT_EQ(ids.recorded_names[1], "Family95, Given");
    // Ids and recorded names share the row index. Student u-2-5 comes last in the bundle but is
    // Family95 (100 - 5), so she sorts into row 1 and her id has to move with her name.
    EXPECT_STREQ(ids.identities.students[1], "u-2-5");
    EXPECT_EQ(ids.recorded_names[4], "Lukasiewicz, Given");
    EXPECT_EQ(ids.recorded_names[5], "Papadopoulos-Kons, G");
    EXPECT_EQ(ids.recorded_names[6], "");  // the dropped student stays out
    // The teacher has no row in the class, so the .ids file holds the id, both names, the login
    // and the enrollment id that a later export has to give back.
    EXPECT_NE(dir.read("class.4.ids").find("teacher\tt-2\tTeri\tTeacher2\tlogin-t-2\te-t-2"),
              std::string::npos);
  }
}

// Exports a graded class, imports the result into an empty directory as another class number and
// exports again. Equal bundles at the end mean that ids, names and grades survive the whole trip.
TEST(OneRoster, ExportPassesTheValidatorAndRoundTripsThroughAnEmptyFolder) {
  TempDir school;
  write_folder(school, "school", district("1.2", 1, 4));
  grade_every_kind(school);
  for (const std::string version : {"1.1", "1.2"}) {
    // Both versions go to the same path, so the second export also has to replace an existing
    // archive.
    const Outcome first =
        oneroster(school, {"export", "--class", "2", "--version", version, school.file("v.zip")});
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(validate_bundle(bundle_files(school.file("v.zip"))), std::vector<std::string>{})
        << version;
  }
  ASSERT_EQ(oneroster(school, {"export", "--class", "2", school.file("b1.zip")}).code, 0);
  const std::map<std::string, std::string> b1 = bundle_files(school.file("b1.zip"));
  // A letter goes out as a score with the letter beside it: B+ counts as 89 percent, and 89
  // percent of 20 points is 17.8.
  EXPECT_NE(b1.at("results.csv").find(",fully graded,17.8,2026-09-21,,B+,"), std::string::npos)
      << b1.at("results.csv");
  EXPECT_NE(b1.at("results.csv").find(",fully graded,0.99,"), std::string::npos);  // 1 of 3 is 33 %
  EXPECT_NE(b1.at("results.csv").find(",exempt,,"), std::string::npos);
  // The school's own records go back as they came: the class, the names and
  // usernames the class file could not hold, the enrollments and roles.
  EXPECT_NE(b1.at("classes.csv")
                .find("\r\nclass-1,,,Algebra 1,09,crs,MATH-1,scheduled,,org-1,"
                      "fall,,,1\r\n"),
            std::string::npos)
      << b1.at("classes.csv");
  EXPECT_NE(
      b1.at("users.csv").find("\r\nu-1-2,,,true,login-u-1-2,,Given,Papadopoulos-Konstantinou,"),
      std::string::npos)
      << b1.at("users.csv");
  EXPECT_NE(b1.at("enrollments.csv").find("\r\ne-u-1-1,,,class-1,org-1,u-1-1,student,"),
            std::string::npos);
  EXPECT_NE(b1.at("roles.csv").find("\r\nr-u-1-1,,,u-1-1,primary,student,"), std::string::npos);

  // The class's own grades coming back change nothing, an excused x as X too.
  const auto files = regular_files(school.path());
  // Comparing the directory before and after shows that the cells keep their text. The grade "-5"
  // on 20 points is worth the same as a score of 15, so the import must see no change and not
  // rewrite the cell. The snapshot is taken after b1.zip was written, so the archive is in both
  // sides.
  const Outcome again = oneroster(school, {"import-grades", "--class", "2", school.file("b1.zip")});
  EXPECT_EQ(again.out, "Set 0 assignments and 0 grades in class 2.\n") << again.err;
  EXPECT_EQ(regular_files(school.path()), files);

  TempDir empty;
  // This time the class is chosen by its sourcedId; the other imports of MATH-1 use the class
  // code. Either one is accepted by --from.
  const Outcome roster = oneroster(
      empty, {"import-roster", "--class", "7", "--from", "class-1", school.file("b1.zip")});
  ASSERT_EQ(roster.code, 0) << roster.err;
  const Outcome grades = oneroster(empty, {"import-grades", "--class", "7", school.file("b1.zip")});
  ASSERT_EQ(grades.code, 0) << grades.err;
  EXPECT_NE(grades.out.find("Set 3 assignments and 10 grades in class 7."), std::string::npos)
      << grades.out;
  ASSERT_EQ(oneroster(empty, {"export", "--class", "7", empty.file("b2")}).code, 0);
  // The target without .zip is read through the same helper as the archive. Class 7 gives exactly
  // what class 2 gave, so nothing in the bundle depends on the local class number.
  EXPECT_EQ(bundle_files(empty.file("b2")), b1);
  // A second export updates the same records.
  ASSERT_EQ(oneroster(school, {"export", "--class", "2", school.file("b3")}).code, 0);
  EXPECT_EQ(bundle_files(school.file("b3")), b1);
}

// Each case spoils a good bundle in one way, then imports it over a class that already has
// students, once as a folder and once as an archive. Both must fail with the expected message and
// leave the directory as it was.
TEST(OneRoster, EveryRefusalNamesFileLineAndReasonAndWritesNothing) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; they change the map
    // they are given in place.
    void (*spoil)(std::map<std::string, std::string>&);
    std::vector<std::string> arguments;  // before the bundle
    const char* said;
  };
  using Files = std::map<std::string, std::string>;
  const std::vector<std::string> import = {"import-roster", "--class", "1", "--from", "MATH-1"};
  const Case cases[] = {
      {"unknown class",
       [](Files&) {},
       {"import-roster", "--class", "1", "--from", "NOPE"},
       "no class whose sourcedId or classCode is 'NOPE'"},
      {"too many students", [](Files& f) { f = district("1.2", 1, 49); }, import,
       "the class has 49 active students"},
      {"no manifest", [](Files& f) { f.erase("manifest.csv"); }, import, "no manifest.csv"},
      {"wrong version",
       [](Files& f) {
         // The pattern includes the comma and the 2, so it changes the oneroster.version row and
         // leaves manifest.version, which is 1.0, alone.
         f["manifest.csv"] = std::regex_replace(f["manifest.csv"], std::regex(",1\\.2"), ",2.0");
       },
       import, "oneroster.version is '2.0'"},
      {"missing column",
       [](Files& f) {
         // The match is case sensitive, so preferredGivenName keeps its name and only the required
         // column disappears.
         f["users.csv"] = std::regex_replace(f["users.csv"], std::regex("givenName"), "given");
       },
       import, "users.csv line 1: no column givenName"},
      {"duplicate sourcedId",
       [](Files& f) {
         std::string& users = f["users.csv"];
         const std::size_t first = users.find("\r\n") + 2;
         users += users.substr(first, users.find("\r\n", first) + 2 - first);
       },
       import, "users.csv line 7: the sourcedId of line 2 again"},
      {"dangling reference",
       [](Files& f) { f["enrollments.csv"] += "e-x,,,class-1,org-1,ghost,student,,,\r\n"; }, import,
       "enrollments.csv line 7: userSourcedId 'ghost' is not in users.csv"},
      {"unclosed quote", [](Files& f) { f["classes.csv"] += "\"Algebra 9,c9"; }, import,
       "classes.csv line 3: a quoted field that never ends"},
      {"not UTF-8",
       [](Files& f) {
         f["users.csv"] = std::regex_replace(f["users.csv"], std::regex("Teri"), "T\xE9ri");
       },
       import, "users.csv line 2: a byte that is not UTF-8"},
      {"bad enumeration",
       [](Files& f) {
         f["classes.csv"] =
             std::regex_replace(f["classes.csv"], std::regex("scheduled"), "lecture");
       },
       import, "classes.csv line 2: classType 'lecture' is not one of homeroom, scheduled"},
      {"extension of a vocabulary that has none",
       [](Files& f) {
         // Only the first match is replaced, the one in the teacher's row. Replacing them all
         // would put the same fault in the students' rows too, and the case is meant to have a
         // single one.
         f["users.csv"] = std::regex_replace(f["users.csv"], std::regex(",true,"), ",ext:yes,",
                                             std::regex_constants::format_first_only);
       },
       import, "users.csv line 2: enabledUser 'ext:yes' is not one of true, false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // A good import fills class 1 first, so there is something that a failed replacement could
    // damage. The lambda is called while the argument list is built, so the folder exists before
    // the command runs.
    ASSERT_EQ(oneroster(dir, {"import-roster", "--class", "1", "--from", "MATH-1", "--no-backup",
                              [&] {
                                write_folder(dir, "ok", district("1.2", 1, 3));
                                return dir.file("ok");
                              }()})
                  .code,
              0);
    Files files = district("1.2", 1, 3);
    c.spoil(files);
    write_folder(dir, "bad", files);
    write_zip(dir.file("bad.zip"), files);
    // Taken after the bad folder and archive are written, so a difference later can only come from
    // the import itself.
    const std::map<std::string, std::string> before = regular_files(dir.path());
    for (const std::string bundle : {"bad", "bad.zip"}) {
      std::vector<std::string> arguments = c.arguments;
      // Without --replace the command could be refused because the class already has students, and
      // the fault in the bundle would not be what is tested.
      arguments.push_back("--replace");
      arguments.push_back(dir.file(bundle));
      const Outcome run = oneroster(dir, arguments);
      EXPECT_EQ(run.code, 1);
      EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
      // The one fault, not the faults that follow from it.
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
      EXPECT_EQ(regular_files(dir.path()), before);
    }
  }
}

// Uses list, so the limits are shown to hold for a command that only looks at a bundle. The first
// bundle is complete apart from the extra "../x" entry, which makes that path its only fault.
TEST(OneRoster, ArchivesThatClimbOutAndHugeFilesAreRefused) {
  TempDir dir;
  std::map<std::string, std::string> files = district("1.2", 1, 2);
  files["../x"] = "climbing";
  write_zip(dir.file("climb.zip"), files);
  const Outcome climb = oneroster(dir, {"list", dir.file("climb.zip")});
  EXPECT_EQ(climb.code, 1);
  EXPECT_NE(climb.err.find("'../x', a path that climbs out of the bundle"), std::string::npos);

  write_folder(dir, "huge", district("1.2", 1, 2));
  // Opened without O_CREAT, as write_folder has just made the file. Stretching it sets the size to
  // 1,073,741,824 bytes, well over the 256 MB limit, without filling the disk.
  const int fd = ::open(dir.file("huge/users.csv").c_str(), O_WRONLY);
  ASSERT_EQ(::ftruncate(fd, off_t{1} << 30), 0);  // 1 GB, sparse
  ::close(fd);
  const Outcome huge = oneroster(dir, {"list", dir.file("huge")});
  EXPECT_EQ(huge.code, 1);
  EXPECT_NE(huge.err.find("users.csv is larger than 256 MB"), std::string::npos) << huge.err;
}

// The second bundle drops one student and renames another while her sourcedId stays u-1-3. Her
// grades can then be found again only through that id, as both her name and her row change.
TEST(OneRoster, ReplaceKeepsTheGradesOfReturningStudentsByIdentity) {
  TempDir dir;
  write_folder(dir, "school", district("1.2", 1, 4));
  grade_every_kind(dir);
  std::map<std::string, std::string> files = district("1.2", 1, 4);
  // Papadopoulos left, and Zoë Family97 changed her name at the school.
  files["enrollments.csv"] =
      std::regex_replace(files["enrollments.csv"], std::regex("(e-u-1-2,)active"), "$1tobedeleted");
  files["users.csv"] = std::regex_replace(files["users.csv"], std::regex("Family97"), "Newname");
  write_folder(dir, "later", files);
  const Outcome refused =
      oneroster(dir, {"import-roster", "--class", "2", "--from", "MATH-1", dir.file("later")});
  EXPECT_NE(refused.err.find("class 2 already has students (--replace replaces them)"),
            std::string::npos);
  ASSERT_EQ(oneroster(dir, {"import-roster", "--class", "2", "--from", "MATH-1", "--replace",
                            dir.file("later")})
                .code,
            0);
  storage::ClassRecord record{};
  std::memcpy(&record, dir.read("class.2").data(), sizeof record);
  // The new name sorts after Lukasiewicz, so she moves from row 2 to row 3. Had grades stayed with
  // the row, she would now have the B+ of the student who was there before.
  EXPECT_STREQ(record.names[1], "Family96, Given");
  EXPECT_STREQ(record.names[2], "Lukasiewicz, Given");
  EXPECT_EQ(std::string(record.names[3]), cp437("Newname, Zoë"));
  EXPECT_STREQ(record.cells[1][3], "-5");  // kept by identity through the new name
  EXPECT_EQ(storage::number_of_students(record), 3);
}

// An export that keeps new identities is a writer; once every record has
// one, an export only reads, beside a running korva too.
TEST(OneRoster, OnlyAnExportThatMakesIdentitiesWaitsForTheWriterLock) {
  TempDir dir;
  write_folder(dir, "school", district("1.2", 1, 2));
  grade_every_kind(dir);
  platform::PosixDataDirectory data(dir.path());
  {
    // The test itself plays the other korva by holding the lock. The block ends its lifetime, so
    // that the export after it can take the lock.
    const storage::DataLock held = storage::lock_data_directory(data, dir.path());
    ASSERT_TRUE(held.lock);
    const auto files = regular_files(dir.path());
    // grade_every_kind put the assignments straight into the class file, so no import has recorded
    // identities for them. This export has to make and keep some, which needs the lock.
    const Outcome refused = oneroster(dir, {"export", "--class", "2", dir.file("out.zip")});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("is in use by another korva"), std::string::npos) << refused.err;
    EXPECT_EQ(regular_files(dir.path()), files);
  }
  ASSERT_EQ(oneroster(dir, {"export", "--class", "2", dir.file("out.zip")}).code, 0);
  const storage::DataLock held = storage::lock_data_directory(data, dir.path());
  ASSERT_TRUE(held.lock);
  const Outcome again = oneroster(dir, {"export", "--class", "2", dir.file("again.zip")});
  EXPECT_EQ(again.code, 0) << again.err;
  // Equal bundles show that the second export reused the identities kept by the first and did not
  // make new ones.
  EXPECT_EQ(bundle_files(dir.file("again.zip")), bundle_files(dir.file("out.zip")));
}

// Classes of one school name the same school, course and terms: each goes
// out once, and the classes' records stay whole beside each other.
TEST(OneRoster, ClassesOfOneSchoolShareItsRecordsInOneBundle) {
  TempDir dir;
  write_folder(dir, "school", district("1.2", 2, 4));
  grade_every_kind(dir);  // MATH-1 into class 2, graded
  ASSERT_EQ(
      oneroster(dir, {"import-roster", "--class", "3", "--from", "MATH-2", dir.file("school")})
          .code,
      0);
  // Class 3's assignments, the later one first: its grading period runs
  // from the earlier date to the later.
  storage::ClassRecord record{};
  std::memcpy(&record, dir.read("class.3").data(), sizeof record);
  // Nine bytes are the eight characters of the date and the closing zero.
  std::memcpy(record.headers[1].date, "10/05/26", 9);
  std::memcpy(record.headers[2].date, "09/03/26", 9);
  dir.write("class.3", std::string(reinterpret_cast<const char*>(&record), sizeof record));
  const Outcome all = oneroster(dir, {"export", "--class", "all", dir.file("all.zip")});
  ASSERT_EQ(all.code, 0) << all.err;
  const std::map<std::string, std::string> files = bundle_files(dir.file("all.zip"));
  EXPECT_EQ(validate_bundle(files), std::vector<std::string>{});
  // Counts line ends and takes one off for the header. This works as long as no quoted field
  // contains a line break.
  const auto rows = [&](const char* file) {
    return std::count(files.at(file).begin(), files.at(file).end(), '\n') - 1;
  };
  // The school's bundle had two organisations, but the classes name only org-1, so its parent is
  // not exported.
  EXPECT_EQ(rows("orgs.csv"), 1);
  EXPECT_EQ(rows("courses.csv"), 1);
  EXPECT_EQ(rows("classes.csv"), 2);
  EXPECT_EQ(rows("users.csv"), 2 + 4 + 4);  // two teachers, four students each
  EXPECT_EQ(rows("results.csv"), 10);       // class 2's graded cells
  EXPECT_NE(
      files.at("academicSessions.csv").find(",All grades,gradingPeriod,2026-09-03,2026-10-05,"),
      std::string::npos)
      << files.at("academicSessions.csv");
}

// A roster import writes a line for every student who came, left, moved or
// was renamed, and a grade import one for every field and cell it set, so
// that the lookup of Ctrl-R and `korva history --student` find them all.
TEST(OneRoster, ImportsWriteALineForEveryNameAndCellTheyChange) {
  TempDir dir;
  write_folder(dir, "school", district("1.2", 1, 4));
  grade_every_kind(dir);  // Family96, Given in row 1, Family97, Zoë in row 2
  // Family96 has left; the bundle lists her after the others.
  dir.write("class.2.options", "korva class options 1\nwithdrawn = 1\n");
  std::map<std::string, std::string> files = district("1.2", 1, 4);
  files["enrollments.csv"] =
      std::regex_replace(files["enrollments.csv"], std::regex("(e-u-1-2,)active"), "$1tobedeleted");
  files["users.csv"] = std::regex_replace(files["users.csv"], std::regex("Family97"), "Newname");
  write_folder(dir, "later", files);
  ASSERT_EQ(oneroster(dir, {"import-roster", "--class", "2", "--from", "MATH-1", "--replace",
                            dir.file("later")})
                .code,
            0);
  // The mark stays with her, whoever the import placed in her row first.
  EXPECT_NE(dir.read("class.2.options").find("withdrawn = 1\n"), std::string::npos)
      << dir.read("class.2.options");
  platform::PosixDataDirectory data(dir.path());
  // The clock is fixed, so the start of each history line is known in full: time, then class
  // number and title, separated by tabs.
  const std::string when = "2026-12-22 00:00:00\tclass 2 Algebra 1\t";
  // The lookup starts from her present row and name and works back: she came as Family97 in row 2,
  // moved to row 3, then was renamed there. The move is already written under her new name but
  // with her old row, so the search has to follow both changes to reach the first line.
  EXPECT_EQ(history::find_student_lines(data, {2, 3, "Newname, Zoë", 0}),
            (std::vector<std::string>{
                when + "Family97, Zoë\tname\tblank -> Family97, Zoë\trow 2",
                when + "Newname, Zoë\trow\t2 -> 3\trow 2",
                when + "Newname, Zoë\tname\tFamily97, Zoë -> Newname, Zoë\trow 3",
            }));
  EXPECT_NE(dir.read("history").find(when + "Papadopoulos-Kons, G\trow\t4 -> none\trow 4\n"),
            std::string::npos)
      << dir.read("history");

  ASSERT_EQ(oneroster(dir, {"export", "--class", "2", dir.file("out.zip")}).code, 0);
  TempDir empty;
  ASSERT_EQ(oneroster(empty, {"import-roster", "--class", "7", "--from", "class-1",
                              dir.file("out.zip")})
                .code,
            0);
  ASSERT_EQ(oneroster(empty, {"import-grades", "--class", "7", dir.file("out.zip")}).code, 0);
  const std::string command = " (korva oneroster import-grades " + dir.file("out.zip") + ")";
  const std::string in7 = "2026-12-22 00:00:00\tclass 7 Algebra 1\t";
  const std::string history = empty.read("history");
  // A new assignment starts with 100 points, so the essay's change is logged from 100. The new
  // value is padded to three characters, and the quotes make its leading blanks visible.
  for (const std::string& line : {in7 + "\timported 3 assignments" + command + "\t\n",
                                  in7 + "\t#1 title\tblank -> Quiz 1\n",
                                  in7 + "\t#3 points\t100 -> \"  3\"\n"}) {
    EXPECT_NE(history.find(line), std::string::npos) << line << history;
  }
  platform::PosixDataDirectory imported(empty.path());
  // The last field picks assignment 1, so only the quiz line is returned. Her cell in class 2 was
  // "-5" on 20 points; the bundle carries a score, not points missed, so it arrives here as 15.
  EXPECT_EQ(history::find_student_lines(imported, {7, 3, "Newname, Zoë", 1}),
            (std::vector<std::string>{in7 + "Newname, Zoë\t#1 Quiz 1" + command +
                                      "\tblank -> 15\trow 3"}));
}
