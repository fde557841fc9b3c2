/*
 * Checks three-way merging of settings and class files, from the pure merge functions up to the
 * driver that git calls. The first tests pass base, ours and theirs as byte strings and compare
 * the merged bytes and the conflicts reported. The next ones cover the text form of the conflict
 * list and how new conflicts join it. The last ones run the driver on real files in a temporary
 * folder and check its result code, its messages, the rewritten file and the conflict list.
 * Throughout, a field changed differently on both sides keeps our value and is reported.
 */
#include "sync/merge_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "averaging/grading_options.h"
#include "storage/disk_files.h"
#include "support/test_app.h"
#include "sync/conflicts_file.h"
#include "sync/settings_merge.h"
#include "sync_fixture.h"

using namespace sync_fixture;
using testing_support::TempDir;

namespace {

// The table is zeroed before the names go in, so entries left out compare equal byte for byte. The
// string is built with an explicit length because the raw bytes contain zeros, at which a plain C
// string would end.
std::string directory_of(std::initializer_list<std::pair<int, const char*>> names) {
  storage::ClassDirectory d{};
  for (const auto& [n, name] : names) set_text(d.entry(n), sizeof d.entries[0], name);
  return {reinterpret_cast<const char*>(&d), sizeof d};
}

std::string options_with(const char* lines) {
  return std::string("korva class options 1\n") + lines;
}

// git runs the driver at the top of the work tree, PATH relative to it.
class InFolder {
 public:
  // The old folder is saved in the initializer list, before the body changes it. The current
  // folder belongs to the whole process, so it has to be put back for later tests.
  explicit InFolder(const std::string& folder) : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  // Runs also when an ASSERT leaves the test early.
  ~InFolder() { std::filesystem::current_path(before_); }

 private:
  std::filesystem::path before_;
};

}  // namespace

// Name 1 changed only here and stays BIOLOGY 2, and name 3 was added only there and is taken. Name
// 2 became CHEM here and CHEMIE there, so CHEM stays and CHEMIE is kept in the conflict.
TEST(SettingsMerge, ClassNamesMergeOneByOne) {
  const std::string base = directory_of({{1, "BIOLOGY"}, {2, "CHEMISTRY"}});
  const std::string ours = directory_of({{1, "BIOLOGY 2"}, {2, "CHEM"}});
  const std::string theirs = directory_of({{1, "BIOLOGY"}, {2, "CHEMIE"}, {3, "PHYSICS"}});
  const syncing::FileMerge merge = syncing::merge_class_directory(base, ours, theirs);
  EXPECT_EQ(merge.merged, directory_of({{1, "BIOLOGY 2"}, {2, "CHEM"}, {3, "PHYSICS"}}));
  ASSERT_EQ(merge.conflicts.size(), 1u);
  EXPECT_EQ(merge.conflicts[0].field, "class name 2");
  EXPECT_EQ(merge.conflicts[0].there, "CHEMIE");
  // A short or empty clsdir is the start of the table, as the program reads it.
  EXPECT_EQ(syncing::merge_class_directory("", "", base.substr(0, 30)).merged.size(), 441u);
}

TEST(SettingsMerge, TheAveragingModeConflictsTheClassTablesNever) {
  storage::DiskEquivalents base = storage::built_in_disk_equivalents();
  storage::DiskEquivalents ours = base;
  storage::DiskEquivalents theirs = base;
  ours.saved_averaging_mode().set(1);
  theirs.saved_averaging_mode().set(0);
  // With 2 in the base, 1 here and 0 there, both sides count as changed. A base of 1 or 0 would
  // make it a one-sided change with no conflict.
  base.saved_averaging_mode().set(2);
  // This entry differs on both sides too, yet the single conflict expected below is the averaging
  // mode.
  ours.class_letter_to_percent.values[0].set(990);  // a working copy
  theirs.class_letter_to_percent.values[0].set(980);
  // Changed only there, so the merge has to bring 880 over.
  theirs.disk_letter_to_percent.values[3].set(880);
  const auto bytes = [](const storage::DiskEquivalents& e) {
    return std::string(reinterpret_cast<const char*>(&e), sizeof e);
  };
  const syncing::FileMerge merge =
      syncing::merge_disk_equivalents(bytes(base), bytes(ours), bytes(theirs));
  ASSERT_EQ(merge.conflicts.size(), 1u);
  EXPECT_EQ(merge.conflicts[0].label, "AVERAGING MODE");
  storage::DiskEquivalents merged;
  std::memcpy(&merged, merge.merged.data(), sizeof merged);
  EXPECT_EQ(merged.saved_averaging_mode().get(), 1);
  EXPECT_EQ(merged.disk_letter_to_percent.values[3].get(), 880);
}

TEST(SettingsMerge, GradingOptionsMergeFieldByField) {
  const std::string base = options_with("blanks = zero\ndrop = 0\n");
  struct Case {
    const char* what;
    std::string ours;
    std::string theirs;
    std::string merged;
    // Field names in the order the merge reports them, since the vectors are compared whole.
    std::vector<std::string> conflicts;
  };
  // Each row is merged against the same base, blanks = zero and drop = 0. Where both sides make
  // the same change, as with blanks = skip in the rounding row, there is no conflict.
  const Case cases[] = {
      {"a setting on each side",
       options_with("blanks = skip\ndrop = 0\n"),
       options_with("blanks = zero\ndrop = 2\n"),
       options_with("blanks = skip\ndrop = 2\n"),
       {}},
      {"the same setting both ways",
       options_with("blanks = zero\ndrop = 1\n"),
       options_with("blanks = zero\ndrop = 3\n"),
       options_with("blanks = zero\ndrop = 1\n"),
       {"drop"}},
      {"categories here, one assignment's category there: kept here, a conflict",
       options_with("blanks = zero\ndrop = 0\ncategory = HW\nweight = 40\nassignments = 1-2\n"),
       options_with("blanks = zero\ndrop = 0\ncategory = QUIZ\nweight = 50\nassignments = 3\n"),
       options_with("blanks = zero\ndrop = 0\ncategory = HW\nweight = 40\nassignments = 1-2\n"),
       {"categories", "category 3"}},
      {"the rounding here, missing work there",
       options_with("blanks = skip\ndrop = 0\nround = whole\n"),
       options_with("blanks = skip\ndrop = 0\nmissing after = 5\n"),
       options_with("blanks = skip\ndrop = 0\nround = whole\nmissing after = 5\n"),
       {}},
      {"a class without options on one side",
       "",
       options_with("blanks = skip\ndrop = 0\n"),
       options_with("blanks = skip\ndrop = 0\n"),
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const syncing::FileMerge merge = syncing::merge_grading_options(4, base, c.ours, c.theirs);
    // The message after << is evaluated only when the assertion fails, so the problem is read only
    // when there is one.
    ASSERT_FALSE(merge.problem) << *merge.problem;
    EXPECT_EQ(merge.merged, c.merged);
    std::vector<std::string> fields;
    for (const syncing::Conflict& conflict : merge.conflicts) {
      fields.push_back(conflict.field);
      EXPECT_EQ(conflict.file, "class.4.options");
    }
    EXPECT_EQ(fields, c.conflicts);
  }
  // Only their version is damaged, and the problem text has to name that side as well as the file
  // and line.
  const syncing::FileMerge damaged =
      syncing::merge_grading_options(4, base, base, options_with("drop = 12\n"));
  ASSERT_TRUE(damaged.problem);
  EXPECT_EQ(*damaged.problem, "the other machine's class.4.options line 2: drop must be 0 to 9");
}

TEST(ConflictsFile, TextRoundTripsEveryByteAndDamageIsNamedByLine) {
  syncing::Conflict c;
  c.file = "class.2";
  c.field = "name";
  c.label = "NAME";
  c.student = "Zo\x89, \\Al\x01";  // ë, a backslash and a control byte
  // A tab inside a value must be escaped, as bare tabs separate the fields.
  c.student_id = "u-7\tx";
  c.slot = 12;
  c.base = "";
  c.here = "Zo\x89";
  c.there = "Zoe";
  // The same conflict twice with different decisions: reading keeps both entries in order and does
  // not fold them together.
  const std::vector<syncing::ConflictEntry> entries = {{c, syncing::Decision::open},
                                                       {c, syncing::Decision::kept}};
  const std::string text = syncing::conflicts_text(entries);
  EXPECT_NE(text.find("Zoë, \\x5cAl\\x01"), std::string::npos) << text;
  const syncing::ConflictsReading back = syncing::parse_conflicts(text);
  ASSERT_FALSE(back.problem) << *back.problem;
  EXPECT_EQ(back.entries, entries);

  const std::string first = "korva sync conflicts 1\n";
  // Ten fields: decision, file, field, label, student, student id, slot, base, here and there. The
  // id and the base are empty here, but their tabs still count.
  const std::string good = "open\tclass.1\tgrade 1\t#1\tAl\t\t3\t\t75\t70\n";
  // Each row spoils one thing. For example, good.substr(4) cuts off "open", so "maybe" stands in
  // the decision's place with the other nine fields intact.
  for (const auto& [damaged, problem] : std::vector<std::pair<std::string, std::string>>{
           {"", "line 0: empty file"},
           {"korva sync conflicts 2\n", "line 1: not a conflicts file of this version"},
           {first + good + "open\tclass.1\n", "line 3: not ten fields split by tabs"},
           {first + "maybe" + good.substr(4), "line 2: no decision 'open', 'other' or 'this'"},
           {first + "open\tclass.1\tgrade 1\t#1\tAl\t\t49\t\t75\t70\n",
            "line 2: the slot is not 0 to 48"},
           {first + "open\tclass.1\tgrade 1\t#1\tA\x01l\t\t3\t\t75\t70\n",
            "line 2: a character that is not written as this file writes it"},
           {first + good.substr(0, good.size() - 1), "line 2: the last line has no line end"},
       }) {
    const syncing::ConflictsReading reading = syncing::parse_conflicts(damaged);
    ASSERT_TRUE(reading.problem) << damaged;
    EXPECT_EQ(*reading.problem, problem);
    EXPECT_TRUE(reading.entries.empty());
  }
}

TEST(ConflictsFile, ANewConflictOfAFieldReplacesTheOneListed) {
  syncing::Conflict grade;
  grade.file = "class.1";
  grade.field = "grade 2";
  grade.student = "Al";
  grade.here = "70";
  std::vector<syncing::ConflictEntry> entries = {{grade, syncing::Decision::kept}};
  // Same file, field and student with a new value here, 71 for 70. It takes over the old entry's
  // place, and the decision goes from kept back to open, while Bo's conflict is appended.
  syncing::Conflict newer = grade;
  newer.here = "71";
  syncing::Conflict other_student = grade;
  other_student.student = "Bo";
  syncing::add_conflicts(entries, {newer, other_student});
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].conflict.here, "71");
  EXPECT_EQ(entries[0].decision, syncing::Decision::open);
  EXPECT_EQ(entries[1].conflict.student, "Bo");
}

// The driver as git runs it: the three versions in files, the merge written
// over OURS, the conflicts added to the data folder's file.
TEST(MergeDriver, MergesAClassFileIntoOursAndListsItsConflicts) {
  TempDir dir;
  ClassVersion base = class_of({{"Adams, Ann", {{1, "85"}}}, {"Cole, Cy", {{1, "70"}}}});
  ClassVersion ours = base;
  ClassVersion theirs = base;
  set_grade(ours, 1, 2, "90");
  set_grade(ours, 2, 1, "75");
  set_grade(theirs, 2, 1, "80");
  sort_by_name(theirs);
  dir.write(".merge_file_base", syncing::class_file_bytes(base));
  dir.write(".merge_file_ours", syncing::class_file_bytes(ours));
  dir.write(".merge_file_theirs", syncing::class_file_bytes(theirs));
  std::ostringstream err;
  {
    const InFolder top(dir.path());
    // The result is 0 although a grade conflicts: the conflict is reported through the list, not
    // the exit code. The "." is the data folder, which is why the list is later found in the
    // temporary folder.
    ASSERT_EQ(syncing::run_merge_driver(".merge_file_base", ".merge_file_ours",
                                        ".merge_file_theirs", "class.3", ".", err),
              0)
        << err.str();
  }
  ClassVersion merged;
  // The reader answers with a problem, so a false result means the file was read.
  ASSERT_FALSE(syncing::read_class_file(dir.read(".merge_file_ours"), merged));
  EXPECT_EQ(grade(merged, 1, 2), "90");
  EXPECT_EQ(grade(merged, 2, 1), "75");
  const std::string listed = dir.read("conflicts");
  // After the empty student id come slot 2, then 70 in the base, 75 here and 80 there.
  EXPECT_NE(listed.find("open\tclass.3\tgrade 1\t#1 QUIZ 1\tCole, Cy\t\t2\t70\t75\t80\n"),
            std::string::npos)
      << listed;
}

TEST(MergeDriver, RefusesWhatItCannotMergeAndLeavesOursAsItWas) {
  TempDir dir;
  const std::string good = syncing::class_file_bytes(class_of({{"Adams, Ann"}}));
  dir.write("base", good);
  dir.write("ours", good);
  dir.write("theirs", good.substr(0, 5000));
  dir.write("notes", "a foreign file");
  struct Case {
    const char* path;
    const char* theirs;
    std::string said;
  };
  // In the "../class.3" row all three versions are valid class files, so only the path can cause
  // the refusal.
  const Case cases[] = {
      {"class.3", "theirs",
       "korva: merge-file: the other machine's class.3: 5000 bytes long, not a class file\n"},
      {"notes.txt", "notes", "korva: merge-file: 'notes.txt' is not a file korva merges\n"},
      {"../class.3", "ours", "korva: merge-file: '../class.3' is not a file korva merges\n"},
  };
  // Declared after dir and so destroyed before it: the process leaves the folder before the
  // TempDir goes away.
  const InFolder top(dir.path());
  for (const Case& c : cases) {
    std::ostringstream err;
    EXPECT_EQ(syncing::run_merge_driver("base", "ours", c.theirs, c.path, ".", err), 1);
    EXPECT_EQ(err.str(), c.said);
    EXPECT_EQ(dir.read("ours"), good);
  }
  EXPECT_FALSE(dir.exists("conflicts"));
}
