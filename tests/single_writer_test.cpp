// One writer at a time, and no writing over the unsaved edits of an
// interrupted run: the lock on the data directory and what the commands
// without the screen do when they find it taken or find a journal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "class_files_fixture.h"
#include "cli/subcommands.h"
#include "platform/posix_data_directory.h"
#include "storage/data_lock.h"
#include "storage/journal_format.h"
#include "support/command_outcome.h"
#include "support/sample_disk.h"
#include "support/test_app.h"

using testing_support::Outcome;

namespace {

using testing_support::FixedClock;
using testing_support::TempDir;
using testing_support::TestApp;

Outcome run(const TempDir& dir, const std::string& name,
            const std::vector<std::string>& arguments) {
  FixedClock clock;
  std::ostringstream out, err;
  const int code =
      cli::run_subcommand(name, arguments, {dir.path(), "", false, {}}, clock, out, err);
  return {code, out.str(), err.str()};
}

std::string roster_file(const TempDir& dir) {
  const std::string path = dir.file("roster.txt");
  std::ofstream(path) << "Young\nWard\n";
  return path;
}

// The commands that write, each as run while another writer holds the
// directory or over an interrupted run's edits.
struct Writer {
  const char* name;
  std::vector<std::string> arguments;
};
std::vector<Writer> writers(const TempDir& dir) {
  const std::string grades = dir.file("grades.csv");
  std::ofstream(grades) << "name,grade\nYoung,90\n";
  std::filesystem::create_directories(dir.file("backups/20261221-100000"));
  dir.write("backups/20261221-100000/class.6", "an older class 6");
  return {{"import-roster", {"--class", "6", "--replace", roster_file(dir)}},
          {"import-grades", {"--class", "6", "--assignment", "1", grades}},
          {"report", {"--class", "2", "0"}},
          {"options", {"--class", "6", "--drop", "2"}},
          {"restore", {"20261221-100000", "--class", "6"}}};
}

TEST(SingleWriter, ASecondWriterIsRefusedAndReadersStillRead) {
  TempDir dir;
  testing_support::write_sample_disk(dir.path());
  platform::PosixDataDirectory data(dir.path());
  storage::DataLock first = storage::lock_data_directory(data, dir.path());
  ASSERT_TRUE(first.lock);
  const std::string in_use =
      dir.path() + " is in use by another korva (process " + std::to_string(::getpid()) + ")";

  const storage::DataLock second = storage::lock_data_directory(data, dir.path());
  EXPECT_FALSE(second.lock);
  EXPECT_EQ(second.refusal, in_use);
  const std::string class_6 = dir.read("class.6");
  const std::vector<Writer> refused = writers(dir);
  const auto files = testing_support::all_files(dir);
  for (const Writer& w : refused) {
    SCOPED_TRACE(w.name);
    const Outcome o = run(dir, w.name, w.arguments);
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.err, "korva: " + in_use + "\n");
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(testing_support::all_files(dir), files);
  }
  EXPECT_EQ(dir.read("class.6"), class_6);
  EXPECT_FALSE(dir.exists("printout.txt"));
  EXPECT_EQ(run(dir, "export", {"--class", "6"}).code, 0);

  // A lock ends with its holder, however the holder ends.
  first.lock.reset();
  EXPECT_TRUE(storage::lock_data_directory(data, dir.path()).lock);
  EXPECT_EQ(run(dir, "import-roster", writers(dir)[0].arguments).code, 0);
}

// A lock file deleted (or replaced) while its holder runs does not let a
// second writer in: the folder itself is locked too. The refusal names the
// folder by its absolute path, however it was given.
TEST(SingleWriter, ADeletedLockFileStillRefusesASecondWriter) {
  TempDir dir;
  testing_support::write_sample_disk(dir.path());
  platform::PosixDataDirectory data(dir.path());
  const storage::DataLock first = storage::lock_data_directory(data, dir.path());
  ASSERT_TRUE(first.lock);
  for (const char* what : {"deleted", "replaced"}) {
    SCOPED_TRACE(what);
    std::filesystem::remove(dir.file("lock"));
    if (std::string(what) == "replaced") dir.write("lock", "");
    const std::string relative = std::filesystem::relative(dir.path()).string();
    const storage::DataLock second = storage::lock_data_directory(data, relative);
    EXPECT_FALSE(second.lock);
    EXPECT_EQ(second.refusal.rfind(dir.path() + " is in use by another korva", 0), 0u)
        << second.refusal;
    for (const Writer& w : writers(dir)) {
      SCOPED_TRACE(w.name);
      EXPECT_EQ(run(dir, w.name, w.arguments).code, 1);
    }
  }
}

// On a file system that cannot lock, nothing writes: the reason is given.
TEST(SingleWriter, WhereNoLockCanBeTakenTheWriterRefusesWithTheReason) {
  struct NoLocks : platform::PosixDataDirectory {
    using PosixDataDirectory::PosixDataDirectory;
    int lock_file(int) override {
      errno = ENOLCK;
      return -1;
    }
  };
  TempDir dir;
  NoLocks data(dir.path());
  const storage::DataLock lock = storage::lock_data_directory(data, "grades");
  EXPECT_FALSE(lock.lock);
  EXPECT_EQ(lock.refusal,
            "cannot lock grades (No locks available); korva writes only to a data directory it "
            "can lock");
}

TEST(SingleWriter, CommandsDoNotWriteOverTheUnsavedEditsOfAnInterruptedRun) {
  TempDir dir;
  testing_support::write_sample_disk(dir.path());
  {
    TestApp t(dir.path());
    t.keep_journal();
    t.start();
    t.keys({"9", "9"});
  }
  const std::string class_1 = dir.read("class.1");
  const std::string class_6 = dir.read("class.6");
  const std::string held =
      dir.path() + " holds unsaved edits of an interrupted run; start korva there to restore them";
  const std::vector<Writer> refused = writers(dir);
  const auto files = testing_support::all_files(dir);
  for (const Writer& w : refused) {
    SCOPED_TRACE(w.name);
    const Outcome o = run(dir, w.name, w.arguments);
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.err, "korva: " + held + "\n");
    EXPECT_EQ(testing_support::all_files(dir), files);
  }
  EXPECT_EQ(dir.read("class.1"), class_1);
  EXPECT_EQ(dir.read("class.6"), class_6);
  EXPECT_FALSE(dir.exists("printout.txt"));

  const Outcome exported = run(dir, "export", {"--class", "1"});
  EXPECT_EQ(exported.code, 0);
  EXPECT_EQ(exported.err,
            "korva: " + dir.path() + " holds edits not yet saved; exported as last saved\n");
  EXPECT_NE(exported.out, "");

  // Restored, the files hold the edits and the commands write again.
  {
    TestApp t(dir.path());
    t.keep_journal();
    t.start_answering({"y"});
    t.keys({KEY_ESC, "y"});
    t.journal->finish();
  }
  EXPECT_EQ(run(dir, "import-roster", writers(dir)[0].arguments).code, 0);
  EXPECT_NE(dir.read("class.1"), class_1);
}

// A journal whose edits are all in the files (the run stopped after its
// last save) holds nothing: a command goes ahead and the journal goes.
TEST(SingleWriter, AJournalWithNothingUnsavedDoesNotStopACommand) {
  TempDir dir;
  testing_support::write_sample_disk(dir.path());
  {
    TestApp t(dir.path());
    t.keep_journal();
    t.start();
    t.keys({"9", KEY_F3, KEY_DOWN, KEY_ENTER});
  }
  ASSERT_TRUE(dir.exists(storage::JOURNAL_FILE));
  EXPECT_EQ(run(dir, "report", {"--class", "1", "0"}).code, 0);
  EXPECT_FALSE(dir.exists(storage::JOURNAL_FILE));
}

}  // namespace
