#include "storage/backups.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/backups_listing.h"
#include "platform/posix_data_directory.h"
#include "support/test_app.h"

using storage::BackupTime;
using testing_support::TempDir;

namespace {

std::optional<std::string> back_up_data(const std::string& dir, const BackupTime& now) {
  platform::PosixDataDirectory data(dir);
  return storage::back_up_data(data, now);
}

std::vector<storage::Snapshot> list_backups(const std::string& dir) {
  platform::PosixDataDirectory data(dir);
  return storage::list_backups(data);
}

BackupTime at(int day, int hour, int minute, int second) {
  return {2026, 12, day, hour, minute, second};
}

std::vector<std::string> snapshot_names(const std::string& dir) {
  std::vector<std::string> names;
  for (const storage::Snapshot& s : list_backups(dir)) names.push_back(s.name);
  return names;
}

}  // namespace

TEST(Backups, CopiesTheDataFilesAndSkipsUnchangedData) {
  TempDir dir;
  dir.write("clsdir", std::string(441, 'c'));
  dir.write("class.1", std::string(17068, '\x01'));
  dir.write("class.12", "short");
  dir.write("notes.txt", "not a data file");

  EXPECT_EQ(back_up_data(dir.path(), at(22, 9, 30, 5)), std::nullopt);
  ASSERT_EQ(snapshot_names(dir.path()), std::vector<std::string>{"20261222-093005"});
  EXPECT_EQ(list_backups(dir.path())[0].files, 3);
  const std::string snap = "backups/20261222-093005/";
  EXPECT_EQ(dir.read(snap + "clsdir"), std::string(441, 'c'));
  EXPECT_EQ(dir.read(snap + "class.1"), std::string(17068, '\x01'));
  EXPECT_EQ(dir.read(snap + "class.12"), "short");
  EXPECT_FALSE(dir.exists(snap + "notes.txt"));
  EXPECT_FALSE(dir.exists(snap + "diskeq"));

  // Same files again, a day later: nothing new.
  EXPECT_EQ(back_up_data(dir.path(), at(23, 8, 0, 0)), std::nullopt);
  EXPECT_EQ(snapshot_names(dir.path()).size(), 1u);

  // One changed byte, and a removed file, each make a new snapshot.
  dir.write("class.12", "shorT");
  EXPECT_EQ(back_up_data(dir.path(), at(23, 8, 0, 1)), std::nullopt);
  std::filesystem::remove(dir.file("class.12"));
  EXPECT_EQ(back_up_data(dir.path(), at(23, 8, 0, 2)), std::nullopt);
  EXPECT_EQ(snapshot_names(dir.path()),
            (std::vector<std::string>{"20261222-093005", "20261223-080001", "20261223-080002"}));
  EXPECT_FALSE(dir.exists("backups/20261223-080002/class.12"));
}

TEST(Backups, KeepsTheTenNewestAndLeavesOtherFoldersAlone) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("backups/keep-me"));
  for (int i = 0; i < 13; ++i) {
    dir.write("class.1", "version " + std::to_string(i));
    ASSERT_EQ(back_up_data(dir.path(), at(1 + i, 12, 0, 0)), std::nullopt);
  }
  const std::vector<std::string> names = snapshot_names(dir.path());
  ASSERT_EQ(names.size(), 10u);
  EXPECT_EQ(names.front(), "20261204-120000");
  EXPECT_EQ(names.back(), "20261213-120000");
  EXPECT_EQ(dir.read("backups/20261213-120000/class.1"), "version 12");
  EXPECT_TRUE(dir.exists("backups/keep-me"));
}

TEST(Backups, NamesSortAfterTheNewestEvenWhenTheClockRepeatsOrGoesBack) {
  TempDir dir;
  dir.write("diskeq", "a");
  ASSERT_EQ(back_up_data(dir.path(), at(22, 10, 0, 0)), std::nullopt);
  dir.write("diskeq", "b");
  ASSERT_EQ(back_up_data(dir.path(), at(22, 10, 0, 0)), std::nullopt);
  dir.write("diskeq", "c");
  ASSERT_EQ(back_up_data(dir.path(), at(21, 10, 0, 0)), std::nullopt);
  EXPECT_EQ(
      snapshot_names(dir.path()),
      (std::vector<std::string>{"20261222-100000", "20261222-100000-2", "20261222-100000-3"}));
  EXPECT_EQ(dir.read("backups/20261222-100000-3/diskeq"), "c");
}

TEST(Backups, AnInterruptedSnapshotNeverCountsAndIsCleared) {
  TempDir dir;
  dir.write("clsdir", "names");
  std::filesystem::create_directories(dir.file("backups/.incomplete-20261220-100000"));
  dir.write("backups/.incomplete-20261220-100000/clsdir", "names");
  EXPECT_TRUE(snapshot_names(dir.path()).empty());

  EXPECT_EQ(back_up_data(dir.path(), at(22, 10, 0, 0)), std::nullopt);
  EXPECT_EQ(snapshot_names(dir.path()), std::vector<std::string>{"20261222-100000"});
  EXPECT_FALSE(dir.exists("backups/.incomplete-20261220-100000"));
}

TEST(Backups, NothingToBackUpInAnEmptyDirectory) {
  TempDir dir;
  EXPECT_EQ(back_up_data(dir.path(), at(22, 10, 0, 0)), std::nullopt);
  EXPECT_FALSE(dir.exists("backups"));
}

TEST(Backups, AFailureReturnsAMessageAndLeavesTheDataAsItWas) {
  TempDir dir;
  dir.write("class.1", "grades");
  dir.write("backups", "a file where the folder should be");
  const auto message = back_up_data(dir.path(), at(22, 10, 0, 0));
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(*message, "BACKUP NOT MADE: Not a directory");
  EXPECT_LE(message->size(), 44u);
  EXPECT_EQ(dir.read("class.1"), "grades");
  EXPECT_TRUE(snapshot_names(dir.path()).empty());
}

TEST(Backups, ListingAMissingDirectoryIsAUsageError) {
  TempDir dir;
  std::ostringstream out, err;
  EXPECT_EQ(cli::run_list_backups(dir.file("none"), out, err), 2);
  EXPECT_EQ(err.str(), "korva: cannot use data directory '" + dir.file("none") +
                           "': No such file or directory\n");
  EXPECT_EQ(out.str(), "");
}

TEST(Backups, AFailureMessageStandsOnTheMessageLineAfterTheTitle) {
  testing_support::TestApp t;
  t.app.shell.start_message = "BACKUP NOT MADE: File exists";
  t.start();
  EXPECT_EQ(t.text_at(0, 4, 28), "BACKUP NOT MADE: File exists");
  EXPECT_EQ(t.attr_at(0, 4), screen::ATTR_BLINK);
  t.key(KEY_DOWN);  // like every message, it goes with the next key
  EXPECT_EQ(t.text_at(0, 4, 28), std::string(28, ' '));
}
