// korva restore: a snapshot's files, or one class's, put back the safe way
// after the files they replace were backed up; a refusal writes nothing.
#include "cli/restore_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "class_files_fixture.h"
#include "cli/subcommands.h"
#include "history/history_line.h"
#include "history/history_lookup.h"
#include "storage/backups.h"
#include "support/command_outcome.h"
#include "support/sample_disk.h"
#include "support/test_app.h"

using testing_support::FixedClock;
using testing_support::Outcome;
using testing_support::new_class_record;
using testing_support::put;
using testing_support::TempDir;
using testing_support::write_class_directory;
using testing_support::write_class_file;

namespace {

constexpr const char* SNAPSHOT = "20261220-100000";
constexpr std::size_t NAME_SIZE = 21;  // one class name in clsdir

// Every file below the directory by its path inside it, the lock file left
// out (taking the lock makes it).
std::map<std::string, std::string> every_file(const TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    const std::string name = std::filesystem::relative(entry.path(), dir.path()).string();
    if (entry.is_regular_file() && name != "lock") files[name] = dir.read(name);
  }
  return files;
}

std::string with_name(std::string clsdir, int class_number, const std::string& name) {
  std::string entry = name;
  entry.resize(NAME_SIZE, '\0');
  clsdir.replace(NAME_SIZE * (class_number - 1), NAME_SIZE, entry);
  return clsdir;
}

// A sample disk with the snapshot SNAPSHOT of it, and then a day of work:
// class 1 and 2 changed, class 2 given options, class 9 made, classes 1 and
// 2 renamed.
struct Changed {
  Changed() {
    testing_support::write_sample_disk(dir.path());
    platform::PosixDataDirectory data(dir.path());
    EXPECT_EQ(storage::back_up_data(data, {2026, 12, 20, 10, 0, 0}), std::nullopt);
    then = every_file(dir);
    dir.write("class.1", "a class 1 typed over");
    dir.write("class.2", "a class 2 typed over");
    dir.write("class.2.options", "korva options 1\ndrop = 2\n");
    dir.write("class.9", "a new class");
    dir.write("clsdir", with_name(with_name(then.at("clsdir"), 1, "RENAMED"), 2, "ALSO"));
    dir.write("history", "");
    now = every_file(dir);
  }
  Outcome restore(std::vector<std::string> arguments) const {
    FixedClock clock;
    std::ostringstream out, err;
    arguments.insert(arguments.begin(), SNAPSHOT);
    const int code =
        cli::run_subcommand("restore", arguments, {dir.path(), "", true, {}}, clock, out, err);
    return {code, out.str(), err.str()};
  }
  // The snapshot taken by the restore: the newest.
  std::string newest_snapshot() const {
    platform::PosixDataDirectory data(dir.path());
    return storage::list_backups(data).back().name;
  }
  TempDir dir;
  std::map<std::string, std::string> then;  // every file when SNAPSHOT was taken
  std::map<std::string, std::string> now;   // every file before the restore
};

// The data files of a map of every file (the snapshots left out).
std::map<std::string, std::string> data_files(const std::map<std::string, std::string>& files) {
  std::map<std::string, std::string> data;
  for (const auto& [name, bytes] : files) {
    if (!name.starts_with("backups/") && name != "history") data[name] = bytes;
  }
  return data;
}

}  // namespace

TEST(Restore, AWholeSnapshotBringsBackEveryFileAsItWasAndKeepsWhatItReplaced) {
  Changed c;
  const Outcome o = c.restore({});
  ASSERT_EQ(o.code, 0) << o.err;
  const std::string replaced = c.newest_snapshot();
  EXPECT_NE(replaced, SNAPSHOT);
  EXPECT_EQ(o.out, std::string("Restored snapshot ") + SNAPSHOT +
                       ": 5 files put back; the files replaced are in snapshot " + replaced +
                       ".\n");
  EXPECT_EQ(o.err, "");
  const std::map<std::string, std::string> after = every_file(c.dir);
  EXPECT_EQ(data_files(after), data_files(c.then));  // class.9 and the options gone too
  for (const auto& [name, bytes] : data_files(c.now)) {
    EXPECT_EQ(after.at("backups/" + replaced + "/" + name), bytes) << name;
  }
  EXPECT_EQ(after.count("backups/" + replaced + "/history"), 0u);
  // The restore's own line first, then what it put back in classes 1, 2
  // and 9.
  const std::string history = after.at("history");
  EXPECT_TRUE(history.starts_with(std::string("2026-12-22 00:00:00\t\t\trestored snapshot ") +
                                  SNAPSHOT + " (korva restore); the files replaced are in snapshot " +
                                  replaced + "\t\n"))
      << history;
  std::istringstream lines(history.substr(history.find('\n') + 1));
  std::set<int> classes;
  for (std::string line; std::getline(lines, line);) {
    const std::optional<history::EntryView> entry = history::split_line(line);
    ASSERT_TRUE(entry) << line;
    EXPECT_TRUE(entry->what.starts_with("restored ")) << line;
    classes.insert(history::class_of(entry->class_field));
  }
  EXPECT_EQ(classes, (std::set<int>{1, 2, 9}));

  // Again: nothing differs, nothing is written.
  const Outcome again = c.restore({});
  EXPECT_EQ(again.code, 0);
  EXPECT_EQ(again.out, std::string("Nothing to restore: every file is already as in snapshot ") +
                           SNAPSHOT + ".\n");
  EXPECT_EQ(every_file(c.dir), after);
}

TEST(Restore, OneClassBringsBackItsFilesAndItsNameAndNothingElse) {
  Changed c;
  const Outcome o = c.restore({"--class", "2"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out, std::string("Restored class 2 from snapshot ") + SNAPSHOT +
                       ": 3 files put back; the files replaced are in snapshot " +
                       c.newest_snapshot() + ".\n");
  std::map<std::string, std::string> expected = data_files(c.now);
  expected["class.2"] = c.then.at("class.2");
  expected.erase("class.2.options");
  expected["clsdir"] =
      with_name(c.now.at("clsdir"), 2, c.then.at("clsdir").substr(NAME_SIZE, NAME_SIZE));
  EXPECT_EQ(data_files(every_file(c.dir)), expected);
  const std::string history = c.dir.read("history");
  EXPECT_NE(history.find("\tclass 2 " + c.then.at("clsdir").substr(NAME_SIZE, 8)),
            std::string::npos)
      << history;
  EXPECT_NE(history.find(std::string("restored class 2 from snapshot ") + SNAPSHOT),
            std::string::npos);
}

// The students were sorted and grades changed since the snapshot: the
// restore's lines follow each student to the row it goes back to, so that
// Ctrl-R on the restored cell, and `korva history --student`, find it.
TEST(Restore, ARestoredCellIsFoundUnderItsStudent) {
  TempDir dir;
  write_class_directory(dir, {{1, "Biology"}});
  storage::ClassRecord r = new_class_record();
  put(r.names[0], "Biology");
  put(r.headers[1].title, "Quiz");
  const char* students[][2] = {{"Ann", "91"}, {"Bob", "72"}, {"Cy", "65"}};
  for (int s = 1; s <= 3; ++s) {
    put(r.names[s], students[s - 1][0]);
    put(r.cells[1][s], students[s - 1][1]);
  }
  write_class_file(dir, 1, r);
  platform::PosixDataDirectory data(dir.path());
  ASSERT_EQ(storage::back_up_data(data, {2026, 12, 20, 10, 0, 0}), std::nullopt);
  storage::ClassRecord sorted = r;  // Cy, Bob, Ann, and Bob's and Ann's grades changed
  for (int s = 1; s <= 3; ++s) put(sorted.names[s], students[3 - s][0]);
  put(sorted.cells[1][1], "65");
  put(sorted.cells[1][2], "80");
  put(sorted.cells[1][3], "95");
  write_class_file(dir, 1, sorted);

  FixedClock clock;
  std::ostringstream out, err;
  ASSERT_EQ(cli::run_subcommand("restore", {SNAPSHOT, "--class", "1"}, {dir.path(), "", true, {}},
                                clock, out, err),
            0)
      << err.str();
  const std::string when = "2026-12-22 00:00:00\tclass 1 Biology\t";
  EXPECT_EQ(history::find_student_lines(data, {1, 2, "Bob", 1}),
            std::vector<std::string>{when + "Bob\trestored #1 Quiz\t80 -> 72\trow 2"});
  EXPECT_EQ(history::find_student_lines(data, {1, 1, "Ann", 0}),
            (std::vector<std::string>{when + "Ann\trestored row\t3 -> 1\trow 3",
                                      when + "Ann\trestored #1 Quiz\t95 -> 91\trow 1"}));
  std::ostringstream found;
  cli::run_subcommand("history", {"--dir", dir.path(), "--student", "bob"}, {}, clock, found, err);
  EXPECT_EQ(found.str(), when + "Bob\trestored #1 Quiz\t80 -> 72\trow 2\n");
}

TEST(Restore, ARefusalLeavesEveryFileByteForByte) {
  const struct {
    const char* what;
    std::vector<std::string> arguments;  // after the command word
    // Done to the directory first (the snapshot SNAPSHOT is there).
    std::function<void(const TempDir&)> setup;
    int code;
    std::string err;  // its start
  } cases[] = {
      {"unknown snapshot", {"20261221-100000"}, nullptr, 1, "korva: no snapshot '20261221"},
      {"a path for a name",
       {"../backups/" + std::string(SNAPSHOT)},
       nullptr,
       1,
       "korva: no snapshot '../backups/"},
      {"no name", {}, nullptr, 2, "korva: restore needs one SNAPSHOT"},
      {"a class out of range", {SNAPSHOT, "--class", "21"}, nullptr, 2, "korva: option"},
      {"the backup cannot be made",
       {SNAPSHOT},
       [](const TempDir& dir) {
         // The backup's name then follows a snapshot of the far future, and
         // a file stands where its folder would be built.
         std::filesystem::create_directories(dir.file("backups/99991231-235959"));
         dir.write("backups/.incomplete-99991231-235959-2", "in the way");
       },
       1,
       "korva: the files this would replace could not be backed up first (BACKUP NOT MADE: "
       "File exists); nothing was written\n"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Changed c;
    if (k.setup) k.setup(c.dir);
    const std::map<std::string, std::string> before = every_file(c.dir);
    FixedClock clock;
    std::ostringstream out, err;
    const int code =
        cli::run_subcommand("restore", k.arguments, {c.dir.path(), "", true, {}}, clock, out, err);
    EXPECT_EQ(code, k.code);
    EXPECT_TRUE(err.str().starts_with(k.err)) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(every_file(c.dir), before);
  }
}

TEST(Restore, AWriteThatFailsSaysHowFarItGotAndWhereTheReplacedFilesAre) {
  Changed c;
  // The new class.1 cannot be written beside the old one.
  std::filesystem::create_directories(c.dir.file(".class.1.tmp"));
  const Outcome o = c.restore({});
  EXPECT_EQ(o.code, 1);
  const std::string replaced = c.newest_snapshot();
  EXPECT_EQ(o.err, "korva: could not write class.1 in '" + c.dir.path() +
                       "': Is a directory; 1 file restored, the files as they were are in "
                       "snapshot " +
                       replaced + "\n");
  std::map<std::string, std::string> expected = data_files(c.now);
  expected["clsdir"] = c.then.at("clsdir");
  EXPECT_EQ(data_files(every_file(c.dir)), expected);
  EXPECT_EQ(c.dir.read("history"), "");
}
