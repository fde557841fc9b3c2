#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "support/test_app.h"

namespace {

using testing_support::FaultyDataDirectory;
using testing_support::TempDir;
using LogKind = storage::DataDirectory::LogKind;

std::string line(int i) {
  return "2027-01-01 10:00:00\tclass 1 Biology\tDover, Ann\t#1\tblank -> " + std::to_string(i) +
         "\n";
}

// The file system of a folder that cannot reserve room ahead (as some
// network and FAT file systems cannot).
class NoReservations : public FaultyDataDirectory {
 public:
  using FaultyDataDirectory::FaultyDataDirectory;
  int reserve_room(int, off_t, off_t) override {
    errno = EOPNOTSUPP;
    return -1;
  }
};

// Appends are in the file as they are made, past the room reserved at a
// time, and closing gives back the room not filled, with or without room
// reserved ahead.
TEST(AppendFile, AppendsAreInTheFileAtOnceAndClosingLeavesThemExactly) {
  for (const bool reserves : {true, false}) {
    TempDir dir;
    NoReservations no_reservations(dir.path());
    FaultyDataDirectory reservations(dir.path());
    FaultyDataDirectory& data = reserves ? reservations : no_reservations;
    std::string written;
    {
      const auto file = data.open_append("log", LogKind::text_lines);
      ASSERT_NE(file, nullptr);
      for (int i = 0; i < 1500; ++i) {  // about 100 kB
        ASSERT_TRUE(file->append(line(i).data(), line(i).size()));
        written += line(i);
      }
      const std::string now = dir.read("log");
      EXPECT_EQ(now.substr(0, written.size()), written) << reserves;
      EXPECT_EQ(now.find_first_not_of('\0', written.size()), std::string::npos) << reserves;
      EXPECT_EQ(data.write_calls > 0, !reserves);
      EXPECT_TRUE(file->sync());
    }
    EXPECT_EQ(dir.read("log"), written) << reserves;
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("log").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
}

// A run killed while appending leaves its reserved room, zero bytes, at the
// end. The next run's appends go before them in a log of text lines (which
// holds no zero byte) and after them in a binary log (where they may be
// data).
TEST(AppendFile, AppendsGoBeforeTheRoomAKilledRunLeftInATextLog) {
  const std::string left = std::string("a\nb\n") + std::string(70000, '\0');
  const struct {
    LogKind kind;
    std::string after;
  } cases[] = {{LogKind::text_lines, "a\nb\nc\n"}, {LogKind::binary, left + "c\n"}};
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("log", left);
    FaultyDataDirectory data(dir.path());
    {
      const auto file = data.open_append("log", c.kind);
      ASSERT_NE(file, nullptr);
      ASSERT_TRUE(file->append("c\n", 2));
    }
    EXPECT_EQ(dir.read("log"), c.after);
  }
  // The history's one-time appends (korva import, for one) do the same.
  TempDir dir;
  dir.write("history", left);
  FaultyDataDirectory data(dir.path());
  ASSERT_TRUE(data.append("history", "c\n", 2));
  EXPECT_EQ(dir.read("history"), "a\nb\nc\n");
}

// A full disk fails the reservation, never a store: the append says so and
// the file keeps what went in before; room found later takes the next one.
TEST(AppendFile, AFullDiskFailsTheAppendAndTheNextGoesInWhenThereIsRoom) {
  TempDir dir;
  FaultyDataDirectory data(dir.path());
  data.space_left = 100;  // less than the room reserved at a time
  const auto file = data.open_append("log", LogKind::binary);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->append("0123456789", 10));  // reserves just these bytes
  EXPECT_FALSE(file->append(std::string(95, 'x').data(), 95));
  data.disk_full = true;
  EXPECT_FALSE(file->append("y", 1));
  data.disk_full = false;
  data.space_left.reset();
  EXPECT_TRUE(file->append("z", 1));
  EXPECT_EQ(dir.read("log").substr(0, 11), "0123456789z");
}

}  // namespace
