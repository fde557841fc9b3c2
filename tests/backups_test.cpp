/*
 * Exercises the snapshots of the data files: what is copied, how snapshots are named, which are
 * kept, and what remains after a failure. Tests work in a temporary directory with fixed times, so
 * the folder names under backups are known in advance. A backup either runs in one call or is
 * split into a start, which captures the files, and a finish, which writes them, as the background
 * backup needs. FaultyDataDirectory makes chosen system calls fail, and the last tests use inode
 * numbers to tell a shared file from a copied one.
 */
#include "storage/backups.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/backups_listing.h"
#include "platform/posix_data_directory.h"
#include "shell/shell_state.h"
#include "storage/background_backup.h"
#include "storage/snapshot_retention.h"
#include "support/test_app.h"

using storage::BackupTime;
using testing_support::TempDir;

namespace {

// Opens the directory anew for each call, so a later backup can learn of earlier ones only from
// the disk. An empty result means success, including when there was nothing new to copy; otherwise
// it holds the message to show.
std::optional<std::string> back_up_data(const std::string& dir, const BackupTime& now) {
  platform::PosixDataDirectory data(dir);
  return storage::back_up_data(data, now);
}

std::vector<storage::Snapshot> list_backups(const std::string& dir) {
  platform::PosixDataDirectory data(dir);
  return storage::list_backups(data);
}

// Equal numbers mean that two paths are hard links to one file. A missing file gives 0, so two
// missing files would compare as equal; the callers check the contents as well.
ino_t inode_of(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Only the day and the time vary, in December 2026: at(22, 9, 30, 5) names the snapshot
// 20261222-093005.
BackupTime at(int day, int hour, int minute, int second) {
  return {2026, 12, day, hour, minute, second};
}

// Keeps the order of list_backups, which the tests expect to be oldest first.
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
  // A data file that does not exist yet is simply left out of the snapshot and is no failure.
  EXPECT_FALSE(dir.exists(snap + "diskeq"));

  // Same files again, a day later: nothing new.
  EXPECT_EQ(back_up_data(dir.path(), at(23, 8, 0, 0)), std::nullopt);
  EXPECT_EQ(snapshot_names(dir.path()).size(), 1u);

  // One changed byte, and a removed file, each make a new snapshot.
  dir.write("class.12", "shorT");
  EXPECT_EQ(back_up_data(dir.path(), at(23, 8, 0, 1)), std::nullopt);
  // The set of files is compared as well as their contents, so a removal alone is a change.
  std::filesystem::remove(dir.file("class.12"));
  EXPECT_EQ(back_up_data(dir.path(), at(23, 8, 0, 2)), std::nullopt);
  EXPECT_EQ(snapshot_names(dir.path()),
            (std::vector<std::string>{"20261222-093005", "20261223-080001", "20261223-080002"}));
  EXPECT_FALSE(dir.exists("backups/20261223-080002/class.12"));
}

TEST(Backups, KeepsTheTenNewestAndLeavesOtherFoldersAlone) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("backups/keep-me"));
  // Thirteen backups on one day, from 8:00 to 20:00. The daily and monthly rules add nothing here
  // beyond the newest, so the ten newest stay, from 11:00 on. The folder whose name is not a
  // snapshot's is neither counted nor removed.
  for (int i = 0; i < 13; ++i) {
    dir.write("class.1", "version " + std::to_string(i));
    ASSERT_EQ(back_up_data(dir.path(), at(1, 8 + i, 0, 0)), std::nullopt);
  }
  const std::vector<std::string> names = snapshot_names(dir.path());
  ASSERT_EQ(names.size(), 10u);
  EXPECT_EQ(names.front(), "20261201-110000");
  EXPECT_EQ(names.back(), "20261201-200000");
  EXPECT_EQ(dir.read("backups/20261201-200000/class.1"), "version 12");
  EXPECT_TRUE(dir.exists("backups/keep-me"));
}

// The removal of the oldest snapshot stopped part-way (a crash, a failed
// unlink): no folder under a snapshot's name is left without its files.
TEST(Backups, AnOldSnapshotHalfRemovedIsNeverLeftUnderItsName) {
  TempDir dir;
  for (int i = 0; i < 10; ++i) {
    dir.write("clsdir", "names " + std::to_string(i));
    dir.write("class.1", "version " + std::to_string(i));
    ASSERT_EQ(back_up_data(dir.path(), at(1, 8 + i, 0, 0)), std::nullopt);
  }
  dir.write("class.1", "version 10");
  testing_support::FaultyDataDirectory data(dir.path());
  // This is the eleventh backup, so the oldest snapshot is due for removal, and the failing unlink
  // interrupts that. The call has to report the failure, and each name still listed must have both
  // of its files.
  data.faults.push_back({testing_support::FaultyDataDirectory::Call::unlink, "", 1, true, EIO});
  EXPECT_NE(storage::back_up_data(data, at(1, 18, 0, 0)), std::nullopt);
  for (const std::string& name : snapshot_names(dir.path())) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(dir.exists("backups/" + name + "/clsdir"));
    EXPECT_TRUE(dir.exists("backups/" + name + "/class.1"));
  }
  // The next backup clears what is left of it.
  data.faults.clear();
  dir.write("class.1", "version 11");
  EXPECT_EQ(storage::back_up_data(data, at(1, 19, 0, 0)), std::nullopt);
  EXPECT_EQ(snapshot_names(dir.path()).size(), 10u);
  // The oldest snapshot's time behind the prefix of unfinished folders. A folder with that prefix
  // is not listed as a snapshot, so what remains in it cannot pass for a complete one.
  EXPECT_FALSE(dir.exists("backups/.incomplete-20261201-080000"));
}

TEST(Backups, KeepsTheNewestOfEachOfTheLastFourteenDaysAndTwelveMonths) {
  // Names oldest first, and which stay on 2026-12-22.
  const struct {
    std::vector<std::string> names;
    // Each value is the verdict on the name at the same index. In the first case the ten newest
    // begin with 20261213-080000, and of the days from the 9th to the 12th only the 9:00 snapshot
    // stays.
    std::vector<bool> kept;
  } cases[] = {
      // Two a day for 14 days: the 10 newest, then the newest of each older day.
      {{"20261209-080000", "20261209-090000", "20261210-080000", "20261210-090000",
        "20261211-080000", "20261211-090000", "20261212-080000", "20261212-090000",
        "20261213-080000", "20261213-090000", "20261214-080000", "20261214-090000",
        "20261215-080000", "20261215-090000", "20261216-080000", "20261216-090000",
        "20261217-080000", "20261217-090000-2"},
       {false, true, false, true, false, true, false, true, true, true, true, true, true, true,
        true, true, true, true}},
      // Today and the 13 days before it (from the 9th on): the 8th counts
      // only for its month, whose newest is on the 20th; November's newest
      // stays for November.
      {{"20261130-110000", "20261130-120000", "20261208-120000", "20261209-120000",
        "20261209-130000", "20261220-000000", "20261220-000001", "20261220-000002",
        "20261220-000003", "20261220-000004", "20261220-000005", "20261220-000006",
        "20261220-000007", "20261220-000008", "20261220-000009"},
       {false, true, false, false, true, true, true, true, true, true, true, true, true, true,
        true}},
      // Months: the newest of each of the last 12 (this one included); a
      // whole year back and the clock's future only among the 10 newest.
      {{"20251201-100000", "20251231-100000", "20260105-100000", "20260106-100000",
        "20261101-100000", "20270101-100000", "20270102-100000", "20270103-100000",
        "20270104-100000", "20270105-100000", "20270106-100000", "20270107-100000",
        "20270108-100000", "20270109-100000"},
       {false, false, false, true, true, true, true, true, true, true, true, true, true, true}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    std::string label;
    for (const std::string& name : c.names) label += name + " ";
    // The choice depends on the names and the given date alone, so no folders are needed to test
    // it.
    EXPECT_EQ(storage::snapshots_kept(c.names, at(22, 12, 0, 0)), c.kept) << label;
  }
}

TEST(Backups, TheSnapshotHoldsTheFilesAsTheBackupBeganWhateverIsSavedBeforeItIsWritten) {
  TempDir dir;
  dir.write("class.1", "at start-up");
  dir.write("clsdir", "names");
  platform::PosixDataDirectory data(dir.path());
  const auto save = [&](const std::string& bytes) {
    ASSERT_EQ(data.write_whole("class.1", bytes.data(), bytes.size()),
              storage::DataDirectory::WriteResult::ok);
  };
  // The start captures the contents, not just the list of files: class.1 is overwritten and clsdir
  // removed before the finish, and both still reach the snapshot as they were.
  const storage::BackupStart start = storage::begin_backup(data, at(22, 10, 0, 0));
  EXPECT_TRUE(dir.exists("backups"));  // made at once, before anything else could
  save("saved by the run");
  std::filesystem::remove(dir.file("clsdir"));
  EXPECT_EQ(storage::finish_backup(data, start), std::nullopt);
  EXPECT_EQ(dir.read("backups/20261222-100000/class.1"), "at start-up");
  EXPECT_EQ(dir.read("backups/20261222-100000/clsdir"), "names");
  // Counts every entry under backups, so a leftover working folder would show as a second one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("backups")),
                          std::filesystem::directory_iterator()),
            1);
  {
    dir.write("clsdir", "names");
    // The constructor must have captured the files by the time it returns, because the save on the
    // next line races with the writing. The snapshot holds the text from before that save.
    storage::BackgroundBackup backup(data, at(23, 10, 0, 0));
    save("saved again");
    while (!backup.outcome()) std::this_thread::yield();
    // The outcome is unset while the backup runs, then an empty string for success or a message
    // for failure, so "" differs from having no answer yet.
    EXPECT_EQ(backup.outcome(), std::optional<std::string>(""));
  }
  EXPECT_EQ(dir.read("backups/20261223-100000/class.1"), "saved by the run");
  EXPECT_EQ(snapshot_names(dir.path()).size(), 2u);
  // The snapshot shares no file with the data directory, whatever is
  // written into a data file later.
  EXPECT_NE(inode_of(dir.file("backups/20261223-100000/clsdir")), inode_of(dir.file("clsdir")));
  // Writes into the existing file and does not replace it. Had the snapshot been a link to the
  // data file, its copy would change too.
  dir.write("clsdir", "written in place");
  EXPECT_EQ(dir.read("backups/20261223-100000/clsdir"), "names");
}

TEST(Backups, ABackgroundFailureIsShownAtTheFirstKeyAfterItIsKnown) {
  testing_support::TestApp t;
  int asked = 0;
  t.app.shell.background_outcome = [&]() -> std::optional<std::string> {
    // The first two questions, at the start and at the first key, are answered with "still going";
    // the third brings the message.
    if (++asked < 3) return std::nullopt;
    return "BACKUP NOT MADE: No space left on device";
  };
  t.start();  // asked once: still going
  EXPECT_EQ(t.text_at(0, 4, 40), std::string(40, ' '));
  t.key(KEY_DOWN);  // asked again: still going
  EXPECT_EQ(t.text_at(0, 4, 40), std::string(40, ' '));
  t.key(KEY_DOWN);
  EXPECT_EQ(t.text_at(0, 4, 40), "BACKUP NOT MADE: No space left on device");
  t.key(KEY_DOWN);
  EXPECT_EQ(t.text_at(0, 4, 40), std::string(40, ' '));
  // Two more keys would have meant more questions: once an outcome is known it is not asked for
  // again.
  EXPECT_EQ(asked, 3);
}

TEST(Backups, NamesSortAfterTheNewestEvenWhenTheClockRepeatsOrGoesBack) {
  TempDir dir;
  dir.write("diskeq", "a");
  ASSERT_EQ(back_up_data(dir.path(), at(22, 10, 0, 0)), std::nullopt);
  dir.write("diskeq", "b");
  ASSERT_EQ(back_up_data(dir.path(), at(22, 10, 0, 0)), std::nullopt);
  dir.write("diskeq", "c");
  // The clock is a day behind the newest snapshot. The name is built from the newest one with the
  // next suffix, as for a repeated second, since a name from the 21st would sort before older
  // data.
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
  // The unfinished folder has the same contents as the data. If it counted as a snapshot, the
  // backup below would be skipped as unchanged.
  dir.write("backups/.incomplete-20261220-100000/clsdir", "names");
  EXPECT_TRUE(snapshot_names(dir.path()).empty());

  EXPECT_EQ(back_up_data(dir.path(), at(22, 10, 0, 0)), std::nullopt);
  EXPECT_EQ(snapshot_names(dir.path()), std::vector<std::string>{"20261222-100000"});
  EXPECT_FALSE(dir.exists("backups/.incomplete-20261220-100000"));
}

TEST(Backups, NothingToBackUpInAnEmptyDirectory) {
  TempDir dir;
  EXPECT_EQ(back_up_data(dir.path(), at(22, 10, 0, 0)), std::nullopt);
  // The backups folder is not created until there is a file to put in it.
  EXPECT_FALSE(dir.exists("backups"));
}

TEST(Backups, AFailureReturnsAMessageAndLeavesTheDataAsItWas) {
  TempDir dir;
  dir.write("class.1", "grades");
  // A plain file under the folder's name makes every path below it fail with ENOTDIR, which gives
  // the text of the message.
  dir.write("backups", "a file where the folder should be");
  const auto message = back_up_data(dir.path(), at(22, 10, 0, 0));
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(*message, "BACKUP NOT MADE: Not a directory");
  // The message line has 44 columns after the title, so a longer text would not fit.
  EXPECT_LE(message->size(), 44u);
  EXPECT_EQ(dir.read("class.1"), "grades");
  EXPECT_TRUE(snapshot_names(dir.path()).empty());
}

TEST(Backups, ListingAMissingDirectoryIsAUsageError) {
  TempDir dir;
  std::ostringstream out, err;
  // The exit status is 2 and the complaint goes to the error stream, leaving the normal output
  // empty for whoever reads the listing.
  EXPECT_EQ(cli::run_list_backups(dir.file("none"), out, err), 2);
  EXPECT_EQ(err.str(), "korva: cannot use data directory '" + dir.file("none") +
                           "': No such file or directory\n");
  EXPECT_EQ(out.str(), "");
}

TEST(Backups, AFailureMessageStandsOnTheMessageLineAfterTheTitle) {
  testing_support::TestApp t;
  // The outcome is ready at once, so the message appears at the start without a key. The function
  // would return the same text on each call, so the blank line after the next key also shows that
  // it is not asked again.
  t.app.shell.background_outcome = [] {
    return std::optional<std::string>("BACKUP NOT MADE: File exists");
  };
  t.start();
  EXPECT_EQ(t.text_at(0, 4, 28), "BACKUP NOT MADE: File exists");
  EXPECT_EQ(t.attr_at(0, 4), screen::ATTR_BLINK);
  t.key(KEY_DOWN);  // like every message, it goes with the next key
  EXPECT_EQ(t.text_at(0, 4, 28), std::string(28, ' '));
}

namespace {

using testing_support::FaultyDataDirectory;

// Two snapshots of class.1 and class.2 where only class.2 changed between
// them; the second taken through the given directory.
struct TwoSnapshots {
  TempDir dir;
  const std::string first = "backups/20261222-100000/";
  const std::string second = "backups/20261223-100000/";
  // The first snapshot goes through a plain directory, so that faults set by the caller touch only
  // the second. If the first one fails, the returned text matches no message a test expects.
  std::optional<std::string> take(FaultyDataDirectory& data) {
    dir.write("class.1", "unchanged");
    dir.write("class.2", "before");
    if (back_up_data(dir.path(), at(22, 10, 0, 0))) return "first snapshot failed";
    dir.write("class.2", "after");
    return storage::back_up_data(data, at(23, 10, 0, 0));
  }
};

}  // namespace

TEST(Backups, AnUnchangedFileIsSharedWithTheNewestSnapshotOrCopiedWhereLinksFail) {
  const struct {
    // EXDEV, EPERM and EMLINK say that a link cannot be made here, so the file is copied and the
    // backup succeeds. EIO is a real failure of the disk and abandons the backup.
    std::optional<int> link_error;  // every link fails with it
    bool shared;
    std::optional<std::string> message;
  } cases[] = {
      {std::nullopt, true, std::nullopt},
      {EXDEV, false, std::nullopt},
      {EPERM, false, std::nullopt},
      {EMLINK, false, std::nullopt},
      {EIO, false, "BACKUP NOT MADE: Input/output error"},
  };
  for (const auto& c : cases) {
    TwoSnapshots s;
    FaultyDataDirectory data(s.dir.path());
    if (c.link_error)
      data.faults.push_back({FaultyDataDirectory::Call::link, "", 0, true, *c.link_error});
    const std::string label = "link error " + std::to_string(c.link_error.value_or(0));
    EXPECT_EQ(s.take(data), c.message) << label;
    if (c.message) {
      EXPECT_EQ(snapshot_names(s.dir.path()).size(), 1u) << label;
      // Looks at the folder itself and not at the listing, which would hide an unfinished snapshot
      // left behind.
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(s.dir.file("backups")),
                              std::filesystem::directory_iterator()),
                1)
          << label;
      continue;
    }
    EXPECT_EQ(s.dir.read(s.second + "class.1"), "unchanged") << label;
    EXPECT_EQ(s.dir.read(s.second + "class.2"), "after") << label;
    EXPECT_EQ(s.dir.read(s.first + "class.2"), "before") << label;
    // The unchanged file has one inode in both snapshots when linking worked and two when it was
    // copied. The changed file below must differ in either case.
    EXPECT_EQ(
        inode_of(s.dir.file(s.second + "class.1")) == inode_of(s.dir.file(s.first + "class.1")),
        c.shared)
        << label;
    EXPECT_NE(inode_of(s.dir.file(s.second + "class.2")),
              inode_of(s.dir.file(s.first + "class.2")));
    // Never the data file itself: a save replaces it, a snapshot stays.
    EXPECT_NE(inode_of(s.dir.file(s.second + "class.1")), inode_of(s.dir.file("class.1")));
  }
}

TEST(Backups, ASnapshotThatWouldLeaveLessFreeSpaceThanTheDataIsNotMade) {
  // With 4 KiB blocks the data takes two blocks; the second snapshot copies
  // class.2 only, so it needs one block for the file and one for its folder.
  constexpr std::uint64_t BLOCK = 4096;
  // Two blocks are written and two, the size of the data, must remain, so the limit is four:
  // 16,384 bytes free is just enough and 16,383 is not. When the free space cannot be determined,
  // the backup is made anyway.
  const struct {
    std::optional<std::uint64_t> free;  // unset: the free space cannot be told
    bool made;
  } cases[] = {
      {4 * BLOCK, true},
      {4 * BLOCK - 1, false},
      {0, false},
      {std::nullopt, true},
  };
  for (const auto& c : cases) {
    TwoSnapshots s;
    FaultyDataDirectory data(s.dir.path());
    if (c.free) {
      data.reported_free_space = *c.free;
    } else {
      data.faults.push_back({FaultyDataDirectory::Call::free_space, "", 0, true, ENOSYS});
    }
    // The limits hold only for 4 KiB blocks, so the real file system is asked first. On any other
    // size the skip ends the whole test, not just this case.
    struct statvfs fs {};
    ASSERT_EQ(::statvfs(s.dir.path().c_str(), &fs), 0);
    if (fs.f_frsize != BLOCK) GTEST_SKIP() << "the file system's blocks are not 4 KiB";
    const std::string label = "free " + std::to_string(c.free.value_or(0));
    const auto message = s.take(data);
    EXPECT_EQ(message,
              c.made ? std::nullopt
                     : std::optional<std::string>("BACKUP NOT MADE: Too little free disk space"))
        << label;
    EXPECT_LE(message.value_or("").size(), 44u);
    // A refused backup leaves the first snapshot in place and adds nothing to the list.
    EXPECT_EQ(snapshot_names(s.dir.path()).size(), c.made ? 2u : 1u) << label;
  }
}
